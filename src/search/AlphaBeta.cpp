// The tree search below the root: fail-soft negamax alpha-beta with the transposition table,
// extensions, pruning and one loop over the staged move picker. Max takes a node through its
// numbered steps; NodeSearch holds what one node's move loop has found so far.

#include <algorithm>
#include <cstdlib>
#include <array>
#include <cmath>
#include <cstdint>
#include <bit>
#include <optional>

#include "board/Board.h"
#include "board/Chess.h"
#include "board/Global.h"
#include "board/Legality.h"
#include "board/MoveFunctions.h"
#include "board/MoveGenerator.h"
#include "board/Types.h"
#include "eval/Evaluation2.h"
#include "eval/SEE.h"
#include "search/Bound.h"
#include "search/Engine.h"
#include "search/MovePicker.h"
#include "search/Prefetch.h"
#include "search/Score.h"
#include "search/SearchTuning.h"

namespace {

using namespace SearchTuning;

constexpr int MATE_KILLER = Score::MATE_BOUND;   // a quiet cut-off this high is a mate killer
constexpr Bitboard PUSH_RANKS = 0x00FF00000000FF00ULL;  // the seventh rank of either side (ranks 2 and 7)

// Late-move reductions in plies by depth and move number, made once.
const auto LMR_REDUCTION = [] {
    std::array<std::array<int, LMR_TABLE>, LMR_TABLE> table{};
    for (int d = 1; d < LMR_TABLE; d++) {
        for (int m = 1; m < LMR_TABLE; m++) table[d][m] = static_cast<int>(LMR_BASE + std::log(d) * std::log(m) / LMR_DIVISOR);
    }
    return table;
}();

// Per ply (selective): the node is in check from a move that loses material, and so is not
// searched deeper for it. Written by the parent before each move it searches.
TOLVIK_PER_THREAD bool losingCheck[Engine::MAX_PLY + 1];

// Per ply (selective): whether the side to move there is in check, as the parent found when it
// made the move: 0 not known, 1 not in check, 2 in check. Set by the parent around its child's
// searches; the first of them reads and forgets it.
TOLVIK_PER_THREAD int8_t knownCheck[Engine::MAX_PLY + 1];

// Per ply (selective): the stored move left out while the node is searched again to see whether
// that move is singular; 0 outside such a search. The search stores nothing for the node then.
TOLVIK_PER_THREAD int excludedMove[Engine::MAX_PLY + 1];

// The move left out at the current ply; none past the per-ply tables, where no node searches.
int excludedHere() {
    int ply = Engine::thisDepth;
    return ply >= 0 && ply <= Engine::MAX_PLY ? excludedMove[ply] : 0;
}

// Side has just made move: what the opponent's cheapest capture on its square wins beyond what
// the move took, by exchange, in exchange units (0 when nothing can take it or it breaks even).
int exchangeLoss(int side, int move) {
    int to = MoveFunctions::getTo(move);
    bool white = side != WHITE;  // the opponent
    Bitboard rooks = white ? Board::whiterooks | Board::whitequeen : Board::blackrooks | Board::blackqueen;
    Bitboard bishops = white ? Board::whitebishops | Board::whitequeen : Board::blackbishops | Board::blackqueen;
    Bitboard attackers = (Board::getMagicRookMoves(to) & rooks) | (Board::getMagicBishopMoves(to) & bishops) |
                         (Chess::KnightMoveBoard[to] & (white ? Board::whiteknights : Board::blackknights)) |
                         (Chess::KingMoveBoard[to] & (white ? Board::whiteking : Board::blackking)) |
                         (white ? Chess::BlackPawnAttackBoard[to] & Board::whitepawns
                                : Chess::WhitePawnAttackBoard[to] & Board::blackpawns);
    if (attackers == 0) return 0;
    int from = -1, cheapest = 0;
    for (; attackers; attackers &= attackers - 1) {
        int sq = std::countr_zero(attackers);
        int value = Global::SEEvalues[Board::piece_in_square[sq]];
        if (from < 0 || value < cheapest) {
            from = sq;
            cheapest = value;
        }
    }
    int captured = MoveFunctions::getCapture(move);
    int taken = MoveFunctions::moveType(move) == EN_PASSANT ? Global::SEEvalues[W_PAWN]
                : captured == NO_PIECE                       ? 0
                                                             : Global::SEEvalues[captured];
    return std::max(SEE::getSEE(-side, to, from, -1) - taken, 0);
}

inline bool losesMaterial(int side, int move) { return exchangeLoss(side, move) > 0; }

// Side has a piece besides king and pawns: it can pass the move without harm, so zugzwang is unlikely.
inline bool hasPieces(int side) {
    return ((side == WHITE ? Board::whitepieces : Board::blackpieces) & ~Board::pawnsKings) != 0;
}

// Quiet moves tried at a node of this depth before late-move pruning skips the rest; half as
// many when the position is not improving.
// Halved by a shift: the count is never negative, and a divide by a variable is slow.
constexpr int lmpCount(int depth, bool improving) {
    int count = LMP_BASE + depth * depth;
    return improving ? count : count >> 1;
}

// A score far enough from the mates for a margin to be added to it.
constexpr bool ordinary(int score) { return score < Score::MATE_BOUND && score > -Score::MATE_BOUND; }

// Neither a capture nor a promotion: the moves the history orders.
inline bool quietMove(int move) {
    int type = MoveFunctions::moveType(move);
    return MoveFunctions::getCapture(move) == NO_PIECE && type != EN_PASSANT && !isPromotion(type);
}

// A move that takes a piece (en passant too): the moves the capture history orders.
inline bool capture(int move) { return MoveFunctions::getCapture(move) != NO_PIECE || MoveFunctions::isEnPassant(move); }

// One history entry moved by bonus and pulled towards zero in proportion to its size.
inline void addHistory(int (*hist)[64], int move, int bonus) {
    int& h = hist[MoveFunctions::getFrom(move)][MoveFunctions::getTo(move)];
    h += bonus - h * std::abs(bonus) / HISTORY_MAX;
}

// The same for a continuation entry, the move's in the row of the move before it (none: null).
inline void addContinuation(int16_t* row, int move, int bonus) {
    if (row == nullptr) return;
    int16_t& entry = row[Engine::contKey(move)];
    int h = entry;
    entry = static_cast<int16_t>(h + bonus - h * std::abs(bonus) / HISTORY_MAX);
}

// The cut-off a table entry allows at this node, if any, in value.
bool tableCutoff(const TransTable::Probe& entry, int depth, int alpha, int beta, bool internalSearch, int& value) {
    value = entry.value();
    if (entry.type() == TERMINAL) {
        value += Engine::thisDepth;
        return true;
    }
    if (internalSearch || depth > entry.depth()) return false;
    switch (entry.type()) {
    case LOWER: return value >= beta;
    case EXACT: Engine::hashPrune++; return true;
    case UPPER: return alpha >= value;
    default: return false;
    }
}

// One node's move loop: its window, the conditions its moves are searched under, and the best
// found so far.
struct NodeSearch final : MovePicker::QuietScreen {
    Engine& engine;
    TransTable& table;
    int index;
    int side, depth, alpha, beta;
    bool pvNode;
    bool check;                     // in check, so the depth was raised by one
    int (*hist)[64];                // the history of side's moves
    int16_t* cont1 = nullptr;       // continuation rows of the moves one and two plies back
    int16_t* cont2 = nullptr;       // (selective; null when unknown)
    int margin = 0;                 // futility margin at the frontier, 0 for none
    int threat = 0;                 // the null move found a mate threat
    bool lateMovePruning = false;
    int singularMove = 0;           // the stored move, alone in holding the stored score (selective)
    int eval = Engine::NO_EVAL;     // static evaluation (selective, not in check)
    bool improving = false;         // eval above the one two plies up (selective)
    int best = Score::LOWEST, bestMove = 0;
    int bound = UPPER;
    bool legal = false;
    int pruned = 0;    // moves counted but not searched, by futility
    int searched = 0;  // legal moves met so far
    int quiets = 0;    // of them, from the quiet stage
    int quietsTried[QUIETS_REMEMBERED];  // quiet moves searched without a cut-off (selective)
    int quietsTriedCount = 0;
    bool safeCheck = false;  // the move being searched gives check, and (selective) loses no material
    bool givesCheck = false;  // the move being searched gives check (selective only: known)
    int capturesTried[CAPTURES_REMEMBERED];  // captures searched without a cut-off (selective)
    int capturesTriedCount = 0;
    std::optional<Legality::CheckSquares> checkSquares;  // made at the first quiet move it tests
    MoveGenerator::QuietFilter quietKeep;  // the quiet moves that may still be searched
    MovePicker* picker = nullptr;   // the node's moves

