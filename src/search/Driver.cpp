// The search driver: iterative deepening over the root moves, the time budget,
// polling the input during a search, and the progress lines.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "board/Board.h"
#include "board/MoveFunctions.h"
#include "eval/Evaluation2.h"
#include "record/HistoryWriter.h"
#include "search/Engine.h"
#include "search/PrincipalVariation.h"
#include "search/Score.h"
#include "search/SearchOptions.h"
#include "search/SearchThreads.h"
#include "search/SearchTuning.h"
#include "search/StreamListener.h"
#include "search/Strength.h"

bool Engine::infinite = false;
alignas(64) std::atomic<bool> Engine::stop{false};
TOLVIK_PER_THREAD int Engine::theSide = -1;
TOLVIK_PER_THREAD int Engine::thisDepth = 0;
TOLVIK_PER_THREAD int64_t Engine::nextTimeCheck = 0;
TOLVIK_PER_THREAD int64_t Engine::hashPrune = 0;
TOLVIK_PER_THREAD int64_t Engine::prune = 0;
TOLVIK_PER_THREAD int64_t Engine::nodes = 0;
bool Engine::selective = false;
void (*Engine::pollHook)() = nullptr;
void (*Engine::progressHook)(int, int, int64_t, int, int64_t) = nullptr;
TOLVIK_PER_THREAD int Engine::threadId = 0;
Engine::SearchInput (*Engine::input)(bool) = nullptr;
TOLVIK_PER_THREAD int Engine::selDepth = 0;
TOLVIK_PER_THREAD Variation Engine::variation{};

namespace {

static_assert(Engine::NO_WINDOW_LOWER == Score::LOWEST && Engine::NO_WINDOW_UPPER == Score::HIGHEST);
constexpr int BEST_ORDER = 200;                    // a best root move ranks 200 - its index
constexpr int HISTORY_AGEING = 10;
constexpr int WIPE_AGE = 7;
constexpr int KILLER_PLIES_CLEARED = 15;
constexpr int CLOCK_SHARE = 40;           // the plain clock spends a fortieth of what is left, and the increment
constexpr int FIRST_POLL_NODES = 1000;
constexpr int MAX_POLL_NODES = 25000;
constexpr int MIN_POLL_NODES = 64;        // a poll costs a system call: not at every node near the deadline
constexpr int INFINITE_POLL_NODES = 1000;
// The time a pondering search is started with: unused, the search has no deadline until
// "ponderhit", but it paces the polls as "go infinite" does.
constexpr int PONDER_POLL_TIME = 1000;
constexpr int HELPER_POLL_NODES = 4096;   // a helper publishes its counts this often

// Selective mode only.
constexpr int ASPIRATION_DEPTH = 5;        // iterations from this depth search a window first
constexpr int ASPIRATION_WINDOW = 15;      // half width around the previous score, centipawns
constexpr int ASPIRATION_FULL = 1000;      // a side widened this far opens completely
constexpr int SOFT_SHARE = 40;             // soft limit: this share of the clock ...
constexpr int SOFT_INC_PERCENT = 75;       // ... and most of the increment
constexpr int HARD_FACTOR = 4;             // hard limit: a few soft limits ...
constexpr int HARD_SHARE = 5;              // ... and never more than this share of the clock
constexpr int UNSTABLE_PERCENT = 60;       // more time when the best move just changed
constexpr int SCORE_FALL = 25;             // a score falling this much since the last iteration ...
constexpr int FALL_PERCENT = 40;           // ... earns this much more time
constexpr int ITERATION_GROWTH = 2;        // the next iteration takes about this many times the last

// Helpers leave out some depths, each on its own pattern, so that they spread over the next
// iterations instead of all repeating the searching thread's.
constexpr int SKIP_SIZE[] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
constexpr int SKIP_PHASE[] = {0, 1, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6, 7};

bool skipsDepth(int id, int depth) {
    int i = (id - 1) % 20;
    return ((depth + SKIP_PHASE[i]) / SKIP_SIZE[i]) % 2 != 0;
}

int64_t now() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string moveText(int move) { return HistoryWriter::moveText(move); }

}  // namespace

int64_t Engine::elapsed() const { return now() - mills1; }

