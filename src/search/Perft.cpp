// Leaf counts of the legal move tree, to check the move generator against other engines.
#include <iostream>

#include "board/Board.h"
#include "board/Legality.h"
#include "record/HistoryWriter.h"
#include "search/Engine.h"

bool Engine::countStop = false;

namespace {

constexpr int COUNT_POLL_NODES = 4096;  // interior perft nodes between looks at the input
int countPollDue = COUNT_POLL_NODES;

// A running count looks at the input now and then; "stop" or "quit" ends it.
bool countMustStop() {
    if (Engine::countStop || --countPollDue > 0) return Engine::countStop;
    countPollDue = COUNT_POLL_NODES;
    if (Engine::input != nullptr && Engine::input(false) == Engine::SearchInput::Stop) Engine::countStop = true;
    return Engine::countStop;
}

}  // namespace

void Engine::Perft(int side, int depth) {
    if (depth <= 0) {
        perft++;
        return;
    }
    // The last ply is counted in bulk from the same generators.
    if (depth == 1) {
        perft += legalMoveCount(side);
        return;
    }
    if (countMustStop()) return;
    bool check = inCheck(side);
    int moves[MOVE_LIST_SIZE];
    int n = getNodeMoves(side, check, moves);
    for (int i = n - 1; i >= 0 && !countStop; i--) {
        Tolvik->makeMove(moves[i], false, false);
        if (!check && inCheck(side)) {
            Tolvik->unMake(moves[i], false, false);
            continue;
        }
        Perft(-side, depth - 1);
        Tolvik->unMake(moves[i], false, false);
    }
}

void Engine::Divide(int depth) {
    countStop = false;
    int side = Board::turn;
    bool check = inCheck(side);
    int moves[MOVE_LIST_SIZE];
    int n = getNodeMoves(side, check, moves);
    for (int i = n - 1; i >= 0; i--) {
        int move = moves[i];
        perft = 0;
        Tolvik->makeMove(move, false, false);
        if (!check && inCheck(side)) {
            Tolvik->unMake(move, false, false);
            continue;
        }
        Perft(-side, depth - 1);
        Tolvik->unMake(move, false, false);
        if (countStop) return;  // a count cut short is no count

        std::cout << HistoryWriter::moveText(move) << ' ' << perft << '\n' << std::flush;
    }
}
