#include "eval/Evaluation2.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "board/Board.h"
#include "board/Chess.h"
#include "board/Types.h"
#include "eval/NeuralEval.h"

namespace {

// Tuned weights that are not tables.
constexpr int TEMPO_BONUS = 10;
constexpr int tempoFor(int side) { return side == BLACK ? TEMPO_BONUS : -TEMPO_BONUS; }
constexpr int QUEEN_AT_HOME = 20;
constexpr int MINOR_ON_BACK_RANK = 20;
constexpr int CASTLED_BONUS = 40, BOTH_RIGHTS = 20, ONE_RIGHT = 10;
constexpr int DOUBLED_SECOND = 20, DOUBLED_FURTHER = 50, ISOLATED = 10, BACKWARD = 10, BACKWARD_OPEN = 4;
constexpr int PAWN_PUSH_MOBILITY = 2;
constexpr int KNIGHT_MOBILITY = 4, BISHOP_MOBILITY = 4, ROOK_MOBILITY = 1, QUEEN_MOBILITY = 1;
constexpr int QUEEN_TROPISM = 3;
constexpr int BISHOP_PAIR = 10;
constexpr int ROOK_SEVENTH = 35, ROOKS_SEVENTH = 60, QUEEN_SEVENTH = 100;
constexpr int ROOK_ABOVE_QUEEN = 25, ROOK_WITH_QUEEN = 12;
constexpr int OPEN_NEAR_KING = 40, HALF_OPEN_NEAR_KING = 20, OPEN_FILE = 20, HALF_OPEN_FILE = 10;
constexpr int BISHOP_TRAPPED = 150, ROOK_TRAPPED = 50;
constexpr int TWO_HUNG = 25, MORE_HUNG = 50;
constexpr int NO_PAWN_NEAR_KING = 25, ONLY_ENEMY_PAWN = 5, ONLY_OWN_PAWN = 8;
constexpr int KING_SAFETY_MATERIAL = 2500;  // above this non-king material kings hide, below they centralise
constexpr int TROPISM_MATERIAL = 1500;      // below this passed pawns race the enemy king
constexpr int KING_DEFENDED_ONLY = 0x81;    // attack byte: the own king alone


constexpr Bitboard NOT_A_FILE = ~0x0101010101010101ULL;
constexpr Bitboard NOT_H_FILE = ~0x8080808080808080ULL;

// The lowest square of a set (32 for none, as the board's getPos has it).
int firstSquare(Bitboard b) { return b != 0 ? std::countr_zero(b) : 32; }

// The squares looked at beside and in front of a pawn leave the board only for
// a pawn on its first or last rank (no set-up accepts one); such an index is
// refused, never read.
int onBoard(int sq) {
    if (sq < 0 || sq > 63) throw std::out_of_range("evaluation looked off the board at square " + std::to_string(sq));
    return sq;
}

// Records one attack: the byte becomes (byte + 1) OR flag in 8-bit arithmetic.
void mark(int8_t* map, int sq, int flag) {
    uint8_t byte = static_cast<uint8_t>(map[sq]);
    map[sq] = static_cast<int8_t>(static_cast<uint8_t>((byte + 1) | static_cast<uint8_t>(flag)));
}

bool carries(int8_t byte, int flag) { return (static_cast<uint8_t>(byte) & static_cast<uint8_t>(flag)) != 0; }

// The centre table is two nested squares: 1 on c3-f6 and 4 more on d4-e5. An attack set's sum
// over the table is so two population counts.
constexpr Bitboard CENTRE_RING = 0x00003C3C3C3C0000ULL;   // c3-f6
constexpr Bitboard CENTRE_CORE = 0x0000001818000000ULL;   // d4, e4, d5, e5
constexpr bool centreTableIsNested() {
    for (int sq = 0; sq < 64; sq++) {
        int nested = int((CENTRE_RING >> sq) & 1) + 4 * int((CENTRE_CORE >> sq) & 1);
        if (Evaluation2::centreArr[sq] != nested) return false;
    }
    return true;
}
static_assert(centreTableIsNested(), "the centre sums below read the table as two nested squares");
int centreSum(Bitboard attacks) { return std::popcount(attacks & CENTRE_RING) + 4 * std::popcount(attacks & CENTRE_CORE); }

// Byte i of entry b is bit i of b: one rank of a bitboard spread over the eight bytes of its
// squares in a map.
constexpr auto SPREAD = [] {
    std::array<uint64_t, 256> table{};
    for (int b = 0; b < 256; b++) {
        for (int i = 0; i < 8; i++) table[b] |= uint64_t((b >> i) & 1) << (8 * i);
    }
    return table;
}();
// Marks every square of an attack set: mark on each, two ranks (sixteen bytes) at a time where
// the compiler has byte vectors. Their bytes add modulo 256, as mark's 8-bit arithmetic does.
void markAll(int8_t* map, Bitboard attacks, int flag) {
#if defined(__GNUC__)
    if constexpr (std::endian::native == std::endian::little) {
        using Bytes = uint8_t __attribute__((vector_size(16)));
        if (attacks == 0) return;
        Bytes flags;
        std::memset(&flags, static_cast<uint8_t>(flag), sizeof flags);
        int first = std::countr_zero(attacks) & ~15;  // from the lowest pair of ranks attacked
        attacks >>= first;
        for (int8_t* ranks = map + first; attacks; ranks += 16, attacks >>= 16) {
            uint64_t spread[2] = {SPREAD[attacks & 0xFF], SPREAD[(attacks >> 8) & 0xFF]};
            Bytes ones, bytes;
            std::memcpy(&ones, spread, sizeof ones);
            std::memcpy(&bytes, ranks, sizeof bytes);
            bytes = (bytes + ones) | (-ones & flags);
            std::memcpy(ranks, &bytes, sizeof bytes);
        }
        return;
    }
#endif
    for (; attacks; attacks &= attacks - 1) mark(map, firstSquare(attacks), flag);
}

// Truncation towards zero of a double.
int T(double x) { return static_cast<int>(x); }

bool whitePawnOn(int sq) { return (Board::whitepawns & squareBit(sq)) != 0; }
bool blackPawnOn(int sq) { return (Board::blackpawns & squareBit(sq)) != 0; }

// Attackers cheaper than a piece of this kind: against them it is lost even
// when defended. A defended pawn is never lost this way.
int cheaperAttackers(int kind) {
    switch (kind) {
    case ROOK: return Evaluation2::PAWN_BIT | Evaluation2::MINOR_BIT;
    case KNIGHT:
    case BISHOP: return Evaluation2::PAWN_BIT;
    case QUEEN: return Evaluation2::PAWN_BIT | Evaluation2::MINOR_BIT | Evaluation2::ROOK_BIT;
    default: return 0;
    }
}

// A lone king's opponent cannot mate with these men alone.
bool cannotMate(Bitboard men, Bitboard king, Bitboard bishops, Bitboard knights, int count) {
    if (count <= 2 && (men & ~(king | bishops | knights)) == 0) return true;
    return count == 3 && (men & ~(king | knights)) == 0;
}

}  // namespace