namespace {

// Never plan more than the clock can pay with latency to spare, nor most of what is left.
int64_t clockCap(int left) {
    return std::max<int64_t>(std::min<int64_t>(left - SearchOptions::moveOverhead, int64_t(left) * 3 / 4), left / 4);
}

// The moves the clock is shared over: share without movestogo, and no more than the moves to go
// (the last of them keeps a move's share in hand: the control comes after it).
int movesShared(int share, int movesToGo, int spare) { return movesToGo > 0 ? std::min(share, movesToGo + spare) : share; }

// The selective clock's plan for a move: a share of the clock and most of the increment.
int64_t softPlan(int left, int inc, int movesToGo) {
    return left / movesShared(SOFT_SHARE, movesToGo, 1) + int64_t(std::max(inc, 0)) * SOFT_INC_PERCENT / 100;
}

}  // namespace

int Engine::clockBudget(int left, int inc, int movesToGo) {
    if (left <= 0) return 0;
    int64_t planned = left / movesShared(CLOCK_SHARE, movesToGo, 0) + std::max(inc, 0);
    return static_cast<int>(std::min(planned, clockCap(left)));
}

int Engine::softBudget(int left, int inc, int movesToGo) {
    if (left <= 0) return 0;
    return static_cast<int>(std::min<int64_t>(softPlan(left, inc, movesToGo), hardBudget(left, inc, movesToGo)));
}

int Engine::hardBudget(int left, int inc, int movesToGo) {
    if (left <= 0) return 0;
    return static_cast<int>(
        std::min({softPlan(left, inc, movesToGo) * HARD_FACTOR, int64_t(left / HARD_SHARE), clockCap(left)}));
}

bool Engine::timeLeft() {
    // Helpers neither read the input nor the clock: the searching thread stops them.
    if (threadId != 0) {
        SearchThreads::publish(nodes, prune);
        nextTimeCheck += HELPER_POLL_NODES;
        return !stop;
    }
    if (listener == nullptr) return !stop;  // a node searched on its own, outside a search
    listener->keepAlive();
    // Once stopped, the nodes still unwinding must not read on: the lines after "stop" belong
    // to the command loop.
    if (stop) return false;
    SearchInput news = listener->input(false);
    if (news == SearchInput::Stop) return !(guiEnded = true);
    if (news == SearchInput::PonderHit) ponderHit();
    if (news == SearchInput::Ended && infinite) return !(guiEnded = true);  // no "stop" can come
    int64_t allNodes = nodes + SearchThreads::helperNodes();
    int64_t nodeLimit = limits.nodes;
    if (nodeLimit > 0 && allNodes >= nodeLimit) return false;
    if (infinite) {
        nextTimeCheck += INFINITE_POLL_NODES;
    } else {
        int64_t t = now();
        if (t >= mills2) return false;
        nextTimeCheck += std::clamp<int64_t>((mills2 - t) / 50, MIN_POLL_NODES, MAX_POLL_NODES);
    }
    // A node limit is looked at again no later than when it could have been reached. The polls
    // count only the alpha-beta nodes, the limit quiescence's too: the share left is scaled by
    // how many of this thread's nodes so far were polled ones.
    if (nodeLimit > 0) {
        int64_t share = (nodeLimit - allNodes) / SearchThreads::count();
        if (nodes > 0 && hashPrune < nodes) share = share * hashPrune / nodes;
        nextTimeCheck = std::min(nextTimeCheck, hashPrune + std::max<int64_t>(share, 1));
    }
    return true;
}

void Engine::ponderHit() {
    if (!pondering) return;
    pondering = false;
    if (ponderTime < 0) return;  // "go ponder infinite" goes on until "stop"
    infinite = false;
    mills2 = mills1 + ponderTime;
}

int Engine::rootMoves(int* list) {
    int n;
    if (inCheck(theSide)) {
        n = getCheckEscapes(theSide, list);
    } else {
        n = getMoves(theSide, list, 0);
        int buffer[MOVE_LIST_SIZE];
        int captures = getCaptures(theSide, buffer, LOWEST_THRESHOLD);
        std::copy(buffer, buffer + captures, list + n);
        n += captures;
        std::sort(list, list + n);
    }
    for (int i = 0; i < KILLER_PLIES_CLEARED; i++) killerMoves[i][0] = killerMoves[i][1] = 0;
    return n;
}

int Engine::expectedReply(int played, const RootLines& lines) const {
    // The second move of the variation reported for the move played, else the table's move.
    const int* pv = variation.moves[0];
    int length = variation.length[0];
    for (int j = 0; j < lines.count; j++) {
        if (MoveFunctions::sameMove(lines.move[j], played)) {
            pv = lines.pv[j];
            length = lines.pvLength[j];
        }
    }
    if (length >= 2 && MoveFunctions::sameMove(pv[0], played) && isLegal(pv[1])) return pv[1];
    return PrincipalVariation::storedMove();
}

