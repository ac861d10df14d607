/*
 * Keeps a chess position in several parallel forms (piece codes by square, bitboards, rotated
 * occupancies, material sums, hash keys) and changes them together. The constructor binds the
 * thread and fills the shared lookup tables; newGame or acceptFen then sets a position, and
 * makeMove and unMake step through the game. They all go through setBoard, clearBoard or
 * updateBoard, which keep occupancy, material and pawn keys, while the callers keep the piece part
 * of the main keys. Position state is per thread: another thread calls enterThread, then enterGame
 * with a copied Game. The attack queries read the bitboards and tables.
 */
#include "board/Board.h"

#include <algorithm>
#include <cstring>

#include "board/Decimal.h"
#include "board/MoveFunctions.h"
#include "board/RepetitionTable.h"

// ---------------------------------------------------------------- storage

TOLVIK_PER_THREAD int Board::piece_in_square[64];
// Occupancy of the whole board, then by colour. The two colours must not overlap, and together
// they make up bitboard.
TOLVIK_PER_THREAD Bitboard Board::bitboard, Board::whitepieces, Board::blackpieces;
TOLVIK_PER_THREAD Bitboard Board::whitepawns, Board::whiteknights, Board::whitebishops, Board::whiterooks,
    Board::whitequeen, Board::whiteking;
TOLVIK_PER_THREAD Bitboard Board::blackpawns, Board::blackknights, Board::blackbishops, Board::blackrooks,
    Board::blackqueen, Board::blackking;
// Pieces whose Global::slides entry is set, and pawns with kings. A piece enters at most one of
// the two.
TOLVIK_PER_THREAD Bitboard Board::slidePieces, Board::pawnsKings;
// The occupancy again with its bits reordered, so that the squares of a file or a diagonal are
// neighbours and can be shifted down and read as one byte. They must change exactly when bitboard
// does.
TOLVIK_PER_THREAD Bitboard Board::Board90R, Board::Board45L, Board::Board45R;
// WHITE or BLACK, which are negations of each other, so switching sides is a change of sign.
TOLVIK_PER_THREAD int Board::turn = -1;
// The value indexes the castling keys and is packed into three bits of flagHistory, so it must
// stay within 0 to 7.
TOLVIK_PER_THREAD int Board::wCastle, Board::bCastle;
// The square a white (passantW) or black (passantB) pawn has just skipped, or -1. After a white
// pawn goes from 12 to 28, passantW is 20. At most one of the two is set.
TOLVIK_PER_THREAD int Board::passantW = -1, Board::passantB = -1;
// drawCount is the number of half-moves since the last capture or pawn move, up to a cap.
// moveCount is the next free slot in the history arrays.
TOLVIK_PER_THREAD int Board::drawCount, Board::moveCount;
// Material balance seen from Black: white pieces subtract and black ones add. totalValue adds up
// both sides without the kings.
TOLVIK_PER_THREAD int Board::value, Board::totalValue;
TOLVIK_PER_THREAD int Board::wPieceNo, Board::bPieceNo;
// The first pair covers pieces, side to move, castling states and en passant file, with two
// independent sets of numbers; the second pair covers the pawns alone.
TOLVIK_PER_THREAD int Board::hashValue, Board::hashValue2, Board::pawnHash, Board::pawnHash2;
TOLVIK_PER_THREAD int Board::setupIndex;
TOLVIK_PER_THREAD int Board::boardMoves[STACK_SIZE];
// State before the move in that slot, for unMake to copy back: both main keys, and the en passant
// squares, castling states and draw clock packed into one int.
TOLVIK_PER_THREAD int Board::hashHistory[STACK_SIZE], Board::hashHistory2[STACK_SIZE], Board::flagHistory[STACK_SIZE];
TOLVIK_PER_THREAD RepetitionTable* Board::repTable = nullptr;
// Shared by all threads, and replaced whenever a Board is constructed.
std::unique_ptr<GameRecord> Board::writer;
// While this is null, the constructor falls back to a plain GameRecord.
std::unique_ptr<GameRecord> (*Board::recordMaker)(Board*) = nullptr;
void (*Board::newGameHook)() = nullptr;

namespace {
// The table repTable points at, one per thread, freed when its thread ends.
thread_local std::unique_ptr<RepetitionTable> ownedRepetitions;
}  // namespace

// Installs a fresh table and destroys the old one, so a pointer taken from repTable earlier is no
// longer valid.
void Board::clearRepetitions() {
    ownedRepetitions = std::make_unique<RepetitionTable>();
    repTable = ownedRepetitions.get();
}

// Reuses the thread's table if there is one, in which case its address stays the same; otherwise a
// table is made first.
void Board::copyRepetitions(const RepetitionTable& from) {
    if (!ownedRepetitions) ownedRepetitions = std::make_unique<RepetitionTable>();
    *ownedRepetitions = from;
    repTable = ownedRepetitions.get();
}

// The start position with a1 = 0, h1 = 7 and a8 = 56. Codes 0 to 5 are White's rook, knight,
// bishop, queen, king and pawn, 6 to 11 Black's in the same order, and -1 is an empty square.
const int Board::init[64] = {
    0,  1,  2,  3,  4,  2,  1,  0,  5,  5,  5,  5,  5,  5,  5,  5,  -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, 11, 11, 11, 11, 11, 11, 11, 11, 6,  7,  8,  9,  10, 8,  7,  6};

// Random numbers by square, then piece code. A key is the XOR of the numbers for whatever holds in
// the position, so XORing a number a second time takes it out again.
int Board::pHash[64][12], Board::pHash2[64][12];
// Part of the key while Black is to move.
int Board::bHashMove, Board::bHashMove2;
int Board::wCastleHash[8], Board::wCastleHash2[8], Board::bCastleHash[8], Board::bCastleHash2[8];
int Board::passantHashW[8], Board::passantHashW2[8], Board::passantHashB[8], Board::passantHashB2[8];

int Board::queenDist[64][64];
// From a square to its bit in the rotated board.
int Board::R90Update[64], Board::L45Update[64], Board::R45Update[64];
// Entry i is the square held by bit i of Board90R: bits 0 to 7 are the h-file from rank 1 up (7,
// 15, 23 and so on), bits 56 to 63 the a-file.
const int Board::Convert[64] = {
    7,  15, 23, 31, 39, 47, 55, 63, 6,  14, 22, 30, 38, 46, 54, 62, 5,  13, 21, 29, 37, 45,
    53, 61, 4,  12, 20, 28, 36, 44, 52, 60, 3,  11, 19, 27, 35, 43, 51, 59, 2,  10, 18, 26,
    34, 42, 50, 58, 1,  9,  17, 25, 33, 41, 49, 57, 0,  8,  16, 24, 32, 40, 48, 56};
int Board::L45Convert[64], Board::R45Convert[64];
// How far to shift the matching board right so that the square's rank, file or diagonal starts at
// bit 0.
int Board::ShiftRank[64], Board::ShiftFile[64], Board::ShiftL[64], Board::ShiftR[64];
Bitboard Board::rMask[64], Board::bMask[64];
// The number of bits in the square's mask; the shift applied to the product is 64 minus this.
int Board::rookShift[64], Board::bishopShift[64];
Bitboard Board::rMagics[64], Board::bMagics[64];
// Start of the square's slice within the shared store.
Bitboard* Board::rookTable[64];
Bitboard* Board::bishopTable[64];
Chess* Board::Position = nullptr;