// ---------------------------------------------------------------- driver

bool Evaluation2::boardsShared = false;

int Evaluation2::getEval(int side) {
    if (NeuralEval::isEnabled()) return NeuralEval::evaluate(side);
    TransTable& hash = evalTable();
    if (hash.hasEvalHash(Board::hashValue, Board::hashValue2)) return hash.getEvalValue(Board::hashValue);
    if (isDrawnMaterial()) return 0;
    // The board may have been worked out with the other side to move: its keys without the side.
    BoardEntry* board = nullptr;
    int key = 0, key2 = 0;
    if (boardsShared) {
        bool blackToMove = Board::turn == BLACK;
        key = Board::hashValue ^ (blackToMove ? Board::bHashMove : 0);
        key2 = Board::hashValue2 ^ (blackToMove ? Board::bHashMove2 : 0);
        board = &boardCache[static_cast<uint32_t>(key) % BOARD_CACHE_SIZE];
        if (board->key == key && board->key2 == key2) {
            int score = side * (board->shared + tempoFor(side) + (side == BLACK ? board->blackHung : board->whiteHung));
            hash.addEvalHash(Board::hashValue, Board::hashValue2, score);
            return score;
        }
    }

    resetTerms();
    setDevelopmentBonus();
    setPawnAttack();  // writes both attack maps afresh
    material = Board::value;
    Bitboard passed = setPawnStructure();
    setKings();
    setTrapPenalties();

    // Piece terms in a fixed order: each marks its attacks for the next.
    int white = getWKnightEval();
    knightEval = white + getBKnightEval();
    white = getWQueenEval();
    queenEval = white + getBQueenEval();
    white = getWBishopEval();
    bishopEval = white + getBBishopEval();
    white = getWRookEval();
    rookEval = white + getBRookEval();
    white = getWPassedScore3(passed);
    passScore = white + getBPassedScore3(passed);

    setSideToMove(side);
    int otherHung = board == nullptr ? 0 : side == BLACK ? whiteHungPieces() : blackHungPieces();
    setKingTerms();

    int shared = material + pawnScore + mobility + centre + develop + castle + trapped + wkingSafety + bkingSafety +
                 endKingSafety + passScore + bishopEval + knightEval + rookEval + queenEval;
    finalScore = side * (shared + tempo + hung);
    hash.addEvalHash(Board::hashValue, Board::hashValue2, finalScore);
    if (board != nullptr) {
        *board = {key, key2, shared, static_cast<int16_t>(side == BLACK ? otherHung : hung),
                  static_cast<int16_t>(side == BLACK ? hung : otherHung)};
    }
    return finalScore;
}

// A lone king against at most a minor piece, or against two knights, is a draw.
bool Evaluation2::isDrawnMaterial() {
    if (Board::wPieceNo == 1)
        return cannotMate(Board::blackpieces, Board::blackking, Board::blackbishops, Board::blackknights,
                          Board::bPieceNo);
    if (Board::bPieceNo == 1)
        return cannotMate(Board::whitepieces, Board::whiteking, Board::whitebishops, Board::whiteknights,
                          Board::wPieceNo);
    return false;
}

// Game phase from the material left; every accumulated term starts at zero.
void Evaluation2::resetTerms() {
    endGameCoefficient = std::min((8100 - Board::totalValue) / 5600.0, 1.0);
    tempo = noWhiteBishops = noBlackBishops = centre = mobility = develop = castle = trapped = 0;
    wkingSafety = bkingSafety = endKingSafety = 0;
}

