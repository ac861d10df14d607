#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "board/Board.h"
#include "board/Global.h"
#include "board/Legality.h"
#include "board/MoveList.h"
#include "board/PerThread.h"
#include "hash/TransTable.h"
#include "search/Score.h"
#include "search/SearchLimits.h"
#include "search/SearchListener.h"
#include "search/SearchOptions.h"
#include "search/SearchThreadState.h"
#include "search/Variation.h"

class Board;
namespace MoveGenerator {
struct QuietFilter;
}

// The search: process-wide tables and counters, the ordered move lists (the generators
// themselves are the board's, MoveGenerator.h) and move ordering, and the search object.
class Engine : public SearchThreadState {
public:
    // Room in every move list a generator writes (see MoveList.h).
    static constexpr int MOVE_LIST_SIZE = MoveGenerator::MOVE_LIST_SIZE;
    static constexpr int MAX_PLY = 100;                        // killer table plies
    static constexpr int TRIED = -200000;                      // marks a move already searched at a node
    static constexpr int LOWEST_THRESHOLD = -2147483647 - 1;   // getCaptures keeps every capture

    explicit Engine(Board* board);

    static Board* Tolvik;
    static std::unique_ptr<TransTable> HashTable;

    // ---- move ordering (its per-thread tables: SearchThreadState) ----
    // Stable ascending sort of moves[start..end-1] by moveOrder.
    static void sortNonCaps(int* moves, int end, int start);
    // The same sort by the ordering numbers order[start..end-1] kept beside the moves.
    static void sortByOrder(int* moves, int* order, int end, int start);
    // The killer is a quiet move side can play in the current position.
    static bool verifyKiller(int side, int move);
    // Marks the moves of tried[0..count-1] (8 entries) found in moves[start..end-1] with TRIED,
    // removing them from tried; returns how many are left. With order, their ordering numbers
    // become NEVER_PICKED.
    static int markPreviousMoves(int* moves, int end, int start, int* tried, int count, int* order = nullptr);
    static constexpr int NEVER_PICKED = std::numeric_limits<int>::min();

    // ---- move generation (lists of MOVE_LIST_SIZE entries) ----
    // Non-captures of side from index start, sorted ascending by ordering number; returns the end.
    static int getMoves(int side, int* moves, int start);
    // The same, each quiet move's history raised by its entries in the continuation rows given
    // (selective; a row is null when the move it follows is unknown).
    static int getMoves(int side, int* moves, int start, const int16_t* cont1, const int16_t* cont2);
    // The same moves unsorted, each one's ordering number beside it in moveOrder.
    static int generateQuiets(int side, int* moves, int start, const int16_t* cont1, const int16_t* cont2);
    // The same, only the quiet moves keep lets through (see MoveGenerator::QuietFilter).
    static int generateQuiets(int side, int* moves, int start, const int16_t* cont1, const int16_t* cont2,
                              const MoveGenerator::QuietFilter& keep);
    // Captures and promotions passing threshold from index 0, sorted as ints; returns the count.
    static int getCaptures(int side, int* moves, int threshold);
    // Every legal reply to the check on side's king from index 0; returns the count.
    static int getCheckEscapes(int side, int* moves);
    // The stored moves of the current position in slot index of the transposition table.
    static int getHashMoves(int index, int* moves);
    // The board's legality queries (Legality.h), under the names the search calls them by.
    static bool inCheck(int side) { return Legality::inCheck(side); }
    static int64_t legalMoveCount(int side) { return Legality::legalMoveCount(side); }
    static bool isLegal(int move) { return Legality::isLegal(move); }
    static int getPos(Bitboard bit) { return Board::getPos(bit); }
    static int getPos(int bit) { return std::countr_zero(static_cast<uint32_t>(bit)); }
    // The full pseudo-legal list of a node: evasions in check, else captures then quiet moves.
    static int getNodeMoves(int side, bool check, int* moves);

    // ---- table owners ----
    // Replaces the transposition table with an empty one of Global::HASHSIZE slots.
    static void resetHash();
    // Transposition slots per megabyte, for the Hash option and the window's menu.
    static constexpr int HASH_SLOTS_PER_MEGABYTE = 32768;
    // Makes the table anew at megabytes (Global::HASHSIZE follows). When that fails the old size
    // stays, its table emptied all the same, and the failure is passed on.
    static void setHashMegabytes(int megabytes);
    // Empties what a new game starts without: the transposition table and this thread's pawn and
    // evaluation caches, and in the selective mode this thread's history. The board's newGame calls it.
    static void clearTables();

