// The search's reports: what an iteration found, handed to the listener.

#include <algorithm>

#include "search/Engine.h"
#include "search/PrincipalVariation.h"
#include "search/SearchThreads.h"

void Engine::report(int depth, int line, int score, int move, bool full) {
    int moves[PrincipalVariation::MAX_LENGTH];
    SearchInfo info;
    info.depth = depth;
    info.multiPv = line;
    info.score = score;
    info.pv = moves;
    if (!full) {
        info.form = SearchInfo::SHORT;
        info.nodes = prune + SearchThreads::helperPrune();
        moves[0] = move;
        info.pvLength = 1;
    } else {
        info.form = SearchInfo::FULL;
        // No deeper than the search went: entries below that are left from earlier searches.
        info.pvLength = PrincipalVariation::walk(move, moves, std::max(selDepth, depth));
        info.time = elapsed();
        info.nodes = prune + SearchThreads::helperPrune();
        info.selDepth = std::max(selDepth, depth);
        info.hashfull = PrincipalVariation::hashfull(ancient);
    }
    listener->info(info);
}
