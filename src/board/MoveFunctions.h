#pragma once

#include <cstdint>

#include "board/Types.h"

// Packing and unpacking of the 32-bit move word:
// bits 0-5 from, 6-11 to, 12-15 piece, 16-19 captured+1, 20-22 type, 23-31 ordering value.
class MoveFunctions {
public:
    static constexpr int MOVE_MASK = 0x7FFFFF;  // identity of a move without its ordering value

    // Move from the current board: pieces, castling, en passant and queen promotion read off it.
    static int makeMove(int to, int from);
    static int makeMove(int to, int from, int piece, int capture, int type, int value) {
        uint32_t m = (static_cast<uint32_t>(value) << 23) | (static_cast<uint32_t>(type) << 20) |
                     (static_cast<uint32_t>(capture + 1) << 16) | (static_cast<uint32_t>(piece) << 12) |
                     (static_cast<uint32_t>(to) << 6) | static_cast<uint32_t>(from);
        return static_cast<int>(m);
    }
    static int getFrom(int move) { return move & 63; }
    static int getTo(int move) { return (move >> 6) & 63; }
    static int getPiece(int move) { return (move >> 12) & 15; }
    static int getCapture(int move) { return ((move >> 16) & 15) - 1; }
    static int moveType(int move) { return (move >> 20) & 7; }
    static bool isCastle(int move) { return ::isCastle(moveType(move)); }
    static bool isPromotion(int move) { return ::isPromotion(moveType(move)); }
    static bool isEnPassant(int move) { return moveType(move) == EN_PASSANT; }
    static Kind movedKind(int move) { return kindOf(getPiece(move)); }
    // The same move, whatever the ordering values.
    static bool sameMove(int a, int b) { return ((a ^ b) & MOVE_MASK) == 0; }
    static int getValue(int move) { return static_cast<int>(static_cast<uint32_t>(move) >> 23); }
    static int setValue(int move, int value) {
        return static_cast<int>((static_cast<uint32_t>(value) << 23) |
                                (static_cast<uint32_t>(move) & MOVE_MASK));
    }
};