// The side to move gains the tempo and pays for its own pieces en prise.
void Evaluation2::setSideToMove(int side) {
    tempo = tempoFor(side);
    hung = side == BLACK ? blackHungPieces() : whiteHungPieces();
}

// Kings hide while there is material and centralise in the endgame.
void Evaluation2::setKingTerms() {
    if (Board::totalValue > KING_SAFETY_MATERIAL) {
        wkingSafety = getKingSafetyWhite();
        bkingSafety = getKingSafetyBlack();
    } else {
        endKingSafety = kingVals[bKingPos] - kingVals[wKingPos];
    }
}

// ---------------------------------------------------------------- development and castling

void Evaluation2::setDevelopmentBonus() {
    // A queen kept at home while both sides may still castle.
    if (Board::wCastle > CASTLED && Board::bCastle > CASTLED) {
        if (Board::piece_in_square[3] == W_QUEEN) develop -= QUEEN_AT_HOME;
        if (Board::piece_in_square[59] == B_QUEEN) develop += QUEEN_AT_HOME;
    }
    // Having castled beats keeping both rights, which beats keeping one.
    switch (Board::wCastle) {
    case CASTLED: castle -= CASTLED_BONUS; break;
    case KING_SIDE_ONLY:
    case QUEEN_SIDE_ONLY: castle -= ONE_RIGHT; break;
    case BOTH_SIDES: castle -= BOTH_RIGHTS; break;
    default: break;
    }
    switch (Board::bCastle) {
    case CASTLED: castle += CASTLED_BONUS; break;
    case KING_SIDE_ONLY:
    case QUEEN_SIDE_ONLY: castle += ONE_RIGHT; break;
    case BOTH_SIDES: castle += BOTH_RIGHTS; break;
    default: break;
    }
}

// ---------------------------------------------------------------- pawns

namespace {
// The map as the pawns' marks leave an empty one: a square hit once holds 1 | PAWN_BIT, twice
// (1 | PAWN_BIT) + 1 | PAWN_BIT, so the count plus the flag wherever one hits it.
void setPawnMap(int8_t* map, Bitboard west, Bitboard east) {
    if constexpr (std::endian::native != std::endian::little) {
        for (int sq = 0; sq < 64; sq++) {
            int hits = int((west >> sq) & 1) + int((east >> sq) & 1);
            map[sq] = static_cast<int8_t>(hits == 0 ? 0 : hits | Evaluation2::PAWN_BIT);
        }
    } else {
        for (int rank = 0; rank < 8; rank++) {
            uint64_t both = SPREAD[(west >> (8 * rank)) & 0xFF] + SPREAD[(east >> (8 * rank)) & 0xFF];
            uint64_t any = SPREAD[((west | east) >> (8 * rank)) & 0xFF];
            uint64_t bytes = both + any * Evaluation2::PAWN_BIT;
            std::memcpy(map + 8 * rank, &bytes, 8);
        }
    }
}
}  // namespace

void Evaluation2::setPawnAttack() {
    // White captures towards the a-file, then towards the h-file.
    Bitboard west = (Board::whitepawns << 7) & NOT_H_FILE, east = (Board::whitepawns << 9) & NOT_A_FILE;
    centre -= centreSum(west) + centreSum(east);
    setPawnMap(WB, west, east);
    // Free squares in front of the white pawns.
    mobility -= PAWN_PUSH_MOBILITY * std::popcount((Board::whitepawns << 8) & ~Board::bitboard);

    // Black captures towards the a-file, then towards the h-file.
    west = (Board::blackpawns >> 9) & NOT_H_FILE;
    east = (Board::blackpawns >> 7) & NOT_A_FILE;
    centre += centreSum(west) + centreSum(east);
    setPawnMap(BB, west, east);
    mobility += PAWN_PUSH_MOBILITY * std::popcount((Board::blackpawns >> 8) & ~Board::bitboard);
}

// Everything that depends on the pawns alone, through the pawn hash.
// A zero check key would match every empty slot, so such a structure (every
// pawnless position set up from a FEN) is always computed and never stored.
Bitboard Evaluation2::setPawnStructure() {
    TransTable& table = pawnTable();
    const int key = Board::pawnHash, key2 = Board::pawnHash2;
    if (key2 != 0 && table.hasPawnHash(key, key2)) {
        bitToArrayWhitePawnFile(table.getWPawnFile(key));
        bitToArrayBlackPawnFile(table.getBPawnFile(key));
        pawnScore = table.getPawnValue(key);
        return table.getPawnPassed(key);
    }

    // Per file: the lowest white pawn's rank or 7, the highest black pawn's rank or 0.
    int wFiles = 0, bFiles = 0;
    for (int f = 0; f < 8; f++) {
        Bitboard white = Board::whitepawns & Global::fileMasks[f];
        Bitboard black = Board::blackpawns & Global::fileMasks[f];
        int wRank = white ? firstSquare(white) / 8 : 7;
        int bRank = black ? (63 - std::countl_zero(black)) / 8 : 0;
        wFiles |= wRank << (3 * f);
        bFiles |= bRank << (3 * f);
    }
    bitToArrayWhitePawnFile(wFiles);
    bitToArrayBlackPawnFile(bFiles);
    int white = getWPawnsScore2();
    pawnScore = white + getBPawnsScore2();
    Bitboard passed = getPassedPawnsBits();
    if (key2 != 0) table.addPawnHash(key, key2, pawnScore, wFiles, bFiles, passed);
    return passed;
}