namespace {

// This thread's piece bitboards by piece code; every thread binds its own (see enterThread).
TOLVIK_PER_THREAD Bitboard* kPieceBoard[12] = {};

// Multipliers by square: the top bits of occupancy times multiplier choose the table slot. Two
// occupancies with different attack sets must not meet in one slot, or the later would overwrite
// the earlier, so a value can't be altered without testing all subsets of the square's mask.
constexpr Bitboard kRookMagics[64] = {
    0x0080001020400080ULL, 0x0040001000200040ULL, 0x048020000A801001ULL, 0x00800C8110000800ULL,
    0x9280221400480080ULL, 0x02000C1013582200ULL, 0x2200040082000801ULL, 0x2600014033810204ULL,
    0x0010800020400080ULL, 0x400480600080C000ULL, 0x0008801000200080ULL, 0x5410801000800804ULL,
    0x0101800800800400ULL, 0x1091000400030008ULL, 0x1140800200410080ULL, 0x0182800044802100ULL,
    0x0080208004904000ULL, 0x0000808020024001ULL, 0x04A1010040200090ULL, 0x000C808008031002ULL,
    0x0008010008043100ULL, 0x0802008004008002ULL, 0x1000808006004900ULL, 0x02028A0004014981ULL,
    0x00044000800480A5ULL, 0x6080400100208100ULL, 0x0008600180100082ULL, 0x0000080080100080ULL,
    0x8032006200101884ULL, 0x0002040801402010ULL, 0xC0C0011400181012ULL, 0x405000820001C114ULL,
    0x1040002040800080ULL, 0x3010C02000401002ULL, 0x0000100880802000ULL, 0x000012000A002040ULL,
    0x8000040280800800ULL, 0x0040800400800200ULL, 0x080D823004008801ULL, 0x008C9102C2002484ULL,
    0x0108812440008000ULL, 0x2020008040008020ULL, 0x4041002000710042ULL, 0x1010001008008080ULL,
    0x100400080080802CULL, 0x8022004410060009ULL, 0x02092D02500C0088ULL, 0x0002440844820003ULL,
    0x8180006001400240ULL, 0xA210004002200040ULL, 0x0020604202188200ULL, 0x80480030011A8180ULL,
    0x08001C0082480080ULL, 0x4008020080140080ULL, 0x5001008402002100ULL, 0xC200004904208200ULL,
    0x0000408410210202ULL, 0x1000512240008101ULL, 0x001200800820C052ULL, 0x2800490160041001ULL,
    0x0082000430200802ULL, 0x4406008804100122ULL, 0x2C01001400820041ULL, 0x0000002040810402ULL};

constexpr Bitboard kBishopMagics[64] = {
    0x0002020202020200ULL, 0x0002020202020000ULL, 0x0004040400401400ULL, 0x0204250200011222ULL,
    0x0004242000100100ULL, 0x8408480804000010ULL, 0x0200861042202042ULL, 0x2000412201104000ULL,
    0x410122A002148904ULL, 0x00003123180509C0ULL, 0x04055008820059A1ULL, 0x2200140410840040ULL,
    0x1800220210406002ULL, 0x58400110081C0000ULL, 0x0004420230043545ULL, 0x2008010188250808ULL,
    0x9088024108031410ULL, 0x0204800244040400ULL, 0x5841024604030200ULL, 0x0002800802004000ULL,
    0x0405022290400210ULL, 0x0084800102600208ULL, 0x0420420504062000ULL, 0xA04889082C040200ULL,
    0x0082408020841400ULL, 0x00C2200002081202ULL, 0x0600404068008106ULL, 0x0000404004010200ULL,
    0x0040840018802003ULL, 0x010081000A80E020ULL, 0x2247051004040100ULL, 0x2002142012410840ULL,
    0x0109082010430440ULL, 0x10580808048686A2ULL, 0x0080805100300400ULL, 0x1000040400180120ULL,
    0x4004110010940040ULL, 0x0808024101009000ULL, 0x0008010100C42080ULL, 0x0001021080120044ULL,
    0x9A40A29010504012ULL, 0x2804108808000400ULL, 0x20400C0344081800ULL, 0x0000004012011044ULL,
    0x8400900200820812ULL, 0x8201A10501008200ULL, 0x2804100A22010050ULL, 0x0110440440810440ULL,
    0x0800421010280000ULL, 0x0001004510094500ULL, 0xB800844A22900042ULL, 0x8000041020884001ULL,
    0x00204090020A0400ULL, 0x0440301408082000ULL, 0x0004180204040008ULL, 0x20600200F2008240ULL,
    0x0200206104104034ULL, 0x2020858200901408ULL, 0x8A84020122081204ULL, 0x0100002020C20200ULL,
    0x4405600250020200ULL, 0x0000401026101500ULL, 0x1004201923081481ULL, 0x0002020202020200ULL};

// Attack table storage: 102400 rook and 5248 bishop entries.
Bitboard gRookStore[102400];
Bitboard gBishopStore[5248];

// 48-bit linear congruential generator of the drand48 family.
struct Drand48 {
    // The fixed seed gives the same keys in every run and for every Board.
    uint64_t state = 0x5DA2654FDULL;
    // Steps the state modulo 2^48 and returns its upper 32 bits, which can be negative as an int.
    int draw() {
        state = (state * 0x5DEECE66DULL + 0xBULL) & ((1ULL << 48) - 1);
        return static_cast<int>(static_cast<uint32_t>(state >> 16));
    }
    // Drops the sign bit. The first key of each pair is built from these numbers, so it never
    // turns negative.
    int masked() { return draw() & 0x7FFFFFFF; }
};

// First bit of diagonal g (0 to 14), which is the number of squares on the diagonals before it.
// Lengths rise from 1 to 8 and fall back to 1: g = 3 starts at 3 * 4 / 2 = 6, and g = 8 at 64 - 7
// * 8 / 2 = 36.
int lineStart(int g) { return g <= 7 ? g * (g + 1) / 2 : 64 - (15 - g) * (16 - g) / 2; }

// Attack set of a slider on s with blockers occ, walked square by square.
Bitboard slowSliderAttack(int s, Bitboard occ, bool rook) {
    static const int rookDirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    static const int bishopDirs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    const int(*dirs)[2] = rook ? rookDirs : bishopDirs;
    Bitboard result = 0;
    for (int d = 0; d < 4; d++) {
        int r = s / 8 + dirs[d][0], f = s % 8 + dirs[d][1];
        while (r >= 0 && r < 8 && f >= 0 && f < 8) {
            result |= 1ULL << (r * 8 + f);
            // The square was added before this test, so the first blocker counts as attacked
            // whatever its colour.
            if (occ >> (r * 8 + f) & 1) break;
            r += dirs[d][0];
            f += dirs[d][1];
        }
    }
    return result;
}

// Walk along one rank (step 1) or file (step 8) from s, reading a line byte
// whose bit k is the k-th square of the line.
Bitboard walkLine(int s, int line, bool file) {
    Bitboard result = 0;
    // The square's own index in the line: its file when walking a rank, its rank when walking a
    // file. Below, p follows the bits of the line while t follows the board.
    int pos = file ? s / 8 : s % 8;
    int step = file ? 8 : 1;
    for (int p = pos + 1, t = s + step; p < 8; p++, t += step) {
        result |= 1ULL << t;
        if (line & (1 << p)) break;
    }
    for (int p = pos - 1, t = s - step; p >= 0; p--, t -= step) {
        result |= 1ULL << t;
        if (line & (1 << p)) break;
    }
    return result;
}

}  // namespace

// Must run on a thread before its position is used: the piece pointers start out null, and
// per-thread bitboards have their own addresses on each thread. The thread also gets an empty
// repetition table.
void Board::enterThread() {
    Bitboard* boards[12] = {&whiterooks, &whiteknights, &whitebishops, &whitequeen, &whiteking, &whitepawns,
                            &blackrooks, &blackknights, &blackbishops, &blackqueen, &blackking, &blackpawns};
    std::copy(boards, boards + 12, kPieceBoard);
    clearRepetitions();
}


// ---------------------------------------------------------------- construction

Board::Board() {
    enterThread();
    if (Position == nullptr) Position = new Chess();
    for (int s = 0; s < 64; s++) piece_in_square[s] = 0;
    writer = recordMaker != nullptr ? recordMaker(this) : std::make_unique<GameRecord>();
    initQueenDist();
    setHash();
    Global::initGeometry();
    initRotatedTables();
    Global::initKingMasks();
    // The order matters from here on: the magics count the mask bits to size each slice, and the
    // tables are filled last because they need masks, multipliers, shifts and slice pointers.
    setBishopMasks();
    setBishopMagics();
    setRookMasks();
    setRookMagics();
    populateBishopTables();
    populateRookTables();
}

