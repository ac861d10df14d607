#pragma once

#include <bit>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/Chess.h"
#include "board/GameRecord.h"
#include "board/Global.h"
#include "board/PerThread.h"
#include "board/RepetitionTable.h"
#include "board/Types.h"

class Board;

// Told about every recorded game move, take-back and new game. The layer above (the window)
// overrides update; the board calls only this interface and knows nothing of who listens.
class BoardObserver {
public:
    virtual ~BoardObserver() = default;
    virtual void update(Board*) {}
};

// Raised for input the board model cannot accept (bad FEN, full history).
class BoardError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one chess position of the process. All position state is static;
// a Board object is a handle on it, owns a fresh game record and is the
// subject the window observes.
class Board {
public:
    // History stacks hold a long game plus the deepest search line on top.
    static constexpr int MAX_GAME_PLY = 1024;
    static constexpr int SEARCH_PLY_RESERVE = 1024;
    static constexpr int STACK_SIZE = MAX_GAME_PLY + SEARCH_PLY_RESERVE;
    // The fifty-move clock stops here: it is packed into 11 bits for take-backs, and every
    // count from 100 on means the same to the game.
    static constexpr int DRAW_CLOCK_MAX = 2047;

    // ---- position: every search thread plays on its own copy ----
    static TOLVIK_PER_THREAD int piece_in_square[64];
    static TOLVIK_PER_THREAD Bitboard bitboard, whitepieces, blackpieces;
    static TOLVIK_PER_THREAD Bitboard whitepawns, whiteknights, whitebishops, whiterooks, whitequeen, whiteking;
    static TOLVIK_PER_THREAD Bitboard blackpawns, blackknights, blackbishops, blackrooks, blackqueen, blackking;
    static TOLVIK_PER_THREAD Bitboard slidePieces, pawnsKings;
    static TOLVIK_PER_THREAD Bitboard Board90R, Board45L, Board45R;
    static TOLVIK_PER_THREAD int turn;
    static TOLVIK_PER_THREAD int wCastle, bCastle;
    static TOLVIK_PER_THREAD int passantW, passantB;
    static TOLVIK_PER_THREAD int drawCount, moveCount;
    static TOLVIK_PER_THREAD int value, totalValue;
    static TOLVIK_PER_THREAD int wPieceNo, bPieceNo;
    static TOLVIK_PER_THREAD int hashValue, hashValue2, pawnHash, pawnHash2;
    static TOLVIK_PER_THREAD int setupIndex;  // moveCount at which the current position was set up
    static TOLVIK_PER_THREAD int boardMoves[STACK_SIZE];
    static TOLVIK_PER_THREAD int hashHistory[STACK_SIZE], hashHistory2[STACK_SIZE], flagHistory[STACK_SIZE];
    // Points at this thread's own table (see useRepetitions).
    static TOLVIK_PER_THREAD RepetitionTable* repTable;
    // Readies the calling thread's copy of the position for use (a new board does it for its own
    // thread; a search thread does it once when it starts).
    static void enterThread();
    // This thread's repetition table emptied, or made a copy of another thread's (a search
    // thread starts from the keys of the game it searches).
    static void clearRepetitions();
    static void copyRepetitions(const RepetitionTable& from);
    // The game record of the newest board, made by recordMaker (none while no layer above set it).
    static std::unique_ptr<GameRecord> writer;
    // Set by the layer that keeps the game record; every board construction makes a fresh one.
    static std::unique_ptr<GameRecord> (*recordMaker)(Board* board);
    // Set by the layer that keeps tables for a game (the search's table, the evaluation's
    // caches): newGame calls it, so a new game starts on empty tables.
    static void (*newGameHook)();
    static const int init[64];

    // ---- keys ----
    static int pHash[64][12], pHash2[64][12];
    static int bHashMove, bHashMove2;
    static int wCastleHash[8], wCastleHash2[8], bCastleHash[8], bCastleHash2[8];
    static int passantHashW[8], passantHashW2[8], passantHashB[8], passantHashB2[8];

    // ---- geometry of the rotated boards and magic tables ----
    static int queenDist[64][64];
    static int R90Update[64], L45Update[64], R45Update[64];
    static const int Convert[64];
    static int L45Convert[64], R45Convert[64];
    static int ShiftRank[64], ShiftFile[64], ShiftL[64], ShiftR[64];
    static Bitboard rMask[64], bMask[64];
    static int rookShift[64], bishopShift[64];
    static Bitboard rMagics[64], bMagics[64];
    static Bitboard* rookTable[64];
    static Bitboard* bishopTable[64];
    static Chess* Position;

    // Every position field, for rollback of a rejected set-up and for tests.
    struct Snapshot {
        int piece_in_square[64];
        Bitboard pieces[12];
        Bitboard bitboard, whitepieces, blackpieces, slidePieces, pawnsKings;
        Bitboard Board90R, Board45L, Board45R;
        int turn, wCastle, bCastle, passantW, passantB, drawCount, moveCount, setupIndex;
        int value, totalValue, wPieceNo, bPieceNo;
        int hashValue, hashValue2, pawnHash, pawnHash2;
        bool operator==(const Snapshot&) const = default;
    };
    static Snapshot snapshot();
    static void restore(const Snapshot& s);

    // What a search thread takes of the game of the thread that starts it: the position and the
    // repetition keys of the game so far.
    struct Game {
        Snapshot position{};
        RepetitionTable repetitions;
    };
    // The calling thread's game, copied into game.
    static void copyGame(Game& game);
    // The calling thread takes up game: its position and a copy of its repetition keys.
    static void enterGame(const Game& game);