void Evaluation2::bitToArrayWhitePawnFile(int packed) {
    for (int f = 0; f < 8; f++) wPawnFileVals[f] = static_cast<int8_t>((packed >> (3 * f)) & 7);
}

void Evaluation2::bitToArrayBlackPawnFile(int packed) {
    for (int f = 0; f < 8; f++) bPawnFileVals[f] = static_cast<int8_t>((packed >> (3 * f)) & 7);
}

int Evaluation2::getWPawnsScore2() {
    int s = 0;
    for (int f = 0; f < 8; f++) {
        bool isolated = (f == 0 || wPawnFileVals[f - 1] == 7) && (f == 7 || wPawnFileVals[f + 1] == 7);
        int met = 0;
        for (Bitboard b = Board::whitepawns & Global::fileMasks[f]; b; b &= b - 1) {
            int sq = firstSquare(b);
            s -= wPawnVals[sq];
            if (++met == 2) s += DOUBLED_SECOND;
            else if (met > 2) s += DOUBLED_FURTHER;
            if (isolated) {
                s += ISOLATED;
                continue;
            }
            if (isWhiteBackward(sq)) {
                s += BACKWARD;
                if (bPawnFileVals[f] == 0) s += BACKWARD_OPEN;
            }
        }
    }
    return s;
}

// A white pawn that no pawn defends, none attacks, that cannot safely advance
// and that no neighbour can come up beside.
bool Evaluation2::isWhiteBackward(int sq) {
    if (WB[sq] != 0 || BB[sq] != 0) return false;
    int front = onBoard(sq + 8);
    if (!whitePawnOn(front) && WB[front] >= BB[front]) return false;
    int f = sq % 8, r = sq / 8;
    if (r >= 3) {
        if (f > 0 && whitePawnOn(sq - 17) && !blackPawnOn(sq - 9) && WB[sq - 9] >= BB[sq - 9]) return false;
        if (f < 7 && whitePawnOn(sq - 15) && !blackPawnOn(sq - 7) && WB[sq - 7] >= BB[sq - 7]) return false;
    }
    return true;
}

int Evaluation2::getBPawnsScore2() {
    int s = 0;
    for (int f = 0; f < 8; f++) {
        bool isolated = (f == 0 || bPawnFileVals[f - 1] == 0) && (f == 7 || bPawnFileVals[f + 1] == 0);
        int met = 0;
        for (Bitboard b = Board::blackpawns & Global::fileMasks[f]; b; b &= b - 1) {
            int sq = firstSquare(b);
            s += bPawnVals[sq];
            if (++met == 2) s -= DOUBLED_SECOND;
            else if (met > 2) s -= DOUBLED_FURTHER;
            if (isolated) {
                s -= ISOLATED;
                continue;
            }
            if (isBlackBackward(sq)) {
                s -= BACKWARD;
                if (wPawnFileVals[f] == 7) s -= BACKWARD_OPEN;
            }
        }
    }
    return s;
}

bool Evaluation2::isBlackBackward(int sq) {
    if (BB[sq] != 0 || WB[sq] != 0) return false;
    int front = onBoard(sq - 8);
    if (!blackPawnOn(front) && BB[front] >= WB[front]) return false;
    int f = sq % 8, r = sq / 8;
    if (r <= 4) {
        if (f > 0 && blackPawnOn(sq + 15) && !whitePawnOn(sq + 7) && BB[sq + 7] >= WB[sq + 7]) return false;
        if (f < 7 && blackPawnOn(sq + 17) && !whitePawnOn(sq + 9) && BB[sq + 9] >= WB[sq + 9]) return false;
    }
    return true;
}

// Pawns with no enemy pawn ahead on their own or an adjacent file.
Bitboard Evaluation2::getPassedPawnsBits() {
    Bitboard passed = 0;
    for (Bitboard b = Board::whitepawns; b; b &= b - 1) {
        int sq = firstSquare(b), f = sq % 8, r = sq / 8;
        bool clear = true;
        for (int g = std::max(f - 1, 0); g <= std::min(f + 1, 7); g++) clear = clear && r >= bPawnFileVals[g];
        if (clear) passed |= squareBit(sq);
    }
    for (Bitboard b = Board::blackpawns; b; b &= b - 1) {
        int sq = firstSquare(b), f = sq % 8, r = sq / 8;
        bool clear = true;
        for (int g = std::max(f - 1, 0); g <= std::min(f + 1, 7); g++) clear = clear && wPawnFileVals[g] >= r;
        if (clear) passed |= squareBit(sq);
    }
    return passed;
}