int Engine::restrictRoot(int* list, int n) const {
    const std::vector<int>& wanted = limits.searchMoves;
    if (wanted.empty()) return n;
    int kept = 0;
    for (int i = 0; i < n; i++) {
        int m = list[i];
        if (std::any_of(wanted.begin(), wanted.end(), [m](int w) { return MoveFunctions::sameMove(w, m); })) list[kept++] = m;
    }
    return kept;
}

int Engine::searchRoot(int* list, int n, int d, int& bestMove, int& bestScore, const int* excluded, int excludedCount,
                       int lower, int upper) {
    theSide = Board::getTurn();
    thisDepth = 0;
    int alpha = lower;
    int best = Score::LOWEST;
    bool firstFound = false;
    for (int i = n - 1; i >= 0; i--) {
        int m = list[i];
        if (std::any_of(excluded, excluded + excludedCount, [m](int e) { return MoveFunctions::sameMove(e, m); }))
            continue;
        int reps = Tolvik->makeMove(m, false, true);
        variation.clear(1);
        plyKey[0] = static_cast<int16_t>(contKey(m));
        if (inCheck(theSide)) {
            list[i] = MoveFunctions::setValue(m, 0);
            Tolvik->unMake(m, false, true);
            continue;
        }
        int s;
        if (reps >= 2 || Board::drawCount == 100) {
            s = ROOT_DRAW;
        } else if (!inCheck(-theSide) && legalMoveCount(-theSide) == 0) {
            s = ROOT_DRAW;
        } else if (firstFound && d >= 3) {
            s = childScore(theSide, d - 1, alpha, alpha + 1, false, false);
            if (s > alpha) s = childScore(theSide, d - 1, alpha, upper, false, false);
        } else {
            s = childScore(theSide, d - 1, alpha, upper, false, false);
        }
        // Below a raised window only the first move counts: bounds under it do not compare.
        if ((s > best && (s > alpha || !firstFound) && !stop) || bestMove == 0) {
            list[i] = m = MoveFunctions::setValue(m, BEST_ORDER - i);
            variation.update(0, m);
            bestMove = m;
            bestScore = s;
            best = s;
            alpha = std::max(alpha, s);
            firstFound = true;
        } else {
            list[i] = m = MoveFunctions::setValue(m, i);
        }
        Tolvik->unMake(m, false, true);
        if (best >= upper) {
            // A fail-high ends the pass, and the moves left unsearched keep their last ranks. One of
            // them may be the best move this one displaces: it must not keep a rank as high as the
            // new best's, or it could come first in the next pass and be taken as best on a bound.
            int rank = MoveFunctions::getValue(list[i]);
            for (int k = 0; k < i; k++) {
                if (MoveFunctions::getValue(list[k]) >= rank) list[k] = MoveFunctions::setValue(list[k], k);
            }
            break;
        }
    }
    return best;
}

void Engine::newSearchTables() {
    // History ageing (selective): the history of the moves before is halved, never wiped, so the
    // sparse continuation rows keep what they learnt over the game. The evaluation's caches are
    // kept too: an entry stays true for its position.
    if (selective) {
        for (int i = 0; i < 64; i++) {
            for (int j = 0; j < 64; j++) {
                Hist[i][j] /= SearchTuning::HISTORY_AGEING_SELECTIVE;
                Hist2[i][j] /= SearchTuning::HISTORY_AGEING_SELECTIVE;
            }
        }
        for (auto& row : contHist) {
            for (int16_t& h : row) h = static_cast<int16_t>(h / SearchTuning::HISTORY_AGEING_SELECTIVE);
        }
        for (auto& piece : captureHist) {
            for (auto& square : piece) {
                for (int& h : square) h /= SearchTuning::HISTORY_AGEING_SELECTIVE;
            }
        }
        return;
    }
    if (ancient == WIPE_AGE) clearThreadTables();
    for (int i = 0; i < 64; i++) {
        for (int j = 0; j < 64; j++) {
            Hist[i][j] /= HISTORY_AGEING;
            Hist2[i][j] /= HISTORY_AGEING;
        }
    }
}

