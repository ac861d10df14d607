#include "search/Engine.h"

#include "board/Board.h"

Board* Engine::Tolvik = nullptr;
int Engine::index32[32];
std::unique_ptr<TransTable> Engine::HashTable;

Engine::Engine(Board* board) {
    Tolvik = board;
    for (int i = 0; i < 32; i++) index32[(0x077CB531u << i) >> 27] = i;
    if (!HashTable) resetHash();
}

void Engine::resetHash() {
    HashTable.reset();  // free the old table before the new one is allocated
    HashTable = std::make_unique<TransTable>(Global::HASHSIZE, TransTable::TRANSPOSITION);
}

void Engine::Perft(int, int) {}
void Engine::Divide(int) {}