int Evaluation2::getWPassedScore3(Bitboard passed) {
    const double egc = endGameCoefficient;
    const Bitboard passedWhite = passed & Board::whitepawns;
    int result = 0;
    for (Bitboard b = passedWhite; b; b &= b - 1) {
        int sq = firstSquare(b), f = sq % 8, r = sq / 8;
        // Rank bonus, growing towards the endgame.
        int s = -wPassedPawnBonus[r] - T(egc * (6 * r + 10));
        // Support from the neighbouring files.
        if (f > 0) {
            if (passedWhite & Global::fileMasks[f - 1]) s = T(s - (egc * 30 + 10));
            else if (whitePawnOn(onBoard(sq - 9)) || whitePawnOn(sq - 1)) s = T(s - (egc * 15 + 5));
        }
        if (f < 7) {
            if (passedWhite & Global::fileMasks[f + 1]) s = T(s - (egc * 30 + 10));
            else if (whitePawnOn(onBoard(sq - 7)) || whitePawnOn(sq + 1)) s = T(s - (egc * 15 + 5));
        }
        // A rook behind the pawn.
        if (Board::getMagicRookMoves(sq) & Global::minus8[sq] & Board::whiterooks) s = T(s + s * 0.2 * egc);
        // The stop square: blocked, contested, supported.
        int stop = onBoard(sq + 8);
        int blocker = Board::piece_in_square[stop];
        if (blocker >= 6) s = T(s * 0.6);
        else if (blocker >= 0) s = T(s * 0.8);
        if (BB[stop] != 0) s = T(s * 0.85);
        if (WB[stop] >= MINOR_BIT) s = T(s * 1.15);
        // The own king escorting it in the endgame.
        if (egc >= 0.99) {
            if (carries(WB[sq], KING_BIT)) s = s - wPassedPawnBonus[r] / 2;
            else if (carries(WB[stop], KING_BIT)) s = s - wPassedPawnBonus[r] / 2;
        }
        // The enemy king far from it with little material left.
        if (Board::totalValue < TROPISM_MATERIAL) {
            int d = std::max(std::abs(bKingPos % 8 - f), std::abs(bKingPos / 8 - r));
            s = s - d * wPawnEnemyKingTropism[sq];
        }
        // An own pawn ahead on the file blocks it.
        if (Global::plus8[sq] & Board::whitepawns) s = s / 3;
        result += s;
    }
    return result;
}

int Evaluation2::getBPassedScore3(Bitboard passed) {
    const double egc = endGameCoefficient;
    const Bitboard passedBlack = passed & Board::blackpawns;
    int result = 0;
    for (Bitboard b = passedBlack; b; b &= b - 1) {
        int sq = firstSquare(b), f = sq % 8, r = sq / 8;
        int s = bPassedPawnBonus[r] + T(egc * (52 - 6 * r));
        if (f > 0) {
            if (passedBlack & Global::fileMasks[f - 1]) s = T(s + (egc * 30 + 10));
            else if (blackPawnOn(onBoard(sq + 7)) || blackPawnOn(sq - 1)) s = T(s + (egc * 15 + 5));
        }
        if (f < 7) {
            if (passedBlack & Global::fileMasks[f + 1]) s = T(s + (egc * 30 + 10));
            else if (blackPawnOn(onBoard(sq + 9)) || blackPawnOn(sq + 1)) s = T(s + (egc * 15 + 5));
        }
        if (Board::getMagicRookMoves(sq) & Global::plus8[sq] & Board::blackrooks) s = T(s + s * 0.2 * egc);
        int stop = onBoard(sq - 8);
        int blocker = Board::piece_in_square[stop];
        if (blocker >= 0 && blocker < 6) s = T(s * 0.6);
        else if (blocker >= 6) s = T(s * 0.8);
        if (WB[stop] != 0) s = T(s * 0.85);
        if (BB[stop] >= MINOR_BIT) s = T(s * 1.15);
        if (egc >= 0.99) {
            if (carries(BB[sq], KING_BIT)) s = s + bPassedPawnBonus[r] / 2;
            else if (carries(BB[stop], KING_BIT)) s = s + bPassedPawnBonus[r] / 2;
        }
        if (Board::totalValue < TROPISM_MATERIAL) {
            int d = std::max(std::abs(wKingPos % 8 - f), std::abs(wKingPos / 8 - r));
            s = s + d * bPawnEnemyKingTropism[sq];
        }
        if (Global::minus8[sq] & Board::blackpawns) s = s / 3;
        result += s;
    }
    return result;
}

// ---------------------------------------------------------------- kings

// King squares, pawn-shield zones and the kings' attacks.
void Evaluation2::setKings() {
    wKingPos = firstSquare(Board::whiteking);
    bKingPos = firstSquare(Board::blackking);

    int kf = wKingPos % 8, kr = wKingPos / 8;
    int m = kf < 3 ? 0 : (kf > 4 ? 7 : kf);
    whiteKingZone = kr < 6 ? Global::wKingMask[m] << (8 * kr) : 0;
    kf = bKingPos % 8;
    kr = bKingPos / 8;
    m = kf < 3 ? 0 : (kf > 4 ? 7 : kf);
    blackKingZone = kr > 1 ? Global::bKingMask[m] >> (8 * (7 - kr)) : 0;

    markAll(WB, Board::getAttackBoard(wKingPos), KING_BIT);
    markAll(BB, Board::getAttackBoard(bKingPos), KING_BIT);
}

