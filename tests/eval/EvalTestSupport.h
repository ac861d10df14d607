#pragma once

#include <string>

#include "board/Board.h"
#include "eval/Evaluation2.h"
#include "support/TestBoard.h"

// Sets up the FEN and evaluates it for the side to move with both hashes
// empty, so every term is computed and left in the term fields.
inline int evaluateFresh(const std::string& fen) {
    testBoard();
    Board::acceptFen(fen);
    Evaluation2::clearEvalHash();
    Evaluation2::clearPawnHash();
    return Evaluation2::getEval(Board::turn);
}

// The same position upside down with the colours and the side to move exchanged.
inline std::string mirrorFen(const std::string& fen) {
    auto swapCase = [](char c) {
        if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
        if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
        return c;
    };
    size_t space = fen.find(' ');
    std::string placement = fen.substr(0, space), rest = fen.substr(space + 1);
    std::string ranks[8];
    int r = 0;
    for (char c : placement) {
        if (c == '/') r++;
        else ranks[r] += swapCase(c);
    }
    std::string out;
    for (int i = 7; i >= 0; i--) out += ranks[i] + (i > 0 ? "/" : "");

    // Fields: side, castling, en passant, clocks.
    size_t a = rest.find(' '), b = rest.find(' ', a + 1), c = rest.find(' ', b + 1);
    std::string side = rest.substr(0, a) == "w" ? "b" : "w";
    std::string castling = rest.substr(a + 1, b - a - 1);
    for (char& ch : castling) ch = swapCase(ch);
    std::string passant = rest.substr(b + 1, c - b - 1);
    if (passant != "-") passant[1] = static_cast<char>('1' + ('8' - passant[1]));
    return out + " " + side + " " + castling + " " + passant + " " + rest.substr(c + 1);
}
