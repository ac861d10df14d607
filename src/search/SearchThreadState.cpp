/*
 * Holds the storage of the per-thread move ordering tables and empties them. Clearing reaches only
 * the calling thread's copies, so each search thread has to make the call itself.
 */
#include "search/SearchThreadState.h"

#include <algorithm>

#include "search/Engine.h"

TOLVIK_PER_THREAD int SearchThreadState::Hist2[64][64];
TOLVIK_PER_THREAD int SearchThreadState::Hist[64][64];
TOLVIK_PER_THREAD int SearchThreadState::killerMoves[HISTORY_PLIES][2];
TOLVIK_PER_THREAD int SearchThreadState::moveOrder[ORDER_SIZE];
TOLVIK_PER_THREAD int SearchThreadState::staticEval[HISTORY_PLIES];
TOLVIK_PER_THREAD int16_t SearchThreadState::contHist[CONT_KEYS][CONT_KEYS];
TOLVIK_PER_THREAD int16_t SearchThreadState::plyKey[HISTORY_PLIES];
TOLVIK_PER_THREAD int SearchThreadState::captureHist[PIECES][64][KINDS];

void SearchThreadState::clearHistory() {
    std::fill(&Hist[0][0], &Hist[0][0] + 64 * 64, 0);
    std::fill(&Hist2[0][0], &Hist2[0][0] + 64 * 64, 0);
    // A zero killer means none: Engine::verifyKiller turns it down. The ordering numbers, static
    // evaluations and ply keys are not reset here.
    std::fill(&killerMoves[0][0], &killerMoves[0][0] + HISTORY_PLIES * 2, 0);
    std::fill(&contHist[0][0], &contHist[0][0] + CONT_KEYS * CONT_KEYS, int16_t(0));
    std::fill(&captureHist[0][0][0], &captureHist[0][0][0] + PIECES * 64 * KINDS, 0);
}

void SearchThreadState::enterThread(int id) {
    Engine::threadId = id;
    clearHistory();
}