int Evaluation2::getKingSafetyWhite() {
    if (Board::wCastle > CASTLED && Board::bCastle > CASTLED) return 0;
    const int p = wKingPos, f = p % 8, r = p / 8;
    const double egc = endGameCoefficient;

    // Pawn shield.
    int a = 0;
    for (Bitboard b = Board::whitepawns & whiteKingZone; b; b &= b - 1)
        a -= whitePawnProtection[firstSquare(b) / 8];

    // Attacks on the squares around the king while the black queen is on.
    int c = 0;
    if (Board::blackqueen != 0 && egc <= 0.6) {
        int v = 0;
        if (r < 6) {
            v = BB[p + 16];
            if (f > 0) v |= BB[p + 15];
            if (f < 7) v |= BB[p + 17];
        }
        int n = 0;
        auto count = [&](int x, bool inFront) {
            if (BB[x] > 0) {
                v |= BB[x];
                n++;
                if (static_cast<uint8_t>(WB[x]) == KING_DEFENDED_ONLY) n++;
                if (inFront && (Board::blackpieces & squareBit(x))) n++;
            }
        };
        if (f > 0) count(p - 1, false);
        if (f > 0 && r > 0) count(p - 9, false);
        if (f < 7) count(p + 1, false);
        if (f < 7 && r > 0) count(p - 7, false);
        if (r > 0) count(p - 8, false);
        if (r < 7) {
            count(p + 8, true);
            if (f > 0) count(p + 7, true);
            if (f < 7) count(p + 9, true);
        }
        c = kingSafetyEval[TABLE[(v >> 3) & 31] + n + wKingAttackVal[p]];
    }

    // Pawns on the king's file and its neighbours.
    int lo = f == 0 ? 0 : (f == 7 ? 5 : f - 1);
    int b = 0;
    for (int g = lo; g < lo + 3; g++) {
        bool own = wPawnFileVals[g] != 7, enemy = bPawnFileVals[g] != 0;
        if (!own && !enemy) b += NO_PAWN_NEAR_KING;
        else if (!own) b += ONLY_ENEMY_PAWN;
        else if (!enemy) b += ONLY_OWN_PAWN;
    }
    return T((1 - egc) * (b + a)) + c;
}

int Evaluation2::getKingSafetyBlack() {
    if (Board::wCastle > CASTLED && Board::bCastle > CASTLED) return 0;
    const int p = bKingPos, f = p % 8, r = p / 8;
    const double egc = endGameCoefficient;

    int a = 0;
    for (Bitboard b = Board::blackpawns & blackKingZone; b; b &= b - 1)
        a += blackPawnProtection[firstSquare(b) / 8];

    int c = 0;
    if (Board::whitequeen != 0 && egc <= 0.6) {
        int v = 0;
        if (r > 1) {
            v = WB[p - 16];
            if (f > 0) v |= WB[p - 17];
            if (f < 7) v |= WB[p - 15];
        }
        int n = 0;
        auto count = [&](int x, bool inFront) {
            if (WB[x] > 0) {
                v |= WB[x];
                n++;
                if (static_cast<uint8_t>(BB[x]) == KING_DEFENDED_ONLY) n++;
                if (inFront && (Board::whitepieces & squareBit(x))) n++;
            }
        };
        if (f > 0) count(p - 1, false);
        if (f > 0 && r < 7) count(p + 7, false);
        if (f < 7) count(p + 1, false);
        if (f < 7 && r < 7) count(p + 9, false);
        if (r < 7) count(p + 8, false);
        if (r > 0) {
            count(p - 8, true);
            if (f > 0) count(p - 9, true);
            if (f < 7) count(p - 7, true);
        }
        c = -kingSafetyEval[TABLE[(v >> 3) & 31] + n + bKingAttackVal[p]];
    }

    int lo = f == 0 ? 0 : (f == 7 ? 5 : f - 1);
    int b = 0;
    for (int g = lo; g < lo + 3; g++) {
        bool own = bPawnFileVals[g] != 0, enemy = wPawnFileVals[g] != 7;
        if (!own && !enemy) b -= NO_PAWN_NEAR_KING;
        else if (!own) b -= ONLY_ENEMY_PAWN;
        else if (!enemy) b -= ONLY_OWN_PAWN;
    }
    return T((1 - egc) * (b + a)) + c;
}

// ---------------------------------------------------------------- trapped pieces

void Evaluation2::setTrapPenalties() {
    const int* board = Board::piece_in_square;
    // Bishops shut in behind enemy pawns.
    if (board[48] == W_BISHOP && board[41] == B_PAWN && board[50] == B_PAWN) trapped += BISHOP_TRAPPED;
    if (board[55] == W_BISHOP && board[46] == B_PAWN && board[53] == B_PAWN) trapped += BISHOP_TRAPPED;
    if (board[15] == B_BISHOP && board[22] == W_PAWN && board[13] == W_PAWN) trapped -= BISHOP_TRAPPED;
    if (board[8] == B_BISHOP && board[17] == W_PAWN && board[10] == W_PAWN) trapped -= BISHOP_TRAPPED;
    // Rooks shut in by their own uncastled king.
    if (Board::wCastle == NO_CASTLING) {
        if ((Board::whiterooks & Global::wRookTrap[0]) && (Board::whiteking & (squareBit(1) | squareBit(2) | squareBit(3))))
            trapped += ROOK_TRAPPED;
        if ((Board::whiterooks & Global::wRookTrap[1]) && (Board::whiteking & (squareBit(5) | squareBit(6)))) trapped += ROOK_TRAPPED;
    }
    if (Board::bCastle == NO_CASTLING) {
        if ((Board::blackrooks & Global::bRookTrap[0]) && (Board::blackking & (squareBit(57) | squareBit(58) | squareBit(59))))
            trapped -= ROOK_TRAPPED;
        if ((Board::blackrooks & Global::bRookTrap[1]) && (Board::blackking & (squareBit(61) | squareBit(62))))
            trapped -= ROOK_TRAPPED;
    }
}

