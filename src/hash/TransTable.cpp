#include "hash/TransTable.h"

#include "board/MoveFunctions.h"

TransTable::TransTable(int size, int type)
    : Table(new int[static_cast<size_t>(size) * slotWords(type)]()), size(size), type(type) {}

// ---------------------------------------------------------------- transposition

int TransTable::hasHash(int index, int, int hash2) const {
    if (Table[index * 8 + 1] == hash2) return 0;
    if (Table[index * 8 + 5] == hash2) return 4;
    return 1;
}

int TransTable::hasSecondHash(int index, int, int hash2) const {
    return Table[index * 8 + 5] == hash2 ? 4 : 1;
}

void TransTable::setNew(int index, int offset, int age) {
    int& word = Table[index * 8 + offset + 3];
    word = static_cast<int>((static_cast<uint32_t>(word) & ~(7u << 25)) | (static_cast<uint32_t>(age & 7) << 25));
}

void TransTable::addHash(int index, int hash, int hash2, int move, int value, int depth, int type, int nullFail,
                         int age) {
    // Out-of-range fields are clamped so they never spill into their neighbours.
    if (value < -21000) value = -21000;
    if (value > 44535) value = 44535;
    if (depth < 0) depth = 0;
    if (depth > 31) depth = 31;
    uint32_t packedWord = static_cast<uint32_t>(value + 21000) | (static_cast<uint32_t>(type & 7) << 16) |
                          (static_cast<uint32_t>(depth) << 19) | (static_cast<uint32_t>(nullFail & 1) << 24) |
                          (static_cast<uint32_t>(age & 7) << 25);
    int base = index * 8;
    int offset;
    if (Table[base] == 0) offset = 0;
    else if (depth >= getDepth(index, 0) || age != static_cast<int>((packed(index, 0) >> 25) & 7)) offset = 0;
    else offset = 4;
    Table[base + offset] = hash;
    Table[base + offset + 1] = hash2;
    Table[base + offset + 2] = move & MoveFunctions::MOVE_MASK;
    Table[base + offset + 3] = static_cast<int>(packedWord);
}

// ---------------------------------------------------------------- evaluation

int TransTable::evalSlot(int hash) const {
    int r = hash % size;
    return (r < 0 ? -r : r) * 3;
}

bool TransTable::hasEvalHash(int hash, int hash2) const {
    int base = evalSlot(hash);
    return Table[base] == hash && Table[base + 1] == hash2;
}

int TransTable::getEvalValue(int hash) const { return Table[evalSlot(hash) + 2]; }

void TransTable::addEvalHash(int hash, int hash2, int value) {
    int base = evalSlot(hash);
    Table[base] = hash;
    Table[base + 1] = hash2;
    Table[base + 2] = value;
}

void TransTable::clearEvalHash() { clearKeys(); }

// ---------------------------------------------------------------- pawn

int TransTable::pawnSlot(int pawnHash) const {
    long long r = static_cast<long long>(pawnHash) % size;
    return static_cast<int>(r < 0 ? -r : r) * 6;
}

bool TransTable::hasPawnHash(int pawnHash, int pawnHash2) const { return Table[pawnSlot(pawnHash)] == pawnHash2; }
int TransTable::getPawnValue(int pawnHash) const { return Table[pawnSlot(pawnHash) + 1]; }
int TransTable::getWPawnFile(int pawnHash) const { return Table[pawnSlot(pawnHash) + 2]; }
int TransTable::getBPawnFile(int pawnHash) const { return Table[pawnSlot(pawnHash) + 3]; }

uint64_t TransTable::getPawnPassed(int pawnHash) const {
    int base = pawnSlot(pawnHash);
    return static_cast<uint32_t>(Table[base + 4]) | (static_cast<uint64_t>(static_cast<uint32_t>(Table[base + 5])) << 32);
}

void TransTable::addPawnHash(int pawnHash, int pawnHash2, int value, int wFile, int bFile, uint64_t passed) {
    int base = pawnSlot(pawnHash);
    Table[base] = pawnHash2;
    Table[base + 1] = value;
    Table[base + 2] = wFile;
    Table[base + 3] = bFile;
    Table[base + 4] = static_cast<int>(static_cast<uint32_t>(passed));
    Table[base + 5] = static_cast<int>(static_cast<uint32_t>(passed >> 32));
}

void TransTable::clearPawnHash() { clearKeys(); }

void TransTable::clearKeys() {
    if (type == TRANSPOSITION) {
        for (size_t i = 0; i < static_cast<size_t>(size) * 8; i += 4) Table[i] = 0;
    } else {
        size_t words = slotWords(type);
        for (size_t i = 0; i < static_cast<size_t>(size) * words; i += words) Table[i] = 0;
    }
}