Board::~Board() = default;

// One generator feeds all keys in a fixed sequence, so reordering the loops or the draws gives
// different keys.
void Board::setHash() {
    Drand48 rng;
    for (int s = 0; s < 64; s++)
        for (int p = 0; p < 12; p++) {
            pHash[s][p] = rng.masked();
            pHash2[s][p] = rng.draw();
        }
    for (int f = 0; f < 8; f++) {
        passantHashW[f] = rng.masked();
        passantHashW2[f] = rng.draw();
        passantHashB[f] = rng.masked();
        passantHashB2[f] = rng.draw();
    }
    bHashMove = rng.masked();
    bHashMove2 = rng.draw();
    for (int c = 0; c < 8; c++) {
        bCastleHash[c] = rng.masked();
        bCastleHash2[c] = rng.draw();
        wCastleHash[c] = rng.masked();
        wCastleHash2[c] = rng.draw();
    }
}

// Numbers the squares line by line for each rotated board, then inverts the numbering to get from
// a square to its bit and to the start of its line.
void Board::initRotatedTables() {
    int n = 0;
    // Diagonals on which rank + file equals g, with the file rising. For g = 2 the squares 16, 9
    // and 2 become bits 3, 4 and 5.
    for (int g = 0; g <= 14; g++)
        for (int f = std::max(0, g - 7); f <= std::min(7, g); f++) L45Convert[n++] = (g - f) * 8 + f;
    n = 0;
    // Diagonals on which file - rank equals k - 7: k = 14 is the single square 7, and k = 7 the
    // long line from 0 to 63. Counting k down matches the argument 7 - file + rank used for
    // ShiftR.
    for (int k = 14; k >= 0; k--)
        for (int r = 0; r < 8; r++) {
            int f = r + k - 7;
            if (f >= 0 && f < 8) R45Convert[n++] = r * 8 + f;
        }
    for (int i = 0; i < 64; i++) {
        R90Update[Convert[i]] = i;
        L45Update[L45Convert[i]] = i;
        R45Update[R45Convert[i]] = i;
    }
    for (int s = 0; s < 64; s++) {
        ShiftRank[s] = 8 * (s / 8);
        // The h-file comes first in Board90R, so file 7 needs no shift and file 0 needs 56.
        ShiftFile[s] = (7 - s % 8) * 8;
        ShiftL[s] = lineStart(s / 8 + s % 8);
        ShiftR[s] = lineStart(7 - s % 8 + s / 8);
    }
}

// ---------------------------------------------------------------- snapshot

Board::Snapshot Board::snapshot() {
    // Covers the position but not the history arrays or the repetition table. A new position field
    // has to be added here and in restore, or it would keep a stale value after a refused FEN or
    // in enterGame.
    Snapshot s;
    std::memcpy(s.piece_in_square, piece_in_square, sizeof piece_in_square);
    for (int p = 0; p < 12; p++) s.pieces[p] = *kPieceBoard[p];
    s.bitboard = bitboard;
    s.whitepieces = whitepieces;
    s.blackpieces = blackpieces;
    s.slidePieces = slidePieces;
    s.pawnsKings = pawnsKings;
    s.Board90R = Board90R;
    s.Board45L = Board45L;
    s.Board45R = Board45R;
    s.turn = turn;
    s.wCastle = wCastle;
    s.bCastle = bCastle;
    s.passantW = passantW;
    s.passantB = passantB;
    s.drawCount = drawCount;
    s.moveCount = moveCount;
    s.setupIndex = setupIndex;
    s.value = value;
    s.totalValue = totalValue;
    s.wPieceNo = wPieceNo;
    s.bPieceNo = bPieceNo;
    s.hashValue = hashValue;
    s.hashValue2 = hashValue2;
    s.pawnHash = pawnHash;
    s.pawnHash2 = pawnHash2;
    return s;
}

// Writes through the piece pointers, so enterThread must have run on this thread.
void Board::restore(const Snapshot& s) {
    std::memcpy(piece_in_square, s.piece_in_square, sizeof piece_in_square);
    for (int p = 0; p < 12; p++) *kPieceBoard[p] = s.pieces[p];
    bitboard = s.bitboard;
    whitepieces = s.whitepieces;
    blackpieces = s.blackpieces;
    slidePieces = s.slidePieces;
    pawnsKings = s.pawnsKings;
    Board90R = s.Board90R;
    Board45L = s.Board45L;
    Board45R = s.Board45R;
    turn = s.turn;
    wCastle = s.wCastle;
    bCastle = s.bCastle;
    passantW = s.passantW;
    passantB = s.passantB;
    drawCount = s.drawCount;
    moveCount = s.moveCount;
    setupIndex = s.setupIndex;
    value = s.value;
    totalValue = s.totalValue;
    wPieceNo = s.wPieceNo;
    bPieceNo = s.bPieceNo;
    hashValue = s.hashValue;
    hashValue2 = s.hashValue2;
    pawnHash = s.pawnHash;
    pawnHash2 = s.pawnHash2;
}

// Position and repetitions together let another thread play on from here. The history arrays are
// not included, so the receiver can take back just the moves it makes itself.
void Board::copyGame(Game& game) {
    game.position = snapshot();
    game.repetitions = *repTable;
}

void Board::enterGame(const Game& game) {
    copyRepetitions(game.repetitions);
    restore(game.position);
}

// ---------------------------------------------------------------- piece operations

void Board::toggleRotated(int square) {
    // XOR both sets and clears, so this may be called only when the square's occupancy really
    // changes; a repeated call would undo the first.
    Board90R ^= 1ULL << R90Update[square];
    Board45L ^= 1ULL << L45Update[square];
    Board45R ^= 1ULL << R45Update[square];
}

// The square must be empty, since the rotated bits are flipped and the counts simply grow. The
// pawn keys are kept here, but the piece's numbers in hashValue and hashValue2 are left to the
// caller.
void Board::setBoard(int square, int piece) {
    Bitboard bit = 1ULL << square;
    bitboard |= bit;
    toggleRotated(square);
    piece_in_square[square] = piece;
    if (isWhitePiece(piece)) {
        wPieceNo++;
        whitepieces |= bit;
        value -= Global::values[piece];
    } else {
        bPieceNo++;
        blackpieces |= bit;
        value += Global::values[piece];
    }
    *kPieceBoard[piece] |= bit;
    Kind kind = kindOf(piece);
    if (Global::slides[piece]) slidePieces |= bit;
    else if (kind == KING || kind == PAWN) pawnsKings |= bit;
    // Kings count in value but not in totalValue.
    if (kind != KING) totalValue += Global::values[piece];
    if (kind == PAWN) {
        pawnHash ^= pHash[square][piece];
        pawnHash2 ^= pHash2[square][piece];
    }
}

// Undoes setBoard, reading the piece from the board. The square must be occupied: the code -1 of
// an empty one is no valid index. As in setBoard, the main keys are the caller's task.
void Board::clearBoard(int square) {
    int piece = piece_in_square[square];
    Bitboard bit = 1ULL << square;
    bitboard &= ~bit;
    toggleRotated(square);
    if (isWhitePiece(piece)) {
        wPieceNo--;
        whitepieces &= ~bit;
        value += Global::values[piece];
    } else {
        bPieceNo--;
        blackpieces &= ~bit;
        value -= Global::values[piece];
    }
    *kPieceBoard[piece] &= ~bit;
    // No test of the kind is needed, because clearing a bit that is not set changes nothing.
    slidePieces &= ~bit;
    pawnsKings &= ~bit;
    Kind kind = kindOf(piece);
    if (kind != KING) totalValue -= Global::values[piece];
    if (kind == PAWN) {
        pawnHash ^= pHash[square][piece];
        pawnHash2 ^= pHash2[square][piece];
    }
    piece_in_square[square] = -1;
}