// ---------------------------------------------------------------- pieces

namespace {
// The squares whose byte in a map carries the pawn flag, read square by square: until eight marks
// meet on one square the flag is exactly the pawns' attacks, past that the count runs into it.
Bitboard pawnFlagged(const int8_t* map) {
    Bitboard flagged = 0;
    for (int sq = 0; sq < 64; sq++) flagged |= Bitboard(carries(map[sq], Evaluation2::PAWN_BIT)) << sq;
    return flagged;
}
}  // namespace

int Evaluation2::getWKnightEval() {
    int term = 0, moves = 0;
    // Black's map holds its pawns and king alone so far: at most three marks a square, so its
    // pawn flag is the pawns' attack set.
    Bitboard guarded = ((Board::blackpawns >> 9) & NOT_H_FILE) | ((Board::blackpawns >> 7) & NOT_A_FILE);
    for (Bitboard b = Board::whiteknights; b; b &= b - 1) {
        int sq = firstSquare(b);
        if (sq < 8) develop += MINOR_ON_BACK_RANK;
        Bitboard attacks = Chess::KnightMoveBoard[sq];
        centre -= centreSum(attacks);
        moves += std::popcount(attacks & ~Board::whitepieces & ~guarded);
        markAll(WB, attacks, MINOR_BIT);
        term += -wKnightVals[sq] + Board::queenDist[sq][bKingPos];
    }
    mobility -= KNIGHT_MOBILITY * moves;
    return term;
}

int Evaluation2::getBKnightEval() {
    int term = 0, moves = 0;
    // White's map holds its pawns (two marks at most), king and knights: past four knights the
    // count may reach the flag.
    Bitboard guarded = std::popcount(Board::whiteknights) <= 4
                           ? ((Board::whitepawns << 7) & NOT_H_FILE) | ((Board::whitepawns << 9) & NOT_A_FILE)
                           : pawnFlagged(WB);
    for (Bitboard b = Board::blackknights; b; b &= b - 1) {
        int sq = firstSquare(b);
        if (sq >= 56) develop -= MINOR_ON_BACK_RANK;
        Bitboard attacks = Chess::KnightMoveBoard[sq];
        centre += centreSum(attacks);
        moves += std::popcount(attacks & ~Board::blackpieces & ~guarded);
        markAll(BB, attacks, MINOR_BIT);
        term += bKnightVals[sq] - Board::queenDist[sq][wKingPos];
    }
    mobility += KNIGHT_MOBILITY * moves;
    return term;
}

int Evaluation2::getWQueenEval() {
    int term = 0;
    for (Bitboard b = Board::whitequeen; b; b &= b - 1) {
        int sq = firstSquare(b);
        Bitboard attacks = Board::getMagicBishopMoves(sq) | Board::getMagicRookMoves(sq);
        centre -= centreSum(attacks);
        mobility -= QUEEN_MOBILITY * std::popcount(attacks & ~Board::whitepieces);
        markAll(WB, attacks, QUEEN_BIT);
        term += QUEEN_TROPISM * Board::queenDist[sq][bKingPos];
    }
    return term;
}

int Evaluation2::getBQueenEval() {
    int term = 0;
    for (Bitboard b = Board::blackqueen; b; b &= b - 1) {
        int sq = firstSquare(b);
        Bitboard attacks = Board::getMagicBishopMoves(sq) | Board::getMagicRookMoves(sq);
        centre += centreSum(attacks);
        mobility += QUEEN_MOBILITY * std::popcount(attacks & ~Board::blackpieces);
        markAll(BB, attacks, QUEEN_BIT);
        term -= QUEEN_TROPISM * Board::queenDist[sq][wKingPos];
    }
    return term;
}

int Evaluation2::getWBishopEval() {
    int term = 0;
    for (Bitboard b = Board::whitebishops; b; b &= b - 1) {
        int sq = firstSquare(b);
        noWhiteBishops++;
        if (sq < 8) develop += MINOR_ON_BACK_RANK;
        Bitboard attacks = Board::getMagicBishopMoves(sq);
        centre -= centreSum(attacks);
        mobility -= BISHOP_MOBILITY * std::popcount(attacks & ~Board::whitepieces);
        markAll(WB, attacks, MINOR_BIT);
        term += Board::queenDist[sq][bKingPos];
    }
    if (noWhiteBishops == 2) term -= BISHOP_PAIR;
    return term;
}

