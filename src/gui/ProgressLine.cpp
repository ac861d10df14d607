#include "gui/ProgressLine.h"

#include <cstdio>
#include <cstdlib>

#include "search/Engine.h"

namespace {

constexpr int MATE_BOUND = 10000;   // scores beyond it are mates

// The score from White's side in pawns, or the moves to mate.
std::string scoreText(int score, int mover) {
    int forMover = score;
    if (forMover > MATE_BOUND || forMover < -MATE_BOUND) {
        bool moverMates = forMover > 0;
        int plies = moverMates ? Engine::MATE - forMover : Engine::MATE + forMover;
        int moves = moverMates ? (plies + 1) / 2 : plies / 2;
        bool whiteMates = moverMates == (mover == -1);
        return std::string(whiteMates ? "+M" : "-M") + std::to_string(moves);
    }
    int white = mover == -1 ? score : -score;
    char text[32];
    std::snprintf(text, sizeof text, "%c%d.%02d", white < 0 ? '-' : '+', std::abs(white) / 100, std::abs(white) % 100);
    return text;
}

}  // namespace

std::string progressLine(int depth, int score, int mover, const std::string& move, int64_t nodes, int64_t elapsedMs) {
    int64_t perSecond = nodes * 1000 / (elapsedMs > 0 ? elapsedMs : 1);
    return "depth " + std::to_string(depth) + "  score " + scoreText(score, mover) + "  " + move + "  " +
           std::to_string(perSecond) + " nodes/s";
}
