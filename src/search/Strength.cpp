#include "search/Strength.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "search/Score.h"

namespace Strength {

namespace {

// Calibrated with the match runner against Debian's stockfish at its own UCI_Elo, 2 s + 20 ms.
constexpr double NODES_AT_BASE = 1000;   // nodes at BASE_ELO ...
constexpr int BASE_ELO = 1000;
constexpr double ELO_PER_DOUBLING = 120; // ... doubled for each this many points above it
constexpr int MIN_NODES = 200;
constexpr double SLACK_AT_BASE = 100;     // centipawns: how loosely the weakest level weighs a worse line
constexpr double SLACK_PER_ELO = 0.09;    // ... tighter by this much per point above the base
constexpr double MIN_SLACK = 5;
constexpr double WORST_SLACKS = 3;        // a line more than this many slacks worse is never played

std::mt19937& generator() {
    static std::mt19937 g{std::random_device{}()};
    return g;
}

}  // namespace

int64_t nodes(int elo) {
    double n = NODES_AT_BASE * std::pow(2.0, (elo - BASE_ELO) / ELO_PER_DOUBLING);
    return std::max<int64_t>(MIN_NODES, static_cast<int64_t>(n));
}

int choose(const int* scores, int count, int elo) {
    if (count <= 1) return 0;
    double slack = std::max(MIN_SLACK, SLACK_AT_BASE - SLACK_PER_ELO * (elo - BASE_ELO));
    double weights[LINES] = {};
    int n = std::min(count, LINES);
    for (int i = 0; i < n; i++) {
        double worse = static_cast<double>(scores[0]) - scores[i];
        // A mate is no matter of taste: found for the side to move, it is played; against it, avoided.
        if (Score::isMate(scores[0]) || Score::isMate(scores[i]) || worse > WORST_SLACKS * slack) break;
        weights[i] = std::exp(-worse / slack);
    }
    if (weights[0] == 0) return 0;
    std::discrete_distribution<int> pick(weights, weights + n);
    return pick(generator());
}

}  // namespace Strength