// Moves a piece to an empty square; note the order, target before origin. XOR with both bits
// switches the origin off and the target on, which would go wrong on an occupied target, so a
// captured piece must be removed beforehand. Material and counts stay the same, and the piece's
// numbers in the main keys are left to the caller.
void Board::updateBoard(int to, int from) {
    int piece = piece_in_square[from];
    Bitboard move = (1ULL << from) | (1ULL << to);
    bitboard ^= move;
    toggleRotated(from);
    toggleRotated(to);
    piece_in_square[to] = piece;
    piece_in_square[from] = -1;
    // Any piece moved ends the en passant chance, so unMake has to restore these two after its
    // last call here.
    passantW = -1;
    passantB = -1;
    if (isWhitePiece(piece)) whitepieces ^= move;
    else blackpieces ^= move;
    *kPieceBoard[piece] ^= move;
    Kind kind = kindOf(piece);
    if (Global::slides[piece]) slidePieces ^= move;
    else if (kind == KING || kind == PAWN) pawnsKings ^= move;
    if (kind == PAWN) {
        pawnHash ^= pHash[from][piece] ^ pHash[to][piece];
        pawnHash2 ^= pHash2[from][piece] ^ pHash2[to][piece];
        // A double step records the skipped square and, unlike the piece numbers, its key is added
        // here: from 12 to 28 gives square 20 and file 4. A pawn being taken back moves the other
        // way and matches neither test.
        if (piece == W_PAWN && to == from + 16) {
            passantW = from + 8;
            hashValue ^= passantHashW[from % 8];
            hashValue2 ^= passantHashW2[from % 8];
        } else if (piece == B_PAWN && to == from - 16) {
            passantB = from - 8;
            hashValue ^= passantHashB[from % 8];
            hashValue2 ^= passantHashB2[from % 8];
        }
    }
}

// Passes the move without saving history; en passant squares, clock and moveCount stay as they
// are. A second call restores turn and keys.
void Board::switchTurn() {
    hashValue ^= bHashMove;
    hashValue2 ^= bHashMove2;
    turn = -turn;
}

// ---------------------------------------------------------------- make / unmake

int Board::makeMove(int move, bool record, bool repetition) {
    // Saves the old state, takes the old castling and en passant numbers out of the keys, changes
    // the board by move type, adds the new castling numbers and finally moves the piece. The move
    // must fit the position, as legality is not checked. Returns what addPosition reports, or 0
    // when repetition is off.
    int to = MoveFunctions::getTo(move);
    int from = MoveFunctions::getFrom(move);
    int type = MoveFunctions::moveType(move);
    int piece = MoveFunctions::getPiece(move);
    int captured = MoveFunctions::getCapture(move);

    // A full stack is refused before anything changes.
    if (moveCount >= STACK_SIZE || (record && moveCount >= MAX_GAME_PLY))
        throw BoardError("game too long: no room for another move");

    // The slot is filled before anything changes; unMake reads it after lowering moveCount.
    hashHistory[moveCount] = hashValue;
    hashHistory2[moveCount] = hashValue2;
    // The clock never exceeds DRAW_CLOCK_MAX, so its 11 bits give it back exactly.
    flagHistory[moveCount] = static_cast<int>(static_cast<uint32_t>((passantW + 1) | ((passantB + 1) << 6) |
                                                                    (wCastle << 12) | (bCastle << 15)) |
                                              (static_cast<uint32_t>(drawCount) << 21));
    if (record) {
        boardMoves[moveCount] = move;
        // The record receives the board as it stands before the move.
        writer->addHistory(to, from, piece_in_square, moveCount);
    }
    moveCount++;

    hashValue ^= bHashMove;
    hashValue2 ^= bHashMove2;
    turn = -turn;

    // The old castling numbers go out here and those of the resulting state come in after the
    // switch. If the state has not changed, they cancel out.
    hashValue ^= wCastleHash[wCastle] ^ bCastleHash[bCastle];
    hashValue2 ^= wCastleHash2[wCastle] ^ bCastleHash2[bCastle];

    // updateBoard will forget these squares, so their number must leave the keys now. One branch
    // is enough because at most one of them is set.
    if (passantB != -1) {
        hashValue ^= passantHashB[passantB % 8];
        hashValue2 ^= passantHashB2[passantB % 8];
    } else if (passantW != -1) {
        hashValue ^= passantHashW[passantW % 8];
        hashValue2 ^= passantHashW2[passantW % 8];
    }

    switch (type) {
    case NORMAL_MOVE:
        if (captured != -1) {
            // The captured piece goes first, as updateBoard needs an empty target.
            clearBoard(to);
            hashValue ^= pHash[to][captured];
            hashValue2 ^= pHash2[to][captured];
            drawCount = 0;
        } else if (kindOf(piece) == PAWN) {
            drawCount = 0;
        } else if (drawCount < DRAW_CLOCK_MAX) {
            drawCount++;
        }
        break;
    case PROMOTE_KNIGHT:
    case PROMOTE_QUEEN:
    case PROMOTE_ROOK:
    case PROMOTE_BISHOP: {
        drawCount = 0;
        // The pawn is exchanged for the new piece while still on its origin square; the shared
        // code at the end then moves that piece like any other. The exchange also takes the pawn
        // out of the pawn keys.
        int promoted = makePiece(colourOf(piece), promotionKind(type));
        clearBoard(from);
        hashValue ^= pHash[from][piece];
        hashValue2 ^= pHash2[from][piece];
        setBoard(from, promoted);
        hashValue ^= pHash[from][promoted];
        hashValue2 ^= pHash2[from][promoted];
        if (captured != -1) {
            clearBoard(to);
            hashValue ^= pHash[to][captured];
            hashValue2 ^= pHash2[to][captured];
        }
        break;
    }
    case CASTLE_KING_SIDE:
        if (drawCount < DRAW_CLOCK_MAX) drawCount++;
        if (isWhitePiece(piece)) {
            // CASTLED is none of the three states tested after the switch, so it is not
            // overwritten there.
            wCastle = CASTLED;
            // This concerns the rook alone, 7 to 5; the king follows through the updateBoard call
            // at the end. The rook's numbers are XORed by hand because updateBoard leaves them to
            // its caller.
            hashValue ^= pHash[7][W_ROOK] ^ pHash[5][W_ROOK];
            hashValue2 ^= pHash2[7][W_ROOK] ^ pHash2[5][W_ROOK];
            updateBoard(5, 7);
        } else {
            bCastle = CASTLED;
            hashValue ^= pHash[63][B_ROOK] ^ pHash[61][B_ROOK];
            hashValue2 ^= pHash2[63][B_ROOK] ^ pHash2[61][B_ROOK];
            updateBoard(61, 63);
        }
        break;
    case CASTLE_QUEEN_SIDE:
        if (drawCount < DRAW_CLOCK_MAX) drawCount++;
        if (isWhitePiece(piece)) {
            wCastle = CASTLED;
            hashValue ^= pHash[0][W_ROOK] ^ pHash[3][W_ROOK];
            hashValue2 ^= pHash2[0][W_ROOK] ^ pHash2[3][W_ROOK];
            updateBoard(3, 0);
        } else {
            bCastle = CASTLED;
            hashValue ^= pHash[56][B_ROOK] ^ pHash[59][B_ROOK];
            hashValue2 ^= pHash2[56][B_ROOK] ^ pHash2[59][B_ROOK];
            updateBoard(59, 56);
        }
        break;
    case EN_PASSANT: {
        drawCount = 0;
        // The captured pawn is not on the target square but one rank behind it: a white pawn going
        // from 36 to 43 takes the pawn on 35.
        int victimSquare = isWhitePiece(piece) ? to - 8 : to + 8;
        int victim = piece_in_square[victimSquare];
        clearBoard(victimSquare);
        hashValue ^= pHash[victimSquare][victim];
        hashValue2 ^= pHash2[victimSquare][victim];
        break;
    }
    }

    // Castling rights lost by king moves and by anything touching a rook's home square.
    if (wCastle == KING_SIDE_ONLY || wCastle == QUEEN_SIDE_ONLY || wCastle == BOTH_SIDES) {
        // Testing both from and to covers a rook that leaves its corner and a rook captured there.
        // With BOTH_SIDES, a move touching 7 leaves QUEEN_SIDE_ONLY. A rook capturing from 7 to 63
        // changes the states of both colours.
        if (piece == W_KING) wCastle = NO_CASTLING;
        else if (from == 7 || to == 7) wCastle = wCastle == KING_SIDE_ONLY ? NO_CASTLING : QUEEN_SIDE_ONLY;
        else if (from == 0 || to == 0) wCastle = wCastle == QUEEN_SIDE_ONLY ? NO_CASTLING : KING_SIDE_ONLY;
    }
    if (bCastle == KING_SIDE_ONLY || bCastle == QUEEN_SIDE_ONLY || bCastle == BOTH_SIDES) {
        if (piece == B_KING) bCastle = NO_CASTLING;
        else if (from == 63 || to == 63) bCastle = bCastle == KING_SIDE_ONLY ? NO_CASTLING : QUEEN_SIDE_ONLY;
        else if (from == 56 || to == 56) bCastle = bCastle == QUEEN_SIDE_ONLY ? NO_CASTLING : KING_SIDE_ONLY;
    }
    hashValue ^= wCastleHash[wCastle] ^ bCastleHash[bCastle];
    hashValue2 ^= wCastleHash2[wCastle] ^ bCastleHash2[bCastle];

    // Read from the board and not from the move, because a promotion has already replaced the
    // pawn.
    int mover = piece_in_square[from];
    hashValue ^= pHash[from][mover] ^ pHash[to][mover];
    hashValue2 ^= pHash2[from][mover] ^ pHash2[to][mover];
    updateBoard(to, from);

    // The key must be complete by now, since unMake hands the same value to removePosition.
    int result = repetition ? repTable->addPosition(hashValue) : 0;
    if constexpr (CONSISTENCY_CHECKS) verifyConsistency("makeMove", move);
    if (record) notifyObservers();
    return result;
}