void Engine::clearThreadTables() {
    Evaluation2::clearPawnHash();
    Evaluation2::clearEvalHash();
    std::fill(&Hist[0][0], &Hist[0][0] + 64 * 64, 0);
    std::fill(&Hist2[0][0], &Hist2[0][0] + 64 * 64, 0);
    std::fill(&contHist[0][0], &contHist[0][0] + CONT_KEYS * CONT_KEYS, int16_t(0));
}

void Engine::helperSearch(int depth, int id) {
    newSearchTables();
    theSide = Board::getTurn();
    thisDepth = 0;
    nextTimeCheck = HELPER_POLL_NODES;
    prune = hashPrune = nodes = 0;
    int list[MOVE_LIST_SIZE];
    int n = restrictRoot(list, rootMoves(list));
    int bestMove = 0, bestScore = 0;
    for (int d = 2; d <= std::max(depth, 2) && !stop; d++) {
        if (skipsDepth(id, d)) continue;
        searchRoot(list, n, d, bestMove, bestScore);
        std::sort(list, list + n);
    }
}

std::string Engine::search(bool inf, int depth, int time, int softTime) {
    SearchLimits given;
    given.infinite = inf;
    given.depth = depth;
    given.time = time;
    given.soft = softTime;
    StreamListener console(std::cout);
    return search(given, console);
}

void Engine::prepareSearch(const SearchLimits& given, SearchListener& to) {
    limits = given;
    listener = &to;
    pondering = limits.ponder;
    ponderTime = limits.infinite ? -1 : limits.time;
    // Pondering searches without a deadline; "ponderhit" starts the clock the caller gave.
    infinite = limits.infinite || limits.ponder;
    int time = limits.ponder ? PONDER_POLL_TIME : limits.time;
    // The weaker mode searches selectively, whatever the option says: its levels are
    // calibrated so, and the mode gets the most play from the nodes it is given.
    if (SearchOptions::limitStrength) {
        int64_t allowed = Strength::nodes(SearchOptions::elo);
        limits.nodes = limits.nodes > 0 ? std::min(limits.nodes, allowed) : allowed;
        selective = true;
    }
    Evaluation2::boardsShared = selective;
    linesWanted = SearchOptions::limitStrength ? std::max(SearchOptions::multiPv, Strength::lines(SearchOptions::elo))
                                               : SearchOptions::multiPv;
    ancient = (Board::getCount() / 2) % 8;
    // The selective mode keeps the table: the age in each entry already lets new entries replace old ones.
    if (ancient == WIPE_AGE && !selective) {
        // Zeroed whole: probes compare only the second key, so a cleared first word would still match.
        std::fill(HashTable->Table.get(), HashTable->Table.get() + static_cast<size_t>(HashTable->size) * 8, 0);
    }
    newSearchTables();
    theSide = Board::getTurn();
    mills1 = now();
    mills2 = mills1 + time;
    stop = false;
    guiEnded = false;
    nextTimeCheck = std::min<int64_t>(int64_t(time) * 15, FIRST_POLL_NODES);
    prune = 0;
    hashPrune = 0;
    nodes = 0;
    selDepth = 0;
}

void Engine::waitForTheGui() {
    // A node limit stops the search too, but only the GUI ends a search it ponders or runs
    // without end.
    if (!infinite || guiEnded) return;
    SearchInput news;
    do {
        news = listener->input(true);
        if (news == SearchInput::PonderHit) ponderHit();
    } while (news == SearchInput::None || (news == SearchInput::PonderHit && infinite));
}

void Engine::searchIteration(int* list, int n, int d, RootLines& lines, int& bestMove, int& bestScore) {
    if (linesWanted > 1) return searchLines(list, n, d, lines, bestMove, bestScore);
    // Aspiration (selective): a narrow window around the last score, widened on the side
    // that fails until the score falls inside it.
    int lower = NO_WINDOW_LOWER, upper = NO_WINDOW_UPPER;
    int delta = ASPIRATION_WINDOW;
    bool window = selective && d >= ASPIRATION_DEPTH && !Score::isMate(bestScore);
    if (window) {
        lower = bestScore - delta;
        upper = bestScore + delta;
    }
    while (true) {
        int score = searchRoot(list, n, d, bestMove, bestScore, nullptr, 0, lower, upper);
        if (stop || !window || (score > lower && score < upper)) break;
        delta *= 2;
        if (score <= lower) lower = delta >= ASPIRATION_FULL ? NO_WINDOW_LOWER : std::max(score - delta, NO_WINDOW_LOWER);
        else upper = delta >= ASPIRATION_FULL ? NO_WINDOW_UPPER : std::min(score + delta, NO_WINDOW_UPPER);
        std::sort(list, list + n);
    }
    report(stop ? d - 1 : d, 0, bestScore, bestMove);
}

