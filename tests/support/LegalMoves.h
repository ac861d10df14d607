#pragma once

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "board/Board.h"
#include "record/HistoryWriter.h"
#include "search/Engine.h"
#include "support/TestEngine.h"

// Lines a GUI receives, checked with the engine's own move rules in the test process.

// The legal moves of the current position as the engine generates and tests them.
inline std::vector<int> legalMoves() {
    int list[Engine::MOVE_LIST_SIZE];
    int n = Engine::getNodeMoves(Board::turn, Engine::inCheck(Board::turn), list);
    std::vector<int> legal;
    for (int i = 0; i < n; i++)
        if (Engine::isLegal(list[i])) legal.push_back(list[i]);
    return legal;
}

// Plays the moves from the FEN with the engine's own move rules; names the first that is not
// a legal move there, or returns "".
inline std::string firstIllegal(const std::string& fen, const std::vector<std::string>& moves) {
    testEngine();
    HistoryWriter::setAlgebraicNotes();
    Board::acceptFen(fen);
    std::vector<int> played;
    std::string illegal;
    for (const std::string& text : moves) {
        std::vector<int> legal = legalMoves();
        auto found = std::find_if(legal.begin(), legal.end(), [&](int m) { return HistoryWriter::moveText(m) == text; });
        if (found == legal.end()) {
            illegal = text;
            break;
        }
        testBoard().makeMove(*found, false, false);
        played.push_back(*found);
    }
    for (auto m = played.rbegin(); m != played.rend(); ++m) testBoard().unMake(*m, false, false);
    return illegal;
}

// The legal moves of a FEN in coordinate text.
inline std::set<std::string> legalTexts(const std::string& fen) {
    testEngine();
    HistoryWriter::setAlgebraicNotes();
    Board::acceptFen(fen);
    std::set<std::string> texts;
    for (int m : legalMoves()) texts.insert(HistoryWriter::moveText(m));
    return texts;
}