// Takes back the latest move; the arguments must equal those given to makeMove. Pieces return by
// reversed steps, which also restore material and pawn keys, while the main keys, castling states,
// clock and en passant squares are copied from the history.
void Board::unMake(int move, bool record, bool repetition) {
    // Comes first, while hashValue is still the key under which makeMove counted the position.
    if (repetition) repTable->removePosition(hashValue);
    turn = -turn;
    moveCount--;
    int flags = flagHistory[moveCount];
    wCastle = (flags >> 12) & 7;
    bCastle = (flags >> 15) & 7;
    // The clock reaches the int's top bit, so the shift is done unsigned; a signed one could bring
    // copies of that bit down.
    drawCount = static_cast<int>(static_cast<uint32_t>(flags) >> 21);

    int to = MoveFunctions::getTo(move);
    int from = MoveFunctions::getFrom(move);
    int type = MoveFunctions::moveType(move);
    int piece = MoveFunctions::getPiece(move);
    int captured = MoveFunctions::getCapture(move);
    switch (type) {
    case NORMAL_MOVE:
        // The moved piece leaves before the captured one returns, since setBoard needs an empty
        // square.
        updateBoard(from, to);
        if (captured != -1) setBoard(to, captured);
        break;
    case PROMOTE_KNIGHT:
    case PROMOTE_QUEEN:
    case PROMOTE_ROOK:
    case PROMOTE_BISHOP:
        // The pawn is put back on the target square and then moved home. The pawn keys gain the
        // target's number in setBoard and trade it for the origin's in updateBoard.
        clearBoard(to);
        setBoard(to, piece);
        updateBoard(from, to);
        if (captured != -1) setBoard(to, captured);
        break;
    case CASTLE_KING_SIDE:
        updateBoard(from, to);
        if (isWhitePiece(piece)) updateBoard(7, 5);
        else updateBoard(63, 61);
        break;
    case CASTLE_QUEEN_SIDE:
        updateBoard(from, to);
        if (isWhitePiece(piece)) updateBoard(0, 3);
        else updateBoard(56, 59);
        break;
    case EN_PASSANT:
        updateBoard(from, to);
        if (isWhitePiece(piece)) setBoard(to - 8, B_PAWN);
        else setBoard(to + 8, W_PAWN);
        break;
    }
    hashValue = hashHistory[moveCount];
    hashValue2 = hashHistory2[moveCount];
    // Has to follow the last updateBoard, which sets both squares to -1. They are stored plus one,
    // so 21 in the low six bits means square 20, and 0 means none.
    passantW = (flags & 63) - 1;
    passantB = ((flags >> 6) & 63) - 1;
    if constexpr (CONSISTENCY_CHECKS) verifyConsistency("unMake", move);
    if (record) {
        writer->removeLastHistory();
        notifyObservers();
    }
}

// Goes from the newest move back to the set-up position. The moves come from boardMoves, so those
// made since the set-up must have had record and repetition on.
void Board::undoAll() {
    for (int i = moveCount - 1; i >= setupIndex; i--) unMake(boardMoves[i], true, true);
}

// ---------------------------------------------------------------- observers

void Board::addObserver(BoardObserver* o) {
    std::lock_guard<std::mutex> guard(observerLock);
    // An observer already in the list is not added twice.
    if (std::find(observers.begin(), observers.end(), o) == observers.end()) observers.push_back(o);
}

void Board::deleteObserver(BoardObserver* o) {
    std::lock_guard<std::mutex> guard(observerLock);
    observers.erase(std::remove(observers.begin(), observers.end(), o), observers.end());
}

// Calls the observers newest first, from a copy made under the lock. The lock is released before
// the calls, because an update that adds or deletes an observer takes the same mutex and would
// otherwise deadlock.
void Board::notifyObservers() {
    std::vector<BoardObserver*> current;
    {
        std::lock_guard<std::mutex> guard(observerLock);
        current.assign(observers.rbegin(), observers.rend());
    }
    for (BoardObserver* o : current) o->update(this);
}

// ---------------------------------------------------------------- keys

int Board::generateHash() {
    // Computes from the board the key that makeMove keeps step by step. Anything added to the key
    // belongs here as well as in makeMove, newGame and acceptFen.
    int h = 0;
    for (int s = 0; s < 64; s++)
        if (piece_in_square[s] != -1) h ^= pHash[s][piece_in_square[s]];
    h ^= wCastleHash[wCastle] ^ bCastleHash[bCastle];
    if (turn == BLACK) h ^= bHashMove;
    if (passantW != -1) h ^= passantHashW[passantW % 8];
    if (passantB != -1) h ^= passantHashB[passantB % 8];
    return h;
}

int Board::generateHash2() {
    int h = 0;
    for (int s = 0; s < 64; s++)
        if (piece_in_square[s] != -1) h ^= pHash2[s][piece_in_square[s]];
    h ^= wCastleHash2[wCastle] ^ bCastleHash2[bCastle];
    if (turn == BLACK) h ^= bHashMove2;
    if (passantW != -1) h ^= passantHashW2[passantW % 8];
    if (passantB != -1) h ^= passantHashB2[passantB % 8];
    return h;
}

// ---------------------------------------------------------------- forwarders

std::string Board::callFileRead(const std::string& file) { return writer->readHistory(file); }
void Board::callFileWrite(const std::string& file) { writer->historyToFile(file); }
void Board::callWriter() { writer->writeHistory(); }

// ---------------------------------------------------------------- slider attacks