int Evaluation2::getBBishopEval() {
    int term = 0;
    for (Bitboard b = Board::blackbishops; b; b &= b - 1) {
        int sq = firstSquare(b);
        noBlackBishops++;
        if (sq >= 56) develop -= MINOR_ON_BACK_RANK;
        Bitboard attacks = Board::getMagicBishopMoves(sq);
        centre += centreSum(attacks);
        mobility += BISHOP_MOBILITY * std::popcount(attacks & ~Board::blackpieces);
        markAll(BB, attacks, MINOR_BIT);
        term -= Board::queenDist[sq][wKingPos];
    }
    if (noBlackBishops == 2) term += BISHOP_PAIR;
    return term;
}

int Evaluation2::getWRookEval() {
    int term = 0, prevFile = -1, prevRank = -1;
    const int kingFile = bKingPos % 8, kingRank = bKingPos / 8;
    for (Bitboard b = Board::whiterooks; b; b &= b - 1) {
        int sq = firstSquare(b), f = sq % 8, r = sq / 8;
        // The seventh rank with the enemy king on the eighth.
        if (kingRank == 7 && r == 6) {
            term -= ROOK_SEVENTH;
            if (prevRank == 6) term -= ROOKS_SEVENTH;
            if (Board::whitequeen & Global::rankMasks[6]) term -= QUEEN_SEVENTH;
        }
        // Files without an own pawn.
        if (wPawnFileVals[f] == 7) {
            bool nearKing = std::abs(f - kingFile) < 2;
            int halfOpen = nearKing ? HALF_OPEN_NEAR_KING : HALF_OPEN_FILE;
            int open = nearKing ? OPEN_NEAR_KING : OPEN_FILE;
            Bitboard queens = Board::whitequeen & Global::fileMasks[f];
            if (queens) term -= sq > firstSquare(queens) ? ROOK_ABOVE_QUEEN : ROOK_WITH_QUEEN;
            if (prevFile == f) term -= open;
            term -= bPawnFileVals[f] != 0 ? halfOpen : open;
        }
        Bitboard attacks = Board::getMagicRookMoves(sq);
        centre -= centreSum(attacks);
        mobility -= ROOK_MOBILITY * std::popcount(attacks & ~Board::whitepieces);
        markAll(WB, attacks, ROOK_BIT);
        term += Board::queenDist[sq][bKingPos];
        prevFile = f;
        prevRank = r;
    }
    return term;
}

int Evaluation2::getBRookEval() {
    int term = 0, prevFile = -1, prevRank = -1;
    const int kingFile = wKingPos % 8, kingRank = wKingPos / 8;
    for (Bitboard b = Board::blackrooks; b; b &= b - 1) {
        int sq = firstSquare(b), f = sq % 8, r = sq / 8;
        if (kingRank == 0 && r == 1) {
            term += ROOK_SEVENTH;
            if (prevRank == 1) term += ROOKS_SEVENTH;
            if (Board::blackqueen & Global::rankMasks[1]) term += QUEEN_SEVENTH;
        }
        if (bPawnFileVals[f] == 0) {
            bool nearKing = std::abs(f - kingFile) < 2;
            int halfOpen = nearKing ? HALF_OPEN_NEAR_KING : HALF_OPEN_FILE;
            int open = nearKing ? OPEN_NEAR_KING : OPEN_FILE;
            Bitboard queens = Board::blackqueen & Global::fileMasks[f];
            if (queens) term += sq < firstSquare(queens) ? ROOK_ABOVE_QUEEN : ROOK_WITH_QUEEN;
            if (prevFile == f) term += open;
            term += wPawnFileVals[f] != 7 ? halfOpen : open;
        }
        Bitboard attacks = Board::getMagicRookMoves(sq);
        centre += centreSum(attacks);
        mobility += ROOK_MOBILITY * std::popcount(attacks & ~Board::blackpieces);
        markAll(BB, attacks, ROOK_BIT);
        term -= Board::queenDist[sq][wKingPos];
        prevFile = f;
        prevRank = r;
    }
    return term;
}

// ---------------------------------------------------------------- hung pieces

// Two or more of the mover's men en prise: it can save only one.
int Evaluation2::blackHungPieces() {
    int count = 0;
    for (Bitboard b = Board::blackpieces & ~Board::blackking; b; b &= b - 1) {
        int sq = firstSquare(b);
        if (WB[sq] <= 0) continue;
        if (BB[sq] == 0) {
            count++;
            continue;
        }
        if (carries(WB[sq], cheaperAttackers(kindOf(Board::piece_in_square[sq])))) count++;
    }
    return count == 2 ? -TWO_HUNG : (count >= 3 ? -MORE_HUNG : 0);
}

int Evaluation2::whiteHungPieces() {
    int count = 0;
    for (Bitboard b = Board::whitepieces & ~Board::whiteking; b; b &= b - 1) {
        int sq = firstSquare(b);
        if (BB[sq] <= 0) continue;
        if (WB[sq] == 0) {
            count++;
            continue;
        }
        if (carries(BB[sq], cheaperAttackers(kindOf(Board::piece_in_square[sq])))) count++;
    }
    return count == 2 ? TWO_HUNG : (count >= 3 ? MORE_HUNG : 0);
}