    // ---- the search ----
    static constexpr int MATE = Score::MATE;    // a side mated at ply p scores p - MATE
    static constexpr int ROOT_DRAW = -25;       // a draw reached straight from the root
    static bool infinite;                       // the running search ends only by "stop" (or "ponderhit")
    // Set once the search must end; every search thread reads it, on a cache line of its own.
    alignas(64) static std::atomic<bool> stop;
    static TOLVIK_PER_THREAD int theSide;                         // side to move at the root
    static TOLVIK_PER_THREAD int thisDepth;                       // ply of the node being searched
    static constexpr int PLY_LIMIT = MAX_PLY - 1;   // deeper nodes are resolved by quiescence
    static TOLVIK_PER_THREAD int64_t nextTimeCheck;               // hashPrune value of the next poll
    static TOLVIK_PER_THREAD int64_t hashPrune;                   // nodes entered by Max
    static TOLVIK_PER_THREAD int64_t prune;                       // calls into quiescence, printed as "nodes"
    static TOLVIK_PER_THREAD int64_t nodes;                       // positions entered by Max and Quies alike
    // The "Selective Search" option: reductions, extra pruning, aspiration windows and a
    // soft/hard clock on top of the plain search. A process-wide setting, off by default.
    static bool selective;
    // Called at every poll of a running search; the window keeps painting through it.
    static void (*pollHook)();
    using SearchInput = ::SearchInput;
    // The owner of the console input, set by the command loop: polled by a running count and by
    // the listener of the loop's searches (wait: block until there is news). None in the window.
    static SearchInput (*input)(bool wait);
    static TOLVIK_PER_THREAD int selDepth;      // deepest ply this thread's search has entered
    static TOLVIK_PER_THREAD Variation variation;  // the lines this thread's search has found
    // Called after each iteration's info line: its depth, score (side to move's view), nodes,
    // best move and the milliseconds since the search began; the window shows the progress.
    static void (*progressHook)(int depth, int score, int64_t nodes, int move, int64_t elapsedMs);
    // 0 for the thread that runs the search and talks to the GUI, 1.. for its helpers.
    static TOLVIK_PER_THREAD int threadId;

