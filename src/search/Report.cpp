// The search's reports: what an iteration found, handed to the listener.

#include <algorithm>

#include "board/MoveFunctions.h"
#include "search/Engine.h"
#include "search/PrincipalVariation.h"
#include "search/SearchThreads.h"

void Engine::RootLines::keepVariation(int i) {
    const int* row = variation.moves[0];
    int length = std::min(variation.length[0], VARIATION_MAX);
    if (length == 0 || !MoveFunctions::sameMove(row[0], move[i])) {
        pv[i][0] = move[i];
        pvLength[i] = 1;
        return;
    }
    std::copy(row, row + length, pv[i]);
    pvLength[i] = length;
}

void Engine::report(int depth, int line, int score, int move) {
    RootLines one;
    one.move[0] = move;
    one.keepVariation(0);
    report(depth, line, score, one.pv[0], one.pvLength[0]);
}

void Engine::report(int depth, int line, int score, const int* pv, int length) {
    int moves[PrincipalVariation::MAX_LENGTH];
    SearchInfo info;
    info.depth = depth;
    info.multiPv = line;
    info.score = score;
    info.pv = moves;
    // The table continues a variation cut short (by a stored score, say), no deeper than the
    // search went: entries below that are left from earlier searches.
    info.pvLength = PrincipalVariation::walk(pv, length, moves, std::max({selDepth, depth, length}));
    info.time = elapsed();
    info.nodes = prune + SearchThreads::helperPrune();
    info.selDepth = std::max(selDepth, depth);
    info.hashfull = PrincipalVariation::hashfull(ancient);
    listener->info(info);
}
