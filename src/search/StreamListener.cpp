/*
 * Formats a search's reports as UCI text for say, and forwards finished iterations and polls to
 * the hooks on Engine, each tested for null first. The formatting is static and needs no listener
 * or stream.
 */
#include "search/StreamListener.h"

#include <algorithm>

#include "record/HistoryWriter.h"
#include "search/Engine.h"
#include "search/Say.h"
#include "search/Score.h"
#include "search/SearchOptions.h"

std::string StreamListener::scoreText(int score) {
    if (Score::isMate(score)) return " score mate " + std::to_string(Score::mateInMoves(score));
    return " score cp " + std::to_string(score);
}

std::string StreamListener::text(const SearchInfo& info, bool complete) {
    std::string line = "info depth " + std::to_string(info.depth);
    // A bare report ends after the score, whatever complete says.
    if (info.bare) return line + scoreText(info.score);
    // pv[0] is read only when the variation has a move; an empty one takes the full form below,
    // even for a plain report.
    if (!complete && info.pvLength > 0)
        return line + scoreText(info.score) + " nodes " + std::to_string(info.nodes) + " pv " + HistoryWriter::moveText(info.pv[0]);
    std::string pv;
    for (int i = 0; i < info.pvLength; i++) {
        if (i > 0) pv += ' ';
        pv += HistoryWriter::moveText(info.pv[i]);
    }
    // Less than 1 ms counts as 1, which avoids a division by zero: 500 nodes in 0 ms give 500000.
    int64_t nps = info.nodes * 1000 / std::max<int64_t>(info.time, 1);
    line += " seldepth " + std::to_string(info.selDepth);
    if (info.multiPv > 0) line += " multipv " + std::to_string(info.multiPv);
    return line + scoreText(info.score) + " nodes " + std::to_string(info.nodes) + " nps " + std::to_string(nps) +
           " hashfull " + std::to_string(info.hashfull) + " time " + std::to_string(info.time) + " pv " + pv;
}

void StreamListener::info(const SearchInfo& info) {
    say(out, text(info, complete || SearchOptions::analyseMode || SearchOptions::multiPv > 1));
}

void StreamListener::message(const std::string& text) { say(out, "info string " + text); }

void StreamListener::iterationDone(int depth, int score, int64_t nodes, int move, int64_t elapsedMs) {
    if (Engine::progressHook != nullptr) Engine::progressHook(depth, score, nodes, move, elapsedMs);
}

void StreamListener::keepAlive() {
    if (Engine::pollHook != nullptr) Engine::pollHook();
}