Bitboard Board::getRookMoves(int s, int selector) {
    // Selector 1 gives the rank alone, 2 the file alone, any other value both. The first blocker
    // in each direction is included. Ranks are read from bitboard, files from Board90R, where
    // their squares are neighbours.
    Bitboard result = 0;
    if (selector != 2) result |= walkLine(s, static_cast<int>((bitboard >> ShiftRank[s]) & 0xFF), false);
    if (selector != 1) result |= walkLine(s, static_cast<int>((Board90R >> ShiftFile[s]) & 0xFF), true);
    return result;
}

Bitboard Board::getBishopMoves(int s, int selector) {
    // Selector 3 gives the first diagonal alone, 4 the second alone, any other value both. On
    // diagonals shorter than eight squares the upper bits of the byte belong to the lines that
    // follow.
    Bitboard result = 0;
    if (selector != 4) result |= Chess::getDiag1Attack(s, static_cast<int>((Board45L >> ShiftL[s]) & 0xFF));
    if (selector != 3) result |= Chess::getDiag2Attack(s, static_cast<int>((Board45R >> ShiftR[s]) & 0xFF));
    return result;
}

// The squares whose occupancy can alter a bishop's attacks. The outer ring is left out because a
// ray ends there whether or not a piece stands on it.
void Board::setBishopMasks() {
    for (int s = 0; s < 64; s++)
        bMask[s] = (Chess::getDiag1Attack(s, 0) | Chess::getDiag2Attack(s, 0)) & 0x007E7E7E7E7E7E00ULL;
}

// Each square gets one slot for every occupancy of its mask. A bishop in the corner has 6 mask
// bits and so takes 64 slots.
void Board::setBishopMagics() {
    Bitboard* next = gBishopStore;
    for (int s = 0; s < 64; s++) {
        bMagics[s] = kBishopMagics[s];
        bishopShift[s] = __builtin_popcountll(bMask[s]);
        bishopTable[s] = next;
        next += 1 << bishopShift[s];
    }
}

void Board::setRookMasks() {
    for (int s = 0; s < 64; s++) {
        int file = s % 8, rank = s / 8;
        Bitboard m = (Global::rankMasks[rank] | Global::fileMasks[file]) & ~(1ULL << s);
        // An edge file or rank is dropped unless the rook stands on it, where its squares do
        // matter. A rook on 0 keeps 12 squares, one on 27 keeps 10.
        if (file != 7) m &= 0x7F7F7F7F7F7F7F7FULL;
        if (file != 0) m &= 0xFEFEFEFEFEFEFEFEULL;
        if (rank != 0) m &= ~0xFFULL;
        if (rank != 7) m &= ~0xFF00000000000000ULL;
        rMask[s] = m;
    }
}

// The slices fill gRookStore exactly: 4 corners of 4096 slots, 24 edge squares of 2048 and 36
// inner squares of 1024 make 102400.
void Board::setRookMagics() {
    Bitboard* next = gRookStore;
    for (int s = 0; s < 64; s++) {
        rMagics[s] = kRookMagics[s];
        rookShift[s] = __builtin_popcountll(rMask[s]);
        rookTable[s] = next;
        next += 1 << rookShift[s];
    }
}

void Board::populateBishopTables() {
    for (int s = 0; s < 64; s++) {
        Bitboard mask = bMask[s], occ = 0;
        do {
            // A lookup must form its index in the same way as this line.
            bishopTable[s][(occ * bMagics[s]) >> (64 - bishopShift[s])] = slowSliderAttack(s, occ, false);
            // Steps to the next subset of the mask and comes back to 0 after the full mask, which
            // ends the loop. For a mask of 5 the sequence is 0, 1, 4, 5, 0.
            occ = (occ - mask) & mask;
        } while (occ != 0);
    }
}

void Board::populateRookTables() {
    for (int s = 0; s < 64; s++) {
        Bitboard mask = rMask[s], occ = 0;
        do {
            rookTable[s][(occ * rMagics[s]) >> (64 - rookShift[s])] = slowSliderAttack(s, occ, true);
            occ = (occ - mask) & mask;
        } while (occ != 0);
    }
}

// ---------------------------------------------------------------- attack queries

Bitboard Board::getPieceBoard(int piece) { return *kPieceBoard[piece]; }

// Pushes to empty squares, captures of black pieces, and the en passant square unless ep is -1.
// Whether the move exposes the king is not examined.
Bitboard Board::getWPawnMoves(int s, int ep) {
    Bitboard moves = Chess::WhitePawnMoveBoard[s] & ~bitboard;
    // A double step needs the square between to be free: with a piece on 20, a pawn on 12 loses 28
    // as well.
    if (s < 16 && s + 8 < 64 && (bitboard >> (s + 8) & 1)) moves &= ~(1ULL << (s + 16));
    Bitboard targets = blackpieces;
    if (ep != -1) targets |= 1ULL << ep;
    return moves | (Chess::WhitePawnAttackBoard[s] & targets);
}

Bitboard Board::getBPawnMoves(int s, int ep) {
    Bitboard moves = Chess::BlackPawnMoveBoard[s] & ~bitboard;
    // Black's pawns start on 48 to 55, and the square they jump over is s - 8.
    if (s > 47 && (bitboard >> (s - 8) & 1)) moves &= ~(1ULL << (s - 16));
    Bitboard targets = whitepieces;
    if (ep != -1) targets |= 1ULL << ep;
    return moves | (Chess::BlackPawnAttackBoard[s] & targets);
}

// Squares the piece on s attacks, including those held by its own side. A pawn yields its capture
// squares and no pushes; an empty square yields 0.
Bitboard Board::getAttackBoard(int s) {
    switch (piece_in_square[s]) {
    case W_ROOK:
    case B_ROOK: return getMagicRookMoves(s);
    case W_BISHOP:
    case B_BISHOP: return getMagicBishopMoves(s);
    case W_QUEEN:
    case B_QUEEN: return getMagicRookMoves(s) | getMagicBishopMoves(s);
    case W_KNIGHT:
    case B_KNIGHT: return Chess::KnightMoveBoard[s];
    case W_KING:
    case B_KING: return Chess::KingMoveBoard[s];
    case W_PAWN: return Chess::WhitePawnAttackBoard[s];
    case B_PAWN: return Chess::BlackPawnAttackBoard[s];
    default: return 0;
    }
}

// Pieces of both colours that attack s, found by looking outward from s as each kind of piece.
// Pawn attacks are not symmetric, so the other colour's table is used: from 27 a black pawn hits
// 18 and 20, the squares from which a white pawn attacks 27.
Bitboard Board::getAttack2(int s) {
    return (getMagicBishopMoves(s) & (whitebishops | blackbishops | whitequeen | blackqueen)) |
           (getMagicRookMoves(s) & (whiterooks | blackrooks | whitequeen | blackqueen)) |
           (Chess::KnightMoveBoard[s] & (whiteknights | blackknights)) |
           (Chess::KingMoveBoard[s] & (whiteking | blackking)) |
           (Chess::BlackPawnAttackBoard[s] & whitepawns) | (Chess::WhitePawnAttackBoard[s] & blackpawns);
}

// Pieces of either colour that can go to s, leaving out kings and pawn captures. The colour of a
// piece already on s is not considered.
Bitboard Board::getMovesTo(int s) {
    Bitboard result = (getMagicBishopMoves(s) & (whitebishops | blackbishops | whitequeen | blackqueen)) |
                      (getMagicRookMoves(s) & (whiterooks | blackrooks | whitequeen | blackqueen)) |
                      (Chess::KnightMoveBoard[s] & (whiteknights | blackknights));
    // Pawns push to empty squares only.
    if (!(bitboard >> s & 1)) {
        if (s >= 8) {
            result |= whitepawns & (1ULL << (s - 8));
            // A white double step ends on the fourth rank: 28 can be reached from 12 if 20 is
            // empty.
            if (s / 8 == 3 && !(bitboard >> (s - 8) & 1)) result |= whitepawns & (1ULL << (s - 16));
        }
        if (s < 56) {
            result |= blackpawns & (1ULL << (s + 8));
            if (s / 8 == 4 && !(bitboard >> (s + 8) & 1)) result |= blackpawns & (1ULL << (s + 16));
        }
    }
    return result;
}

