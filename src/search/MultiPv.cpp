// Several root lines per iteration: each line is the best of the root moves the earlier lines
// left over, searched one after another with a full window.

#include <algorithm>

#include "board/MoveFunctions.h"
#include "search/Engine.h"

namespace {

constexpr int LINE_ORDER = 500;  // a line's move ranks LINE_ORDER - its index, above any other root move

}  // namespace

void Engine::searchLines(int* list, int n, int d, RootLines& lines, int& bestMove, int& bestScore) {
    // The first line is the single-line search itself; an interrupted iteration keeps the last
    // finished one's lines, which were printed already, and their first move is the one played.
    // A search stopped before any iteration finished reports its move as the single-line search does.
    auto interrupted = [&] {
        if (lines.count == 0) {
            report(d - 1, 1, bestScore, bestMove);
        } else {
            bestMove = lines.move[0];
            bestScore = lines.score[0];
        }
    };
    searchRoot(list, n, d, bestMove, bestScore);
    if (stop) return interrupted();
    RootLines found;
    found.move[0] = bestMove;
    found.score[0] = bestScore;
    found.keepVariation(0);
    found.count = 1;
    int wanted = std::min(linesWanted, SearchOptions::MULTI_PV_MAX);
    while (found.count < wanted) {
        int move = 0, score = 0;
        searchRoot(list, n, d, move, score, found.move, found.count);
        if (stop) return interrupted();
        if (move == 0) break;  // no root move left
        found.move[found.count] = move;
        found.score[found.count] = score;
        found.keepVariation(found.count);
        found.count++;
    }

    // Best first; equal scores keep their search order.
    int order[SearchOptions::MULTI_PV_MAX];
    for (int i = 0; i < found.count; i++) order[i] = i;
    std::stable_sort(order, order + found.count, [&](int a, int b) { return found.score[a] > found.score[b]; });
    lines.count = found.count;
    for (int i = 0; i < found.count; i++) {
        lines.move[i] = found.move[order[i]];
        lines.score[i] = found.score[order[i]];
        lines.pvLength[i] = found.pvLength[order[i]];
        std::copy(found.pv[order[i]], found.pv[order[i]] + found.pvLength[order[i]], lines.pv[i]);
    }
    bestMove = lines.move[0];
    bestScore = lines.score[0];

    // The lines lead the root list of the next iteration, in their order.
    for (int i = 0; i < n; i++) {
        for (int j = 0; j < lines.count; j++) {
            if (MoveFunctions::sameMove(list[i], lines.move[j])) list[i] = MoveFunctions::setValue(list[i], LINE_ORDER - j);
        }
    }
    // The weaker mode ranks more lines than the GUI asked to see.
    for (int j = 0; j < std::min(lines.count, SearchOptions::multiPv); j++) report(d, j + 1, lines.score[j], lines.pv[j], lines.pvLength[j]);
}
