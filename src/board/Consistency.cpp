// Consistency mode: every incrementally kept field of the position checked
// against a recomputation from the square-to-piece array. Debug builds with
// TOLVIK_CONSISTENCY call it after each make, unmake and set-up; other builds
// never call it, so it costs them nothing.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/Board.h"
#include "board/MoveFunctions.h"

namespace {

// Zero-padded to 16 digits, so two boards in a message line up digit by digit; with the terminator
// that is 17 of the 24 bytes.
std::string hex(Bitboard b) {
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(b));
    return text;
}

std::string mismatch(const char* field, long long actual, long long expected) {
    return std::string(field) + " is " + std::to_string(actual) + ", recomputed " + std::to_string(expected);
}

std::string mismatchBits(const char* field, Bitboard actual, Bitboard expected) {
    return std::string(field) + " is " + hex(actual) + ", recomputed " + hex(expected);
}

// Square 28 gives e4: 28 % 8 is 4 and 28 / 8 is 3. A number off the board is printed as it is,
// because the caller may be reporting a corrupt field.
std::string squareName(int s) {
    if (s < 0 || s > 63) return "square " + std::to_string(s);
    return std::string(1, static_cast<char>('a' + s % 8)) + static_cast<char>('1' + s / 8);
}

// 2 is the king-side right, 3 the queen-side right and 7 both; 0 and 1 leave no right to castle.
bool castleStateValid(int c) { return c == 0 || c == 1 || c == 2 || c == 3 || c == 7; }

// A remaining right needs its king and rook at home: castling would otherwise move an absent rook.
std::string castleFault(const char* field, int rights, int base, int king, int rook) {
    // base is the a-file square of the home rank, 0 for white and 56 for black. Black with rights
    // 3 needs its king on 60 (e8) and a rook on 56 (a8), while h8 is not looked at. An empty
    // string means no fault.
    const int* board = Board::piece_in_square;
    if (!castleStateValid(rights)) return std::string(field) + " is " + std::to_string(rights) + ", not a castling state";
    if (rights < 2) return "";
    if (board[base + 4] != king) return std::string(field) + " is " + std::to_string(rights) + " with no king on " + squareName(base + 4);
    bool kingSide = rights == 2 || rights == 7, queenSide = rights == 3 || rights == 7;
    if (kingSide && board[base + 7] != rook)
        return std::string(field) + " is " + std::to_string(rights) + " with no rook on " + squareName(base + 7);
    if (queenSide && board[base] != rook)
        return std::string(field) + " is " + std::to_string(rights) + " with no rook on " + squareName(base);
    return "";
}

}  // namespace

