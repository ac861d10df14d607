#include "search/Strength.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>

#include "search/Score.h"

namespace Strength {

namespace {

// Levels calibrated with the match runner against Debian's stockfish at its own UCI_Elo,
// 2 s + 20 ms; between two rows the node count grows geometrically and the slack linearly.
struct Level {
    int elo;
    double nodes;  // the nodes a search may spend
    double slack;  // centipawns: how loosely a worse line is weighed against the best
    int lines;     // the best lines it chooses among
};
constexpr Level LEVELS[] = {
    {1000, 2000, 90, 4},   {1400, 14000, 64, 4}, {1600, 38000, 40, 4},
    {1800, 70000, 25, 3},  {2000, 200000, 10, 2}, {2400, 1000000, 4, 2},
};
constexpr double WORST_SLACKS = 3;  // a line more than this many slacks worse is never played

// Where elo falls between two rows: the lower row and the share of the way to the next.
const Level* between(int elo, double& share) {
    const Level* low = std::begin(LEVELS);
    while (low + 2 < std::end(LEVELS) && elo > (low + 1)->elo) low++;
    share = std::clamp(static_cast<double>(elo - low->elo) / ((low + 1)->elo - low->elo), 0.0, 1.0);
    return low;
}

std::mt19937& generator() {
    static std::mt19937 g{std::random_device{}()};
    return g;
}

double slackAt(int elo) {
    double share;
    const Level* low = between(elo, share);
    return low->slack + ((low + 1)->slack - low->slack) * share;
}

}  // namespace

int64_t nodes(int elo) {
    double share;
    const Level* low = between(elo, share);
    return static_cast<int64_t>(low->nodes * std::pow((low + 1)->nodes / low->nodes, share));
}

int lines(int elo) {
    double share;
    const Level* low = between(elo, share);
    return share < 1.0 ? low->lines : (low + 1)->lines;
}

int choose(const int* scores, int count, int elo) {
    if (count <= 1) return 0;
    double slack = slackAt(elo);
    double weights[MAX_LINES] = {};
    int n = std::min(count, MAX_LINES);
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