    // ---- consistency mode (debug builds with TOLVIK_CONSISTENCY) ----
#ifdef TOLVIK_CONSISTENCY
    static constexpr bool CONSISTENCY_CHECKS = true;
#else
    static constexpr bool CONSISTENCY_CHECKS = false;
#endif
    // The first field that disagrees with a recomputation from piece_in_square, named with
    // both values; empty when the position is consistent. Available in every build.
    static std::string consistencyFault();
    // Aborts with the fault on the error output; called after make, unmake and set-up when
    // CONSISTENCY_CHECKS is on, so a broken incremental update stops at the move that broke it.
    static void verifyConsistency(const char* after, int move);

    Board();
    ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // ---- moves (Board object) ----
    int makeMove(int move, bool record, bool repetition);
    void unMake(int move, bool record, bool repetition);
    void undoAll();
    void newGame();

    // ---- observers ----
    void addObserver(BoardObserver* o);
    void deleteObserver(BoardObserver* o);
    void notifyObservers();

    // ---- piece-level operations ----
    static void setBoard(int square, int piece);
    static void clearBoard(int square);
    static void updateBoard(int to, int from);

    static void switchTurn();
    static int getTurn() { return turn; }
    static int getCount() { return moveCount; }
    static int getDraw() { return drawCount; }
    static int getNumberOfPieces(int side) { return side == WHITE ? wPieceNo : bPieceNo; }
    static int getMinNumberOfPieces() { return wPieceNo < bPieceNo ? wPieceNo : bPieceNo; }
    static int getMaxNumberOfPieces() { return wPieceNo > bPieceNo ? wPieceNo : bPieceNo; }
    static int getTotalValue() { return totalValue; }
    static int getEval2(int side) { return value * side; }
    static int getPassantW() { return passantW; }
    static int getPassantB() { return passantB; }
    static int getHash() { return hashValue; }
    static int getHash2() { return hashValue2; }
    static int getPawnHash() { return pawnHash; }
    static bool whiteHasCastled() { return wCastle == CASTLED; }
    static bool blackHasCastled() { return bCastle == CASTLED; }
    static void setHash();
    static int generateHash();
    static int generateHash2();

    // Forwarders to the game record of the newest board; a failed read says why.
    static std::string callFileRead(const std::string& file);
    static void callFileWrite(const std::string& file);
    static void callWriter();

    // ---- position set-up ----
    static void acceptFen(const std::string& fen);

    // ---- slider attacks ----
    static Bitboard getMagicRookMoves(int s) {
        return rookTable[s][((bitboard & rMask[s]) * rMagics[s]) >> (64 - rookShift[s])];
    }
    static Bitboard getMagicBishopMoves(int s) {
        return bishopTable[s][((bitboard & bMask[s]) * bMagics[s]) >> (64 - bishopShift[s])];
    }
    static Bitboard getRookMoves(int s, int selector);
    static Bitboard getBishopMoves(int s, int selector);
    static void setRookMasks();
    static void setBishopMasks();
    static void setRookMagics();
    static void setBishopMagics();
    static void populateRookTables();
    static void populateBishopTables();

    // ---- attack queries ----
    static Bitboard getWhitePawns() { return whitepawns; }
    static Bitboard getWhiteKnights() { return whiteknights; }
    static Bitboard getWhiteBishops() { return whitebishops; }
    static Bitboard getWhiteRooks() { return whiterooks; }
    static Bitboard getWhiteQueen() { return whitequeen; }
    static Bitboard getWhiteKing() { return whiteking; }
    static Bitboard getBlackPawns() { return blackpawns; }
    static Bitboard getBlackKnights() { return blackknights; }
    static Bitboard getBlackBishops() { return blackbishops; }
    static Bitboard getBlackRooks() { return blackrooks; }
    static Bitboard getBlackQueen() { return blackqueen; }
    static Bitboard getBlackKing() { return blackking; }
    static Bitboard getWhitePieces() { return whitepieces; }
    static Bitboard getBlackPieces() { return blackpieces; }
    static Bitboard getAllPieces() { return bitboard; }
    static Bitboard getPawnsAndKings() { return pawnsKings; }
    static Bitboard getSliders() { return slidePieces; }
    static const int* getPiecesInSquare() { return piece_in_square; }
    // This thread's bitboard of one piece code (whitepawns for W_PAWN and so on).
    static Bitboard getPieceBoard(int piece);
    static Bitboard getKnightMoves(int s) { return Chess::KnightMoveBoard[s]; }
    static Bitboard getWPawnAttack(int s) { return Chess::WhitePawnAttackBoard[s]; }
    static Bitboard getBPawnAttack(int s) { return Chess::BlackPawnAttackBoard[s]; }
    static Bitboard getWPawnMoves(int s, int ep);
    static Bitboard getBPawnMoves(int s, int ep);
    static Bitboard getAttackBoard(int s);
    static Bitboard getAttack2(int s);
    static Bitboard getMovesTo(int s);
    static bool isWhiteAttacked(int s);
    static bool isBlackAttacked(int s);
    static Bitboard getWKingCastle(int k);
    static Bitboard getBKingCastle(int k);
    static int getDistance(int a, int b) { return queenDist[a][b]; }
    static int getQueenDistance(int a, int b);
    static void initQueenDist();

    // The square of a one-square bitboard (the lowest square of any other non-empty one); an
    // empty one gives 32, as the table scan this replaced did.
    static int getPos(Bitboard bit) { return bit != 0 ? std::countr_zero(bit) : 32; }

private:
    static void clearPosition();
    static void toggleRotated(int square);
    static void initRotatedTables();

    std::vector<BoardObserver*> observers;
    std::mutex observerLock;
};