// Tells whether a black piece attacks s, whatever stands there. White's pawn table is right here:
// the squares it reaches from s are those from which black pawns attack s.
bool Board::isWhiteAttacked(int s) {
    return (getMagicBishopMoves(s) & (blackbishops | blackqueen)) ||
           (getMagicRookMoves(s) & (blackrooks | blackqueen)) || (Chess::KnightMoveBoard[s] & blackknights) ||
           (Chess::KingMoveBoard[s] & blackking) || (Chess::WhitePawnAttackBoard[s] & blackpawns);
}

// The mirror image: tells whether a white piece attacks s.
bool Board::isBlackAttacked(int s) {
    return (getMagicBishopMoves(s) & (whitebishops | whitequeen)) ||
           (getMagicRookMoves(s) & (whiterooks | whitequeen)) || (Chess::KnightMoveBoard[s] & whiteknights) ||
           (Chess::KingMoveBoard[s] & whiteking) || (Chess::BlackPawnAttackBoard[s] & whitepawns);
}

// Targets are bit 2 (queen side) and bit 6 (king side), looked up by the first rank's occupancy. A
// side drops out when the king would cross or reach an attacked square. The castling right and a
// check on the king's present square are left to the caller.
Bitboard Board::getWKingCastle(int) {
    Bitboard open = Chess::WKingBoard[bitboard & 0xFF];
    if ((open & 0x04) && (isWhiteAttacked(2) || isWhiteAttacked(3))) open &= 0x40;
    if ((open & 0x40) && (isWhiteAttacked(5) || isWhiteAttacked(6))) open &= 0x04;
    return open;
}

// Uses White's table by bringing the last rank down to bits 0 to 7, then shifts the answer back
// up, so the targets are 58 and 62.
Bitboard Board::getBKingCastle(int) {
    Bitboard rank = Chess::WKingBoard[bitboard >> 56];
    Bitboard open = rank << 56;
    if ((open & (1ULL << 58)) && (isBlackAttacked(58) || isBlackAttacked(59))) open &= 1ULL << 62;
    if ((open & (1ULL << 62)) && (isBlackAttacked(61) || isBlackAttacked(62))) open &= 1ULL << 58;
    return open;
}

int Board::getQueenDistance(int a, int b) {
    int fa = a % 8, ra = a / 8, fb = b % 8, rb = b / 8;
    if (ra == rb) return std::abs(fa - fb);
    if (fa == fb) return std::abs(ra - rb);
    // For squares on different ranks, b must not lie to the left of a; that case is answered with
    // 0. initQueenDist skips such pairs and fills them from the swapped pair.
    if (fb < fa) return 0;
    int steps = 0, s = a;
    int step = rb > ra ? 9 : -7;
    // Goes diagonally until b's file or rank is met, and the rest is straight. From 0 to 26 the
    // walk is 9, 18 and then one rank up, 3 steps in all.
    while (s % 8 != fb && s / 8 != rb) {
        s += step;
        steps++;
    }
    return steps + std::abs(s % 8 - fb) + std::abs(s / 8 - rb);
}

void Board::initQueenDist() {
    for (int a = 0; a < 64; a++)
        for (int b = 0; b < 64; b++)
            if (a % 8 <= b % 8 || a / 8 == b / 8) {
                queenDist[a][b] = getQueenDistance(a, b);
                queenDist[b][a] = queenDist[a][b];
            }
}

// ---------------------------------------------------------------- set-up

void Board::clearPosition() {
    // Empties board, material and en passant squares. Keys, turn, castling states and counters are
    // not reset here, so newGame and acceptFen set them afterwards.
    for (int p = 0; p < 12; p++) *kPieceBoard[p] = 0;
    bitboard = whitepieces = blackpieces = slidePieces = pawnsKings = 0;
    Board90R = Board45L = Board45R = 0;
    totalValue = value = 0;
    wPieceNo = bPieceNo = 0;
    for (int s = 0; s < 64; s++) piece_in_square[s] = -1;
    passantW = passantB = -1;
}

void Board::newGame() {
    clearPosition();
    moveCount = 0;
    setupIndex = 0;
    drawCount = 0;
    turn = WHITE;
    wCastle = bCastle = BOTH_SIDES;
    clearRepetitions();
    hashValue = hashValue2 = 0;
    pawnHash = pawnHash2 = 1;
    std::memset(hashHistory, 0, sizeof hashHistory);
    std::memset(hashHistory2, 0, sizeof hashHistory2);
    std::memset(flagHistory, 0, sizeof flagHistory);
    for (int s = 0; s < 64; s++)
        if (init[s] != -1) {
            setBoard(s, init[s]);
            // setBoard leaves the main keys alone, so each piece is added to them here.
            hashValue ^= pHash[s][init[s]];
            hashValue2 ^= pHash2[s][init[s]];
        }
    // White begins, so no number for the side to move goes in.
    hashValue ^= bCastleHash[BOTH_SIDES] ^ wCastleHash[BOTH_SIDES];
    hashValue2 ^= bCastleHash2[BOTH_SIDES] ^ wCastleHash2[BOTH_SIDES];
    // The hook runs when position and keys are complete, but before the record is emptied.
    if (newGameHook != nullptr) newGameHook();
    if constexpr (CONSISTENCY_CHECKS) verifyConsistency("newGame", 0);
    // The record is emptied first, so the observers show the new game's empty record.
    writer->reset();
    notifyObservers();
}

