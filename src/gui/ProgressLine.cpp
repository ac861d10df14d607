/*
 * Formats one search report as text, turning the mover's score to White's view and the node count
 * into a rate.
 */
#include "gui/ProgressLine.h"

#include <cstdio>
#include <cstdlib>

#include "board/Types.h"
#include "search/Score.h"

namespace {

// The score from White's side in pawns, or the moves to mate.
std::string scoreText(int score, int mover) {
    if (Score::isMate(score)) {
        bool whiteMates = (score > 0) == (mover == WHITE);
        return std::string(whiteMates ? "+M" : "-M") + std::to_string(std::abs(Score::mateInMoves(score)));
    }
    int white = mover == WHITE ? score : -score;
    char text[32];
    // The sign is written apart because -35 / 100 is 0 and would lose it; -135 gives "-1.35".
    std::snprintf(text, sizeof text, "%c%d.%02d", white < 0 ? '-' : '+', std::abs(white) / 100, std::abs(white) % 100);
    return text;
}

}  // namespace

std::string progressLine(int depth, int score, int mover, const std::string& move, int64_t nodes, int64_t elapsedMs) {
    // A time of zero counts as one millisecond, which avoids dividing by zero.
    int64_t perSecond = nodes * 1000 / (elapsedMs > 0 ? elapsedMs : 1);
    return "depth " + std::to_string(depth) + "  score " + scoreText(score, mover) + "  " + move + "  " +
           std::to_string(perSecond) + " nodes/s";
}