    NodeSearch(Engine& engine, TransTable& table, int index, int side, int depth, int alpha, int beta, bool check)
        : engine(engine), table(table), index(index), side(side), depth(depth), alpha(alpha), beta(beta),
          pvNode(int64_t(beta) - alpha > 1), check(check), hist(side == WHITE ? Engine::Hist2 : Engine::Hist) {}

    void store(int move, int value, int type, int nullFail) const {
        if (excludedHere() != 0) return;
        // Selective: a result without a move keeps the move stored for the position before.
        if (move == 0 && Engine::selective) move = table.probe(index, Board::hashValue2).move;
        table.addHash(index, Board::hashValue, Board::hashValue2, move, value, depth, type, nullFail, engine.ancient);
    }

    void evaluate();
    void continuations();
    bool nullMoveCutoff(int& value);
    bool probCut(int& value);
    int storedMoves(int* stored, bool noNullMove);
    bool singular(const TransTable::Probe& entry, bool extended, int& value);
    bool tryMove(int move, MovePicker::Stage stage);
    bool pawnPush(int move) const;
    // Late in the game and out of check, a pawn reaching PUSH_RANKS is searched a ply deeper.
    bool pushesExtended() const { return Board::getTotalValue() < PAWN_PUSH_MATERIAL && !check; }
    bool skipped(int move, MovePicker::Stage stage, bool push);
    bool prunedQuiet(int move);
    const MoveGenerator::QuietFilter* quietFilter() override;
    // Late-move pruning or futility skips the quiet move of this number (pruning allowed).
    bool quietsPrunedFrom(int quietIndex) const {
        return quietIndex >= lmpCount(depth, improving) || eval + FUTILITY_PER_PLY * depth <= alpha;
    }
    bool hangs(int move, bool quiet, bool push, bool givesCheck) const;
    bool prunable(int move, MovePicker::Stage stage, bool push, int quietIndex) const;
    bool doneUnmade(int move, MovePicker::Stage stage);
    void countFutile(int move);
    bool futile(int move, bool push);
    int searchMove(int move, int reps, bool quiet, bool push);
    bool takeScore(int move, int score, bool quiet);
    void rewardQuiet(int move);
    void rewardCapture(int move);
    int result() const;
};

// The static evaluation of the node, stored for its ply; improving unless it is known to be
// below the one two plies up (the same side to move).
void NodeSearch::evaluate() {
    int ply = Engine::thisDepth;
    eval = check ? Engine::NO_EVAL : Evaluation2::getEval(side);
    Engine::staticEval[ply] = eval;
    int before = ply >= 3 ? Engine::staticEval[ply - 2] : Engine::NO_EVAL;
    improving = !check && (before == Engine::NO_EVAL || eval > before);
}

// The continuation rows of this node: the moves one and two plies up the line, when they are
// known moves (not the null move, not above the root).
void NodeSearch::continuations() {
    int ply = Engine::thisDepth;
    int before = ply >= 1 ? Engine::plyKey[ply - 1] : Engine::NO_KEY;
    int earlier = ply >= 2 ? Engine::plyKey[ply - 2] : Engine::NO_KEY;
    cont1 = before == Engine::NO_KEY ? nullptr : Engine::contHist[before];
    cont2 = earlier == Engine::NO_KEY ? nullptr : Engine::contHist[earlier];
}

// The null move: passing the move still holds beta. Not without pieces, where zugzwang rules.
bool NodeSearch::nullMoveCutoff(int& value) {
    Board::switchTurn();
    bool deep = depth > NULL_MOVE_DEEP && Board::getMaxNumberOfPieces() > NULL_MOVE_PIECES;
    int reduced = depth - (deep ? NULL_MOVE_DEEP_REDUCTION : NULL_MOVE_REDUCTION);
    if (Engine::selective) Engine::plyKey[Engine::thisDepth] = Engine::NO_KEY;
    value = engine.childScore(side, reduced, beta - 1, beta, true, false);
    Board::switchTurn();
    if (value >= beta) {
        if (!Engine::stop) store(0, value, LOWER, 0);
        return true;
    }
    if (value <= MATE_THREAT) threat = 1;
    return false;
}

// ProbCut (selective): a capture that wins enough by exchange to lift the static evaluation past
// beta by a margin, and that holds that raised bound in quiescence and then in a search a few
// plies shallower, is taken as proof that the full search would cut off too.
bool NodeSearch::probCut(int& value) {
    int raised = beta + PROBCUT_MARGIN;
    int gap = static_cast<int>((int64_t(raised) - eval) / SEE::CENTIPAWNS_PER_UNIT);
    int moves[Engine::MOVE_LIST_SIZE];
    int n = Engine::getCaptures(side, moves, std::max(gap, 0));
    int ply = Engine::thisDepth;
    for (int i = n - 1; i >= 0; i--) {
        int move = moves[i];
        int reps = Engine::Tolvik->makeMove(move, false, true);
        prefetchPosition();
        if (reps == 2 || Engine::inCheck(side)) {
            Engine::Tolvik->unMake(move, false, true);
            continue;
        }
        Engine::variation.clear(ply + 1);
        losingCheck[ply + 1] = false;
        Engine::plyKey[ply] = static_cast<int16_t>(Engine::contKey(move));
        Engine::thisDepth++;
        int score = -engine.Quies(-side, 0, -raised, -raised + 1);
        Engine::thisDepth--;
        if (score >= raised) score = engine.childScore(side, depth - PROBCUT_REDUCTION, raised - 1, raised, false, false);
        Engine::Tolvik->unMake(move, false, true);
        if (Engine::stop) return false;
        if (score >= raised) {
            table.addHash(index, Board::hashValue, Board::hashValue2, move, score, depth - PROBCUT_REDUCTION + 1, LOWER, 0,
                          engine.ancient);
            value = score;
            return true;
        }
    }
    return false;
}

// The table's moves for this node, found again by an internal search (the same node, shallower)
// when there are none; returns their count.
int NodeSearch::storedMoves(int* stored, bool noNullMove) {
    int n = Engine::getHashMoves(index, stored);
    if (n > 0 || depth <= INTERNAL_SEARCH_DEPTH || noNullMove || check) return n;
    engine.Max(side, depth - INTERNAL_SEARCH_REDUCTION, alpha, beta, true, false, true);
    TransTable::Probe found = table.probe(index, Board::hashValue2);
    if (found.move != 0) {
        stored[n++] = found.move;
    } else if (found.offset == 0) {
        TransTable::Probe second = table.probeAt(index, 4, Board::hashValue2);
        if (second.move != 0) stored[n++] = second.move;
    }
    return n;
}

// Singular extension (selective): when the stored move's lower bound is deep enough, the node is
// searched again at half depth without it, against a bound a little below the stored score. If
// nothing else comes near, the stored move is singular and is searched a ply deeper. If even
// without it the node holds a bound at or above beta, several moves cut and the node returns
// that bound (multi-cut); true then, the bound in value.
bool NodeSearch::singular(const TransTable::Probe& entry, bool extended, int& value) {
    int ply = Engine::thisDepth;
    int stored = entry.value();
    // Nodes at the ply limit and beyond never get here: quiescence resolves them.
    if (depth < SINGULAR_DEPTH || ply >= Engine::PLY_LIMIT || check || excludedMove[ply] != 0 || entry.move == 0 ||
        !ordinary(stored) || (entry.type() != LOWER && entry.type() != EXACT) || entry.depth() < depth - SINGULAR_TABLE_DEPTH)
        return false;
    int bound = stored - SINGULAR_MARGIN_PER_PLY * depth;
    {
        // Forgotten however the search ends (a line too long for the stacks throws).
        struct Forget {
            int& excluded;
            ~Forget() { excluded = 0; }
        } forget{excludedMove[ply]};
        excludedMove[ply] = entry.move;
        value = engine.Max(side, (depth - 1) / 2, bound - 1, bound, true, extended, true);
    }
    Engine::variation.clear(ply);
    if (Engine::stop) return false;
    if (value < bound) singularMove = entry.move;
    else if (bound >= beta) {
        value = bound;
        return true;
    }
    return false;
}

// A pawn reaching the seventh (or second) rank late in the game is searched a ply deeper.
bool NodeSearch::pawnPush(int move) const {
    return pushesExtended() && kindOf(MoveFunctions::getPiece(move)) == PAWN && ((PUSH_RANKS >> MoveFunctions::getTo(move)) & 1);
}

// Futility: a frontier move (made) that cannot reach alpha is counted but not searched; its
// material stands in for its score.
bool NodeSearch::futile(int move, bool push) {
    if (margin == 0 || push || (Engine::selective ? givesCheck : Engine::inCheck(-side)) ||
        alpha < Board::getEval2(side) + margin)
        return false;
    countFutile(move);
    return true;
}

// A futile move counts as searched with its material as the score.
void NodeSearch::countFutile(int move) {
    pruned++;
    int eval = Board::getEval2(side);
    if (bestMove == 0 || best < eval) {
        best = eval;
        bestMove = move;
    }
}

// Pruning near the horizon (selective), off the principal variation, once a line that escapes
// mate is known, for moves that give no check (or give one that loses material): quiet moves
// past the first few (late-move pruning) or that cannot lift the static evaluation to alpha
// (futility), and captures that lose too much (exchange pruning).
bool NodeSearch::skipped(int move, MovePicker::Stage stage, bool push) {
    bool quiet = stage == MovePicker::QUIET_MOVES;
    int quietIndex = quiet ? quiets++ : 0;
    return prunable(move, stage, push, quietIndex) && !safeCheck;
}

// The pruning above for a move that may give check: true when only a check would keep it.
bool NodeSearch::prunable(int move, MovePicker::Stage stage, bool push, int quietIndex) const {
    if (!lateMovePruning || push || best <= -Score::MATE_BOUND) return false;
    bool quiet = stage == MovePicker::QUIET_MOVES;
    bool late = quiet && quietsPrunedFrom(quietIndex);
    int exchange = (MoveFunctions::getValue(move) - MovePicker::KILLER_ORDER) * SEE::CENTIPAWNS_PER_UNIT;
    bool losing = stage == MovePicker::LOSING_CAPTURES && exchange < -SEE_CAPTURE_MARGIN * depth * depth;
    return late || losing;
}

// A quiet move that late-move pruning or futility would skip whatever its place, and that cannot
// give check: dropped before any legality test. A move has been searched by then, so the node has
// a legal one; and the counts the dropped move no longer adds to are read only by the reductions
// of quiet moves, which the quiet moves still searched here (pushes and checks) never get.
// Once that holds it holds for every later quiet move (the counts and best only grow, and alpha
// moves only with a cut-off off the principal variation), so the picker drops the rest of them
// at once, before it orders them.
bool NodeSearch::prunedQuiet(int move) {
    if (!lateMovePruning || best <= -Score::MATE_BOUND) return false;
    if (!quietsPrunedFrom(quiets)) return false;
    if (!checkSquares) {
        checkSquares.emplace(side);
        picker->keepQuiets([this](int later) { return pawnPush(later) || checkSquares->mayCheck(later); });
    }
    if (pawnPush(move)) return false;
    return !checkSquares->mayCheck(move);
}

// When that already holds as the quiet stage starts (futility: the static evaluation is too far
// below alpha), only the quiet moves it keeps are generated: those landing where their kind
// gives check, every move of a piece that may uncover one, castling and the pushes. The picker
// hands them out in the order it would have handed them out of the whole list.
const MoveGenerator::QuietFilter* NodeSearch::quietFilter() {
    if (!lateMovePruning || best <= -Score::MATE_BOUND || !quietsPrunedFrom(quiets)) return nullptr;
    checkSquares.emplace(side);
    for (int kind = 0; kind < KINDS; kind++) quietKeep.to[kind] = checkSquares->direct[kind];
    if (pushesExtended()) quietKeep.to[PAWN] |= PUSH_RANKS;
    quietKeep.anyFrom = checkSquares->discoverers;
    return &quietKeep;
}

// The pruning above, and futility of a quiet move at the frontier (its material cannot change),
// decided before the move is made where the board tells the move's legality and check without
// making it: such a move costs no make and unmake. Stored moves, which a key collision may have
// brought, are always made. True when the move is done with (pruned, or illegal).
bool NodeSearch::doneUnmade(int move, MovePicker::Stage stage) {
    if (stage == MovePicker::HASH_MOVES) return false;
    bool quiet = stage == MovePicker::QUIET_MOVES;
    bool push = pawnPush(move);
    bool skip = (quiet || stage == MovePicker::LOSING_CAPTURES) && prunable(move, stage, push, quiets);
    bool futileQuiet = margin != 0 && !push && quietMove(move);
    if (!skip && !futileQuiet) return false;
    Legality::Preview found;
    if (!Legality::preview(side, move, found) || (found.legal && found.check)) return false;
    if (!found.legal) return true;
    searched++;
    if (quiet) quiets++;
    legal = true;
    if (!skip) countFutile(move);
    return true;
}

// Exchange pruning of quiet moves (selective), near the horizon and off the principal variation
// like late-move pruning: a quiet move that gives no check and leaves the moved piece to a
// capture that wins more than a margin growing with depth.
bool NodeSearch::hangs(int move, bool quiet, bool push, bool givesCheck) const {
    if (!lateMovePruning || !quiet || push || givesCheck || best <= -Score::MATE_BOUND) return false;
    // A capture there wins at most the piece itself: when that is within the margin (a pawn from
    // depth 2 on), nothing is left to test.
    int piece = Global::SEEvalues[Board::piece_in_square[MoveFunctions::getTo(move)]];
    if (piece * SEE::CENTIPAWNS_PER_UNIT <= SEE_QUIET_MARGIN * depth) return false;
    return exchangeLoss(side, move) * SEE::CENTIPAWNS_PER_UNIT > SEE_QUIET_MARGIN * depth;
}

// Makes, scores and takes back one move; true on a cut-off (the score in best).
bool NodeSearch::tryMove(int move, MovePicker::Stage stage) {
    int excluded = excludedHere();
    if (excluded != 0 && MoveFunctions::sameMove(move, excluded)) return false;
    if (stage == MovePicker::QUIET_MOVES && prunedQuiet(move)) return false;
    if ((lateMovePruning || margin != 0) && doneUnmade(move, stage)) return false;
    int reps = Engine::Tolvik->makeMove(move, false, true);
    prefetchPosition();
    Engine::variation.clear(Engine::thisDepth + 1);
    // Stored moves are tested in check too: a key collision must not leave the king en prise.
    if ((!check || stage == MovePicker::HASH_MOVES) && Engine::inCheck(side)) {
        Engine::Tolvik->unMake(move, false, true);
        return false;
    }
    searched++;
    bool quiet = stage == MovePicker::QUIET_MOVES;
    bool push = pawnPush(move);
    // A check that loses material (selective) is neither extended nor spared the reductions
    // and pruning: a sacrifice is still searched, as a move like any other.
    // Only the selective mode asks: the plain search pays no check test for moves it searches.
    givesCheck = Engine::selective && Engine::inCheck(-side);
    bool loses = givesCheck && losesMaterial(side, move);
    safeCheck = givesCheck && !loses;
    if (skipped(move, stage, push) || futile(move, push) || hangs(move, quiet, push, givesCheck)) {
        Engine::Tolvik->unMake(move, false, true);
        legal = true;
        return false;
    }
    if (Engine::selective) {
        losingCheck[Engine::thisDepth + 1] = loses;
        knownCheck[Engine::thisDepth + 1] = givesCheck ? 2 : 1;
        Engine::plyKey[Engine::thisDepth] = static_cast<int16_t>(Engine::contKey(move));
    }
    int score;
    {
        // Forgotten however the child's searches end (a line too long for the stacks throws).
        struct Forget {
            int8_t& known;
            ~Forget() { known = 0; }
        } forget{knownCheck[Engine::thisDepth + 1]};
        score = searchMove(move, reps, quiet, push);
    }
    if (Board::getDraw() >= 100) score = 0;
    Engine::Tolvik->unMake(move, false, true);
    legal = true;
    if (takeScore(move, score, quiet)) return true;
    if (Engine::selective && quietMove(move) && quietsTriedCount < QUIETS_REMEMBERED) quietsTried[quietsTriedCount++] = move;
    if (Engine::selective && capture(move) && capturesTriedCount < CAPTURES_REMEMBERED) capturesTried[capturesTriedCount++] = move;
    return false;
}

// The score of the move just made: a repetition is a draw; else a late quiet move may first be
// searched shallower (selective), then the principal variation search.
int NodeSearch::searchMove(int move, int reps, bool quiet, bool push) {
    // A check costs one ply with its answer: evasions go one ply deeper than the raised depth.
    bool extend = push || (singularMove != 0 && MoveFunctions::sameMove(move, singularMove));
    int childDepth = depth - 1 + (extend ? 1 : 0);
    bool childExtended = check || extend;
    if (reps == 2) return 0;

    // Late-move reduction (selective): a late quiet move that gives no check (or gives one that
    // loses material) is first searched shallower with a null window; only a score above alpha
    // earns it the full-depth search. Not with pawns alone, where a king walk that wins can hide
    // among the reduced moves. It is reduced a ply less on the principal variation and a ply more
    // when not improving; good history reduces it less, poor history more.
    if (Engine::selective && quiet && depth >= LMR_DEPTH && !check && !push &&
        searched > LMR_FULL_MOVES && hasPieces(side) && !safeCheck) {
        int r = std::max(LMR_REDUCTION[std::min(depth, LMR_TABLE - 1)][std::min(searched, LMR_TABLE - 1)], 1);
        if (pvNode) r--;
        if (!improving) r++;    // a position going down is less likely to hold a late move
        r -= hist[MoveFunctions::getFrom(move)][MoveFunctions::getTo(move)] / LMR_HISTORY_DIVISOR;
        r = std::min(r, childDepth - 1);
        if (r > 0) {
            int score = engine.childScore(side, childDepth - r, alpha, alpha + 1, false, childExtended);
            if (score <= alpha) return score;
        }
    }

    if (bound != EXACT) return engine.childScore(side, childDepth, alpha, beta, false, childExtended);
    int score = engine.childScore(side, childDepth, alpha, alpha + 1, false, childExtended);
    if (score > alpha && score < beta) score = engine.childScore(side, childDepth, alpha, beta, false, childExtended);
    return score;
}

// Takes a searched move's score; true on a cut-off, which the table, the history and (for a
// quiet move) the killers remember.
bool NodeSearch::takeScore(int move, int score, bool quiet) {
    if (score <= best) return false;
    if (score > alpha) {
        alpha = score;
        bound = EXACT;
        Engine::variation.update(Engine::thisDepth, move);
    }
    if (score < beta) {
        best = score;
        bestMove = move;
        return false;
    }
    if (!Engine::stop) {
        store(move, score, LOWER, threat);
        if (!Engine::selective) hist[MoveFunctions::getFrom(move)][MoveFunctions::getTo(move)] += 2;
        else if (quietMove(move)) rewardQuiet(move);
        if (Engine::selective) rewardCapture(move);
    }
    if (quiet) {
        int* killers = Engine::killerMoves[Engine::thisDepth];
        if (score >= MATE_KILLER) move = MoveFunctions::setValue(move, MovePicker::MATE_KILLER_ORDER);
        if (move != killers[0]) {
            killers[1] = killers[0];
            killers[0] = move;
        }
    }
    best = score;
    return true;
}

// History (selective): the quiet cut-off move gains by depth, the quiet moves searched before it
// lose as much; in the butterfly table and in the continuation rows alike.
void NodeSearch::rewardQuiet(int move) {
    int bonus = std::min(HISTORY_BONUS_PER_PLY2 * depth * depth, HISTORY_BONUS_CAP);
    addHistory(hist, move, bonus);
    addContinuation(cont1, move, bonus);
    addContinuation(cont2, move, bonus);
    for (int i = 0; i < quietsTriedCount; i++) {
        addHistory(hist, quietsTried[i], -bonus);
        addContinuation(cont1, quietsTried[i], -bonus);
        addContinuation(cont2, quietsTried[i], -bonus);
    }
}

// Capture history (selective): a capture that cuts off gains by depth, and every cut-off costs
// the captures searched before it as much.
void NodeSearch::rewardCapture(int move) {
    int bonus = std::min(HISTORY_BONUS_PER_PLY2 * depth * depth, HISTORY_BONUS_CAP);
    auto add = [](int& h, int amount) { h += amount - h * std::abs(amount) / HISTORY_MAX; };
    if (capture(move)) add(Engine::captureEntry(move), bonus);
    for (int i = 0; i < capturesTriedCount; i++) add(Engine::captureEntry(capturesTried[i]), -bonus);
}

// The node's score once every move is through, stored with its kind: mate or stalemate without
// a legal move, and no better than a lower bound when futility left moves unsearched.
int NodeSearch::result() const {
    // Without the left-out move nothing is legal: that move is singular.
    if (!legal && excludedHere() != 0) return alpha;
    if (!legal && check) {
        if (!Engine::stop) store(0, -Score::MATE, TERMINAL, threat);
        return Engine::thisDepth - Score::MATE;
    }
    int value = best, type = bound;
    if (!legal) {
        value = 0;
        type = TERMINAL;
    }
    if (pruned > 0) {
        if (type == EXACT) type = LOWER;
        else if (type == UPPER) value = alpha;
    }
    if (!Engine::stop) store(bestMove, value, type, threat);
    if (legal && !Engine::selective) hist[MoveFunctions::getFrom(bestMove)][MoveFunctions::getTo(bestMove)] += 1;
    return value;
}

}  // namespace