bool Engine::softClockEnds(int d, int64_t iterationStart, bool moveChanged, bool scoreFell, int64_t legalMoves,
                           int stable) const {
    int64_t t = now(), spent = t - mills1, hard = mills2 - mills1;
    int percent = 100;
    if (d > 2 && moveChanged) percent += UNSTABLE_PERCENT;
    if (d > 2 && scoreFell) percent += FALL_PERCENT;
    // A best move kept for several iterations takes less: the time goes to the later moves.
    if (stable >= SearchTuning::STABLE_ITERATIONS) percent -= SearchTuning::STABLE_PERCENT;
    int64_t planned = std::min<int64_t>(int64_t(limits.soft) * percent / 100, hard);
    return spent >= planned || spent + (t - iterationStart) * ITERATION_GROWTH > hard || legalMoves == 1;
}

std::string Engine::search(const SearchLimits& given, SearchListener& to) {
    struct Restore {
        Engine& e;
        bool selective = Engine::selective;
        // The listener lives no longer than the search; the weaker mode's selective search ends with it.
        ~Restore() {
            e.listener = nullptr;
            Engine::selective = selective;
        }
    } restore{*this};
    prepareSearch(given, to);

    int list[MOVE_LIST_SIZE];
    int n = restrictRoot(list, rootMoves(list));
    bool rootCheck = inCheck(theSide);

    // ---- no legal move: mated or stalemated, nothing to play
    // The moves a searchmoves list names are legal and in the list once each.
    int64_t legalMoves = limits.searchMoves.empty() ? legalMoveCount(theSide) : n;
    if (legalMoves == 0) {
        SearchInfo info;
        info.bare = true;
        info.score = rootCheck ? -Score::MATE : 0;
        listener->info(info);
        waitForTheGui();
        listener->bestMove(0, 0);
        return "(none)";
    }

    // ---- iterative deepening; a single ply is still searched as two
    SearchThreads::start(*this, limits.depth);
    struct StopHelpers {
        ~StopHelpers() { SearchThreads::finish(); }  // also when the search ends by an error
    } stopHelpers;
    int bestMove = 0, bestScore = 0;
    int depth = std::max(limits.depth, 2);
    RootLines lines;
    int lastMove = 0, lastScore = 0;
    int stable = 0;  // iterations in a row that kept the best move
    for (int d = 2; d <= depth && !(stop && bestMove != 0); d++) {
        int64_t iterationStart = now();
        searchIteration(list, n, d, lines, bestMove, bestScore);
        listener->iterationDone(stop ? d - 1 : d, bestScore, prune + SearchThreads::helperPrune(), bestMove, now() - mills1);
        std::sort(list, list + n);

        // "go mate": a mate for the side to move as short as asked for is proven.
        if (limits.mate > 0 && !stop && bestScore > 0 && Score::isMate(bestScore) &&
            Score::mateInMoves(bestScore) <= limits.mate)
            break;
        // Soft clock (selective): no new iteration after the planned time, longer when the best move
        // just changed or the score fell, none that cannot finish before the hard limit, and only one
        // with a single legal move. Not while pondering: "ponderhit" starts the clock.
        if (limits.soft > 0 && !infinite && !stop &&
            softClockEnds(d, iterationStart, !MoveFunctions::sameMove(bestMove, lastMove), bestScore <= lastScore - SCORE_FALL,
                          legalMoves, stable))
            break;
        stable = d > 2 && MoveFunctions::sameMove(bestMove, lastMove) ? stable + 1 : 0;
        lastMove = bestMove;
        lastScore = bestScore;
    }

    waitForTheGui();

    SearchThreads::finish();
    if (SearchOptions::limitStrength && lines.count > 1)
        bestMove = lines.move[Strength::choose(lines.score, lines.count, SearchOptions::elo)];

    // ---- play the move; a game at the record's limit still gets its answer
    try {
        Tolvik->makeMove(bestMove, true, true);
    } catch (const BoardError&) {
        listener->message("the game record is full; the move is not recorded");
    }
    listener->bestMove(bestMove, SearchOptions::ponder ? expectedReply(bestMove, lines) : 0);
    return moveText(bestMove);
}
