#pragma once

// The kinds the board is made of, named once: sides, colours, pieces, move types and castling
// states. Every number here is the one the board, the files and the tables already store.

// Side to move as the board keeps it in `turn`; a score times the side is the side's own view.
enum Side : int { WHITE = -1, BLACK = 1 };

// Colour index of a piece code (white pieces come first).
enum Colour : int { COLOUR_WHITE = 0, COLOUR_BLACK = 1 };
constexpr int COLOURS = 2;

// Piece kinds in the order of the piece codes.
enum Kind : int { ROOK = 0, KNIGHT = 1, BISHOP = 2, QUEEN = 3, KING = 4, PAWN = 5 };
constexpr int KINDS = 6;

// Piece codes as piece_in_square holds them; NO_PIECE marks an empty square.
enum Piece : int {
    NO_PIECE = -1,
    W_ROOK = 0, W_KNIGHT, W_BISHOP, W_QUEEN, W_KING, W_PAWN,
    B_ROOK, B_KNIGHT, B_BISHOP, B_QUEEN, B_KING, B_PAWN
};
constexpr int PIECES = 12;

// The type field of a move word. A promotion names the piece it makes.
enum MoveType : int {
    NORMAL_MOVE = 0,
    PROMOTE_KNIGHT = 1,
    CASTLE_KING_SIDE = 2,
    CASTLE_QUEEN_SIDE = 3,
    EN_PASSANT = 4,
    PROMOTE_QUEEN = 5,
    PROMOTE_ROOK = 6,
    PROMOTE_BISHOP = 7
};

// wCastle / bCastle: the rights left, or that the side has castled.
enum CastleState : int { NO_CASTLING = 0, CASTLED = 1, KING_SIDE_ONLY = 2, QUEEN_SIDE_ONLY = 3, BOTH_SIDES = 7 };

constexpr Kind kindOf(int piece) { return static_cast<Kind>(piece % KINDS); }
constexpr Colour colourOf(int piece) { return static_cast<Colour>(piece / KINDS); }
constexpr Colour colourOfSide(int side) { return side == WHITE ? COLOUR_WHITE : COLOUR_BLACK; }
constexpr Side sideOf(int piece) { return colourOf(piece) == COLOUR_WHITE ? WHITE : BLACK; }
constexpr int makePiece(Colour colour, Kind kind) { return static_cast<int>(colour) * KINDS + static_cast<int>(kind); }
constexpr int makePieceOfSide(int side, Kind kind) { return makePiece(colourOfSide(side), kind); }

constexpr bool isPromotion(int type) { return type == PROMOTE_KNIGHT || type >= PROMOTE_QUEEN; }
constexpr bool isCastle(int type) { return type == CASTLE_KING_SIDE || type == CASTLE_QUEEN_SIDE; }
// The kind a promotion type makes (a queen for any other type).
constexpr Kind promotionKind(int type) {
    return type == PROMOTE_KNIGHT ? KNIGHT : type == PROMOTE_ROOK ? ROOK : type == PROMOTE_BISHOP ? BISHOP : QUEEN;
}
// The promotion type that makes kind (a queen for anything but knight, rook and bishop).
constexpr MoveType promotionType(Kind kind) {
    return kind == KNIGHT ? PROMOTE_KNIGHT : kind == ROOK ? PROMOTE_ROOK : kind == BISHOP ? PROMOTE_BISHOP : PROMOTE_QUEEN;
}

// Squares run a1 = 0, b1 = 1, ..., h8 = 63.
constexpr int rankOf(int square) { return square >> 3; }
constexpr int fileOf(int square) { return square & 7; }
constexpr int makeSquare(int file, int rank) { return rank * 8 + file; }

// A piece code of White's (White's codes come first).
constexpr bool isWhitePiece(int piece) { return piece < KINDS; }