int Engine::Max(int side, int depth, int alpha, int beta, bool noNullMove, bool extended, bool internalSearch) {
    // Step 1. Node entry: the ply, the counters, the poll
    if (!internalSearch) thisDepth++;
    if (thisDepth > selDepth) selDepth = thisDepth;
    hashPrune++;
    nodes++;
    if (hashPrune >= nextTimeCheck && !timeLeft()) stop = true;
    if (stop) return 0;

    TransTable& table = *HashTable;
    int index = table.remainder(Board::hashValue);

    // Step 2. Check extension; in the selective mode not for a check that loses material, which
    // is still searched in full and answered with every evasion.
    // The per-ply tables end at MAX_PLY: a node past them (only a caller's own ply puts one
    // there) knows nothing from its parent.
    bool inTables = thisDepth <= MAX_PLY;
    int known = inTables ? knownCheck[thisDepth] : 0;
    if (inTables) knownCheck[thisDepth] = 0;
    bool check = !noNullMove && !internalSearch && (known != 0 ? known == 2 : inCheck(side));
    if (check && !(selective && inTables && losingCheck[thisDepth])) depth++;
    // Step 3. Backstop for the per-ply tables: a line this long is resolved by quiescence
    if (thisDepth >= PLY_LIMIT) depth = 0;

    // Step 4. Razoring: far below alpha at depth 3, look one ply less deep
    int material = side * Board::value;
    bool razor = !extended && !check && depth == RAZOR_DEPTH && alpha >= material + RAZOR_MARGIN &&
                 Board::getNumberOfPieces(-side) > RAZOR_DEFENDERS;
    if (razor) depth--;

    NodeSearch node(*this, table, index, side, depth, alpha, beta, check);

    // Step 5. Transposition probe
    TransTable::Probe entry = table.probe(index, Board::hashValue2);
    if (entry.hit()) {
        table.setNew(index, entry.offset, ancient);
        int value;
        if (tableCutoff(entry, depth, alpha, beta, internalSearch, value)) return value;
        node.threat = entry.nullFail();
    }

    // Step 6. Futility margin at the frontier
    if (depth == 2 && !extended && !check && alpha >= material + FUTILITY_MARGIN_2) node.margin = FUTILITY_MARGIN_2;
    else if (depth == 1 && !check && alpha >= material + FUTILITY_MARGIN_1) node.margin = FUTILITY_MARGIN_1;

    // Step 7. Horizon: quiescence
    if (depth <= 0) {
        prune++;
        // A check left unextended (selective) is answered by every evasion, not by standing pat.
        int v = Quies(side, check && selective ? 1 : 0, alpha, beta);
        node.store(0, v, v >= beta ? LOWER : (v > alpha ? EXACT : UPPER), 0);
        return v;
    }

    // Step 8. Static evaluation (selective), kept per ply: improving when above the one two plies up
    if (selective) node.evaluate();

    // Step 9. Reverse futility (selective): near the horizon, a static score this far above beta
    // is trusted without a search. Not with pawns alone, where zugzwang is common.
    if (selective && !node.pvNode && !check && !internalSearch && depth <= RFP_DEPTH && ordinary(beta) && hasPieces(side)) {
        if (node.eval - RFP_MARGIN * depth >= beta) return node.eval;
    }

    // Step 10. Null move. The selective mode asks only that the side to move has a piece besides
    // its pawns: zugzwang mostly strikes a side with pawns alone, which never passes, while late
    // endings with a piece keep their null move.
    if (!razor && node.margin == 0 && !check && !noNullMove && Board::bitboard != Board::pawnsKings &&
        (selective ? hasPieces(side)
                   : Board::getTotalValue() > NULL_MOVE_MATERIAL && Board::getMinNumberOfPieces() > 1)) {
        int value;
        if (node.nullMoveCutoff(value)) return value;
    }

    // Step 11. ProbCut (selective), off the principal variation and far enough from the mates
    if (selective && !node.pvNode && !check && !internalSearch && depth >= PROBCUT_DEPTH && ordinary(beta) &&
        ordinary(beta + PROBCUT_MARGIN)) {
        int value;
        if (node.probCut(value)) return value;
    }

    // Step 12. The stored moves, found by an internal search when there are none
    int stored[MovePicker::MAX_STORED];
    int storedCount = node.storedMoves(stored, noNullMove);

    // Step 12a. Singular extension of the stored move, or a multi-cut (selective)
    if (selective && !internalSearch && entry.hit()) {
        int value;
        if (node.singular(entry, extended, value)) return value;
    }

    // Step 13. The move loop. Pruning (selective) near the horizon, off the principal variation;
    // not with pawns alone, where zugzwang is common.
    node.lateMovePruning = selective && !node.pvNode && !check && node.depth <= LMP_DEPTH && hasPieces(side);
    // Continuation history (selective): the quiet moves are ordered by how they did after the
    // moves one and two plies up the line too.
    if (selective) node.continuations();
    MovePicker picker(side, check, killerMoves[thisDepth], stored, storedCount, node.cont1, node.cont2);
    node.picker = &picker;
    if (node.lateMovePruning) picker.screenQuiets(&node);
    while (int move = picker.next()) {
        if (node.tryMove(move, picker.stage())) return node.best;
    }

    // Step 14. Node result
    return node.result();
}