// Works in two passes over the calling thread's position: the loop rebuilds the derived fields
// from piece_in_square alone, then each is compared and the first difference is returned. The
// array is taken as the truth, so an error in the array itself shows up as a mismatch in some
// other field.
std::string Board::consistencyFault() {
    static const char* const pieceNames[12] = {"whiterooks", "whiteknights", "whitebishops", "whitequeen",
                                               "whiteking",  "whitepawns",   "blackrooks",   "blackknights",
                                               "blackbishops", "blackqueen", "blackking",    "blackpawns"};
    // The order must follow the piece codes, because entry p is compared with pieces[p] and named
    // by pieceNames[p]. The array is not static like the names: the fields exist once per thread,
    // so their addresses must be taken afresh on each call.
    const Bitboard* pieceBoards[12] = {&whiterooks, &whiteknights, &whitebishops, &whitequeen, &whiteking, &whitepawns,
                                       &blackrooks, &blackknights, &blackbishops, &blackqueen, &blackking, &blackpawns};

    Bitboard pieces[12] = {};
    Bitboard all = 0, white = 0, black = 0, sliders = 0, pawnKing = 0, r90 = 0, l45 = 0, r45 = 0;
    int material = 0, total = 0, whiteCount = 0, blackCount = 0, pawnKey = 0, pawnKey2 = 0;
    for (int s = 0; s < 64; s++) {
        int p = piece_in_square[s];
        if (p == NO_PIECE) continue;
        // Must come before any use of p as an index, since a corrupt code would read or write
        // outside the arrays below.
        if (p < NO_PIECE || p > B_PAWN) return "piece_in_square[" + squareName(s) + "] is " + std::to_string(p) + ", not a piece";
        Bitboard bit = 1ULL << s;
        pieces[p] |= bit;
        all |= bit;
        (isWhitePiece(p) ? white : black) |= bit;
        (isWhitePiece(p) ? whiteCount : blackCount)++;
        if (Global::slides[p]) sliders |= bit;
        if (kindOf(p) == KING || kindOf(p) == PAWN) pawnKing |= bit;
        // The rotated boards hold the same occupancy as bitboard, with each square moved to the
        // bit its update table gives.
        r90 |= 1ULL << R90Update[s];
        l45 |= 1ULL << L45Update[s];
        r45 |= 1ULL << R45Update[s];
        // White pieces are subtracted and black pieces added. totalValue below instead adds up
        // both sides and leaves out the kings.
        material += isWhitePiece(p) ? -Global::values[p] : Global::values[p];
        if (kindOf(p) != KING) total += Global::values[p];
        if (kindOf(p) == PAWN) {
            // XOR does not depend on order, so scanning by square gives the same key as updates
            // made in the order of play.
            pawnKey ^= pHash[s][p];
            pawnKey2 ^= pHash2[s][p];
        }
    }

    // Single piece boards are compared before the combined ones, so a fault is pinned to one piece
    // type where possible.
    for (int p = 0; p < 12; p++)
        if (*pieceBoards[p] != pieces[p]) return mismatchBits(pieceNames[p], *pieceBoards[p], pieces[p]);
    if (bitboard != all) return mismatchBits("bitboard", bitboard, all);
    if (whitepieces != white) return mismatchBits("whitepieces", whitepieces, white);
    if (blackpieces != black) return mismatchBits("blackpieces", blackpieces, black);
    if (slidePieces != sliders) return mismatchBits("slidePieces", slidePieces, sliders);
    if (pawnsKings != pawnKing) return mismatchBits("pawnsKings", pawnsKings, pawnKing);
    if (Board90R != r90) return mismatchBits("Board90R", Board90R, r90);
    if (Board45L != l45) return mismatchBits("Board45L", Board45L, l45);
    if (Board45R != r45) return mismatchBits("Board45R", Board45R, r45);
    if (value != material) return mismatch("value", value, material);
    if (totalValue != total) return mismatch("totalValue", totalValue, total);
    if (wPieceNo != whiteCount) return mismatch("wPieceNo", wPieceNo, whiteCount);
    if (bPieceNo != blackCount) return mismatch("bPieceNo", bPieceNo, blackCount);

    if (turn != WHITE && turn != BLACK) return "turn is " + std::to_string(turn);
    // The last three arguments are the a-file square of the home rank, the king's code and the
    // rook's code. Black is checked only once white has passed.
    std::string castling = castleFault("wCastle", wCastle, 0, 4, 0);
    if (castling.empty()) castling = castleFault("bCastle", bCastle, 56, 10, 6);
    if (!castling.empty()) return castling;
    // An en passant square is one a pawn has just skipped. The side to move is not checked: the
    // search's null move passes the turn and keeps the square.
    if (passantW != -1 &&
        (passantW < 16 || passantW > 23 || piece_in_square[passantW] != -1 || piece_in_square[passantW + 8] != W_PAWN))
        return "passantW is " + squareName(passantW) + " without a white double step before it";
    // After e7-e5 passantB is 44 (e6), which must be empty, with the black pawn on 36 (e5). The
    // range test comes first and keeps both array reads on the board.
    if (passantB != -1 &&
        (passantB < 40 || passantB > 47 || piece_in_square[passantB] != -1 || piece_in_square[passantB - 8] != B_PAWN))
        return "passantB is " + squareName(passantB) + " without a black double step before it";
    if (passantW != -1 && passantB != -1) return "passantW and passantB are both set";
    if (drawCount < 0 || drawCount > DRAW_CLOCK_MAX) return "drawCount is " + std::to_string(drawCount);
    // This is a count and not an index, so a full history of 1024 + 1024 = 2048 is still accepted.
    if (moveCount < 0 || moveCount > STACK_SIZE) return "moveCount is " + std::to_string(moveCount);

    // The keys: position keys exactly; pawn keys up to their start value (1 after a new game, 0 after a FEN).
    int key = generateHash(), key2 = generateHash2();
    if (hashValue != key) return mismatch("hashValue", hashValue, key);
    if (hashValue2 != key2) return mismatch("hashValue2", hashValue2, key2);
    // The key already equals its recomputation here, so this catches only a negative key, and the
    // message shows the same number twice.
    if (hashValue < 0) return mismatch("hashValue", hashValue, key);
    // XOR with the recomputed pawns cancels them and leaves the start value. A pawn missed by an
    // update leaves its own key behind, which normally gives something other than 0 or 1.
    int start = pawnHash ^ pawnKey;
    // This key yields no usable start value, so the expected number borrows the one found in the
    // second key.
    if (start != 0 && start != 1) return mismatch("pawnHash", pawnHash, pawnKey ^ (pawnHash2 ^ pawnKey2));
    // Both pawn keys must carry the same start value.
    if ((pawnHash2 ^ pawnKey2) != start) return mismatch("pawnHash2", pawnHash2, pawnKey2 ^ start);
    return "";
}

// Returns silently when the position is consistent. It does not test CONSISTENCY_CHECKS itself, so
// a call checks in any build. A move of 0 means there is no move to name, and the squares are left
// out.
void Board::verifyConsistency(const char* after, int move) {
    std::string fault = consistencyFault();
    if (fault.empty()) return;
    if (move != 0)
        std::fprintf(stderr, "board consistency fault after %s %s%s (move %d): %s\n", after,
                     squareName(MoveFunctions::getFrom(move)).c_str(), squareName(MoveFunctions::getTo(move)).c_str(),
                     move, fault.c_str());
    else
        std::fprintf(stderr, "board consistency fault after %s: %s\n", after, fault.c_str());
    // abort need not flush open streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}
