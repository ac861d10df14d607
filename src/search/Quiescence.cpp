// Quiescence search: captures (and promotions) only, until the position is quiet.

#include <algorithm>

#include "board/Board.h"
#include "eval/Evaluation2.h"
#include "eval/SEE.h"
#include "search/Engine.h"
#include "search/MovePicker.h"
#include "search/Prefetch.h"
#include "search/Score.h"
#include "search/SearchTuning.h"

int Engine::Quies(int side, int qdepth, int alpha, int beta) {
    nodes++;
    int moves[MOVE_LIST_SIZE];
    int n, best, a;

    // Below the first level a side in check must answer it; the caller extends checks at level 0.
    bool check = qdepth > 0 && inCheck(side);

    if (check) {
        n = getCheckEscapes(side, moves);
        best = thisDepth - Score::MATE;
        if (n == 0) return best;
        a = alpha;  // no stand pat in check
    } else {
        // Stand pat, then only the captures whose exchange value can lift the score to alpha.
        int eval = Evaluation2::getEval(side);
        best = eval;
        a = std::max(alpha, eval);
        if (a >= beta) return a;
        // a - eval is never negative, and its difference never overflows: both are real scores or alpha.
        int gap = static_cast<int>((static_cast<int64_t>(a) - eval) / SEE::CENTIPAWNS_PER_UNIT);
        // Selective: a capture a little short of alpha by exchange is still tried, for what it leaves.
        if (selective) gap -= SearchTuning::QUIES_DELTA_UNITS;
        n = getCaptures(side, moves, std::max(0, gap));
        if (n == 0) return eval;
        // Capture history (selective) orders the captures here as in the tree: victim, then history.
        if (selective) MovePicker::byCaptureHistory(moves, 0, n);
    }

    for (int i = n - 1; i >= 0; i--) {
        int move = moves[i];
        Tolvik->makeMove(move, false, false);
        prefetchPosition();
        if (!check && inCheck(side)) {  // the move left the own king attacked
            Tolvik->unMake(move, false, false);
            continue;
        }
        int v = -Quies(-side, qdepth + 1, -beta, -a);
        Tolvik->unMake(move, false, false);
        if (v > best) {
            if (v >= beta) return v;
            best = v;
            if (v > a) a = v;
        }
    }
    return best;
}