    // Chooses a move within the limits, reports each iteration and the move to the listener,
    // plays the move on the board (recorded) and returns its coordinate text; "(none)" without a
    // legal move.
    std::string search(const SearchLimits& limits, SearchListener& listener);
    // The same within depth plies and time ms (softTime: the selective clock), reported as UCI
    // text on standard output through the window's hooks: for the window, the benchmark and tests.
    std::string search(bool infinite, int depth, int time, int softTime = 0);
    // A new search's state: its limits and listener, the clock, the counters and the tables' age.
    void prepareSearch(const SearchLimits& limits, SearchListener& listener);
    // "go infinite" and "go ponder" answer only after "stop" (or "ponderhit"), even when the
    // depth limit came first or there is nothing to search.
    void waitForTheGui();
    // The soft clock (selective) after iteration d: no new one.
    bool softClockEnds(int d, int64_t iterationStart, bool moveChanged, bool scoreFell, int64_t legalMoves,
                       int stable = 0) const;
    // The poll: false when the search must stop.
    bool timeLeft();
    // The move the search expected was played: the clock of its "go" line takes over.
    void ponderHit();
    // The best root lines of the last finished iteration, best first.
    struct RootLines {
        static constexpr int VARIATION_MAX = 64;  // moves kept of each line's variation
        int move[SearchOptions::MULTI_PV_MAX] = {};
        int score[SearchOptions::MULTI_PV_MAX] = {};
        int pv[SearchOptions::MULTI_PV_MAX][VARIATION_MAX];
        int pvLength[SearchOptions::MULTI_PV_MAX] = {};
        int count = 0;
        // Line i takes the variation the last root search found (row 0 of the table) when it
        // begins with the line's move; else the move alone.
        void keepVariation(int i);
    };
    // An iteration of several lines: each line searches the root moves the earlier ones left, and
    // one info line per line is printed, best first. bestMove is the first line's move.
    void searchLines(int* list, int n, int d, RootLines& lines, int& bestMove, int& bestScore);
    // One iteration at depth d: the root lines wanted, or one line in an aspiration window; reported.
    void searchIteration(int* list, int n, int d, RootLines& lines, int& bestMove, int& bestScore);
    // The reply expected after played, which the search has just played on the board.
    int expectedReply(int played, const RootLines& lines) const;
    // Reports an iteration's result to the listener, with seldepth, time, speed, table use and
    // the variation pv[0..length-1], continued from the table; line 0 carries no "multipv".
    void report(int depth, int line, int score, const int* pv, int length);
    // The same for move and the variation the last root search found for it.
    void report(int depth, int line, int score, int move);
    // Milliseconds since the search began.
    int64_t elapsed() const;
    // Milliseconds to spend on a move with left ms on the clock and inc ms added per move;
    // movesToGo (0: not given) moves until the clock is filled again share what is left.
    static int clockBudget(int left, int inc, int movesToGo = 0);
    // The selective clock: the time after which no new iteration starts, and the time a search
    // may take at most (within the safety rules of clockBudget).
    static int softBudget(int left, int inc, int movesToGo = 0);
    static int hardBudget(int left, int inc, int movesToGo = 0);
    // A stored move (from the transposition table) can be made by side in the current position.
    static bool fitsPosition(int side, int move);
    // The root list of the side to move (theSide), best-looking move last; clears the first killers.
    static int rootMoves(int* list);
    // Keeps the moves of list[0..n-1] that the limits' searchmoves name (all without any); returns the count.
    int restrictRoot(int* list, int n) const;
    // One iteration at depth d over the root list, the excluded moves left out, with root window
    // lower..upper (a move reaching upper ends it); the best move and its score carry over between
    // iterations (the first move searched sets them when bestMove is 0), and the list is left scored
    // for the next one. Returns the best score, a bound when it falls outside the window.
    static constexpr int NO_WINDOW_LOWER = Score::LOWEST;
    static constexpr int NO_WINDOW_UPPER = Score::HIGHEST;
    int searchRoot(int* list, int n, int d, int& bestMove, int& bestScore, const int* excluded = nullptr,
                   int excludedCount = 0, int lower = NO_WINDOW_LOWER, int upper = NO_WINDOW_UPPER);
    // This thread's history aged for a new search, its caches and history emptied at the wipe age.
    void newSearchTables();
    // Empties this thread's pawn and evaluation caches and its history.
    static void clearThreadTables();
    // A helper thread's part of a search: iterative deepening of the root it was given, to depth.
    void helperSearch(int depth, int id);
    // The score of a node, side to move, with window alpha..beta. It enters the ply (the node one
    // deeper than its parent's, unless internalSearch: the same node again, shallower); the caller
    // steps the ply back, which childScore does.
    int Max(int side, int depth, int alpha, int beta, bool noNullMove, bool extended, bool internalSearch);
    // The score, from side's view, of the move side has just made: the child searched with side's
    // window alpha..beta negated, and the ply stepped back. afterNull: the move was a null move.
    int childScore(int side, int depth, int alpha, int beta, bool afterNull, bool extended) {
        int score = -Max(-side, depth, -beta, -alpha, afterNull, extended, false);
        thisDepth--;
        return score;
    }
    int Quies(int side, int qdepth, int alpha, int beta);

    int ancient = 0;        // search age 0..7
    // ---- the running search, from its caller
    SearchLimits limits;
    SearchListener* listener = nullptr;
    bool pondering = false;  // no deadline until "ponderhit"
    int ponderTime = 0;      // ms "ponderhit" grants from the search's start; -1: none
    int linesWanted = 1;     // root lines searched per iteration (MultiPV, or the weaker mode's choice)
    bool guiEnded = false;   // the input said "stop" (or ended): the search answers at once
    int64_t mills1 = 0;     // start of the search, ms
    int64_t mills2 = 0;     // deadline, ms

    // Leaf counting of the legal move tree; Perft adds to perft.
    void Perft(int side, int depth);
    // Prints one "e2e4 N" line per legal move of the side to move.
    void Divide(int depth);
    // Set when the input said stop during Perft or Divide, which then end early; cleared by
    // Divide and by whoever starts a Perft that may be stopped.
    static bool countStop;

    int64_t perft = 0;
};

static_assert(Engine::MAX_PLY == SearchThreadState::HISTORY_PLIES && Engine::MOVE_LIST_SIZE == SearchThreadState::ORDER_SIZE,
              "the per-thread ordering tables are sized for the search's plies and move lists");