namespace {

// The FEN text is consumed field by field; a missing separator is an error.
std::string takeUntil(std::string& rest, char separator, const char* what) {
    // The separator is removed along with the field, so rest begins at the next one.
    size_t at = rest.find(separator);
    if (at == std::string::npos) throw BoardError(std::string("FEN ends inside the ") + what);
    std::string field = rest.substr(0, at);
    rest.erase(0, at + 1);
    return field;
}

int fenPiece(char c) {
    switch (c) {
    case 'R': return W_ROOK;
    case 'N': return W_KNIGHT;
    case 'B': return W_BISHOP;
    case 'Q': return W_QUEEN;
    case 'K': return W_KING;
    case 'P': return W_PAWN;
    case 'r': return B_ROOK;
    case 'n': return B_KNIGHT;
    case 'b': return B_BISHOP;
    case 'q': return B_QUEEN;
    case 'k': return B_KING;
    case 'p': return B_PAWN;
    default: return NO_PIECE;
    }
}

int fenCount(const std::string& text, const char* what) {
    try {
        return parseDecimalInt(text);
    } catch (const std::invalid_argument&) {
        throw BoardError(std::string("FEN ") + what + " is not a number: \"" + text + "\"");
    }
}

// The placement field: eight ranks of eight squares each, from rank 8 down, into placement.
void readPlacement(const std::string& field, int* placement) {
    // A rank's text must bring file to exactly 8: "3p4" advances it by 3, places a pawn on file 3,
    // and ends at 3 + 1 + 4 = 8.
    int rank = 7, file = 0;
    for (char c : field) {
        if (c == '/') {
            if (file != 8) throw BoardError("FEN rank " + std::to_string(rank + 1) + " does not describe eight squares");
            if (--rank < 0) throw BoardError("FEN placement has more than eight ranks");
            file = 0;
            continue;
        }
        int piece = fenPiece(c);
        int span = piece != -1 ? 1 : (c >= '1' && c <= '8' ? c - '0' : 0);
        if (span == 0) throw BoardError(std::string("FEN placement holds \"") + c + "\"");
        if (file + span > 8) throw BoardError("FEN rank " + std::to_string(rank + 1) + " does not describe eight squares");
        if (piece != -1) placement[rank * 8 + file] = piece;
        file += span;
    }
    if (rank != 0) throw BoardError("FEN placement has fewer than eight ranks");
    if (file != 8) throw BoardError("FEN rank 1 does not describe eight squares");
}

// The next field, which may be the last one.
std::string takeLast(std::string& rest) {
    // Without a further blank, at is npos: substr then takes everything and rest becomes empty,
    // which tells the caller that no field follows.
    size_t at = rest.find(' ');
    std::string field = rest.substr(0, at);
    rest.erase(0, at == std::string::npos ? rest.size() : at + 1);
    return field;
}

// The castling state once the right to castle to one side (KING_SIDE_ONLY or QUEEN_SIDE_ONLY) is lost.
int withoutSide(int state, int lost) {
    // Taking the king side from BOTH_SIDES leaves QUEEN_SIDE_ONLY. A state that does not include
    // the lost side stays unchanged.
    if (state == BOTH_SIDES) return lost == KING_SIDE_ONLY ? QUEEN_SIDE_ONLY : KING_SIDE_ONLY;
    return state == lost ? NO_CASTLING : state;
}

// Runs of blanks and tabs become one blank, with none at either end.
std::string singleSpaced(const std::string& text) {
    std::string out;
    for (char c : text) {
        bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        // Leading blanks vanish because out is still empty, and at most one trailing blank remains
        // for the last step.
        if (!blank) out += c;
        else if (!out.empty() && out.back() != ' ') out += ' ';
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace

// Sets up the position, or throws BoardError and leaves it as it was. The fields go into locals
// and are checked there; the test for check needs the finished board, so it comes last, with a
// snapshot to return to. The repetition table, the game record and the observers are not touched.
void Board::acceptFen(const std::string& fenText) {
    // Parse and check the whole text before the position changes.
    std::string rest = singleSpaced(fenText);

    int placement[64];
    std::fill(placement, placement + 64, -1);
    readPlacement(takeUntil(rest, ' ', "placement"), placement);
    if (rest.empty()) throw BoardError("FEN has no side to move");
    std::string side = takeUntil(rest, ' ', "side to move");
    if (side != "w" && side != "b") throw BoardError("FEN side to move is \"" + side + "\", not w or b");
    int newTurn = side == "w" ? WHITE : BLACK;
    std::string castling = takeUntil(rest, ' ', "castling field");
    int newW = NO_CASTLING, newB = NO_CASTLING;
    for (char c : castling) {
        if (c == 'K') newW = KING_SIDE_ONLY;
        else if (c == 'Q') newW = newW != NO_CASTLING ? BOTH_SIDES : QUEEN_SIDE_ONLY;
        else if (c == 'k') newB = KING_SIDE_ONLY;
        else if (c == 'q') newB = newB != NO_CASTLING ? BOTH_SIDES : QUEEN_SIDE_ONLY;
    }
    // The counts may be left out, as in the four-field form of opening suites.
    std::string epField = takeLast(rest);
    if (epField.empty()) throw BoardError("FEN ends inside the en passant field");
    int ep = -1;
    if (epField[0] != '-') {
        // "e3" gives (3 - 1) * 8 + 4 = 20.
        if (epField.size() == 2 && epField[0] >= 'a' && epField[0] <= 'h' && epField[1] >= '1' && epField[1] <= '8')
            ep = (epField[1] - '1') * 8 + (epField[0] - 'a');
    }
    int newDraw = 0, fullMove = 1;
    if (!rest.empty()) {
        newDraw = fenCount(takeLast(rest), "half-move clock");
        if (!rest.empty()) fullMove = fenCount(rest, "full-move number");
    }

    // Positions the engine cannot play from are refused.
    int kings[2] = {0, 0};
    for (int s = 0; s < 64; s++) {
        int p = placement[s];
        if (p == W_KING) kings[COLOUR_WHITE]++;
        if (p == B_KING) kings[COLOUR_BLACK]++;
        if ((p == W_PAWN || p == B_PAWN) && (s < 8 || s > 55)) throw BoardError("FEN has a pawn on the first or last rank");
    }
    if (kings[0] != 1 || kings[1] != 1) throw BoardError("FEN needs exactly one king per side");
    if (newDraw < 0) throw BoardError("FEN half-move clock is negative");
    // moveCount will start at this number less one and must leave makeMove a slot below
    // MAX_GAME_PLY. A 0 is accepted and starts like 1.
    if (fullMove < 0 || fullMove - 1 >= MAX_GAME_PLY)
        throw BoardError("FEN full-move number leaves no room for the game: " + std::to_string(fullMove));
    if (ep != -1) {
        // The square a pawn has just skipped: empty, on the third or sixth rank, that pawn in
        // front of it and its starting square empty behind it.
        bool whiteToMove = newTurn == WHITE;
        bool rankFits = whiteToMove ? ep / 8 == 5 : ep / 8 == 2;
        // With White to move and ep = 43, the black pawn must stand on 35 and its starting square
        // 51 must be empty.
        int pawnSquare = whiteToMove ? ep - 8 : ep + 8;
        int startSquare = whiteToMove ? ep + 8 : ep - 8;
        bool sound = rankFits && placement[ep] == -1 && placement[startSquare] == -1 &&
                     placement[pawnSquare] == (whiteToMove ? B_PAWN : W_PAWN);
        if (!sound) throw BoardError("FEN en passant square " + epField + " does not follow a double pawn step");
    }
    // A castling right needs its king and rook at home.
    if (placement[4] != W_KING) newW = NO_CASTLING;
    // A missing rook costs its own side alone: without the rook on 7, BOTH_SIDES becomes
    // QUEEN_SIDE_ONLY. Such rights are dropped, and the FEN is still accepted.
    if (placement[7] != W_ROOK) newW = withoutSide(newW, KING_SIDE_ONLY);
    if (placement[0] != W_ROOK) newW = withoutSide(newW, QUEEN_SIDE_ONLY);
    if (placement[60] != B_KING) newB = NO_CASTLING;
    if (placement[63] != B_ROOK) newB = withoutSide(newB, KING_SIDE_ONLY);
    if (placement[56] != B_ROOK) newB = withoutSide(newB, QUEEN_SIDE_ONLY);

    // From here on the live position changes, and this copy is the way back.
    Snapshot before = snapshot();
    clearPosition();
    wCastle = newW;
    bCastle = newB;
    hashValue = hashValue2 = 0;
    pawnHash = pawnHash2 = 0;
    for (int s = 63; s >= 0; s--)
        if (placement[s] != -1) {
            setBoard(s, placement[s]);
            hashValue ^= pHash[s][placement[s]];
            hashValue2 ^= pHash2[s][placement[s]];
        }
    turn = newTurn;
    if (ep != -1) {
        // With White to move, it was a black pawn that skipped the square, hence passantB, as in
        // updateBoard.
        if (turn == WHITE) passantB = ep;
        else passantW = ep;
    }
    // Capped so that the value fits the 11 bits it gets in flagHistory.
    drawCount = std::min(newDraw, DRAW_CLOCK_MAX);
    moveCount = fullMove > 0 ? fullMove - 1 : 0;
    setupIndex = moveCount;
    hashValue ^= wCastleHash[wCastle] ^ bCastleHash[bCastle];
    hashValue2 ^= wCastleHash2[wCastle] ^ bCastleHash2[bCastle];
    if (turn == BLACK) {
        hashValue ^= bHashMove;
        hashValue2 ^= bHashMove2;
    }
    if (passantB != -1) {
        hashValue ^= passantHashB[passantB % 8];
        hashValue2 ^= passantHashB2[passantB % 8];
    }
    if (passantW != -1) {
        hashValue ^= passantHashW[passantW % 8];
        hashValue2 ^= passantHashW2[passantW % 8];
    }
    // The side that has just moved must not be in check, since its king could be captured at once.
    // With White to move, that is the black king.
    bool waitingSideInCheck = turn == WHITE ? isBlackAttacked(getPos(blackking)) : isWhiteAttacked(getPos(whiteking));
    if (waitingSideInCheck) {
        restore(before);
        throw BoardError("FEN leaves the side not to move in check");
    }
    if constexpr (CONSISTENCY_CHECKS) verifyConsistency("acceptFen", 0);
}
