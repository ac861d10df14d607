/*
 * Computes two countdown times on demand, since nothing here ticks: the running side's use is the
 * time source's reading minus the moment its clock last started. That use is charged to the stored
 * times only when a move or a stop ends the run. Each move also stores both times by ply, and a
 * take-back cuts that list and restores its last entry. Call reset after switching a clock on,
 * because it seeds the list the take-back indexes.
 */
#include "gui/GameClock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "board/Types.h"

GameClock::GameClock(Now source) : now(std::move(source)) {}

int64_t GameClock::steadyNow() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Times already on the clocks stay until the next reset; negative arguments count as 0.
void GameClock::setControl(int64_t baseMs, int64_t incrementMs) {
    base = std::max<int64_t>(baseMs, 0);
    increment = std::max<int64_t>(incrementMs, 0);
    if (!on()) {
        runningSide = 0;
        history.clear();
    }
}

int64_t& GameClock::of(Times& t, int side) const { return side == WHITE ? t.white : t.black; }

int64_t GameClock::ranFor() const { return runningSide == 0 ? 0 : now() - since; }

void GameClock::reset(int sideToMove, int ply) {
    current = {base, base};
    history.assign(1, current);
    firstPly = ply;
    runningSide = on() ? sideToMove : 0;
    since = now();
}

void GameClock::moved(int ply) {
    if (!on() || runningSide == 0) return;
    int64_t& mover = of(current, runningSide);
    // With 5000 ms left, 1200 used and an increment of 2000, the mover gets 5800. An overrun
    // counts as 0 before the increment is added.
    mover = std::max<int64_t>(mover - ranFor(), 0) + increment;
    // The times at this ply replace any kept from a line taken back; a gap keeps the last times known.
    int index = std::max(ply - firstPly, 0);
    while (static_cast<int>(history.size()) < index) history.push_back(history.back());
    // Cutting to index entries makes the push land at index: after a reset at ply 10, ply 11 fills
    // slot 1.
    history.resize(index);
    history.push_back(current);
    // Relies on WHITE and BLACK being negatives of each other.
    runningSide = -runningSide;
    since = now();
}

void GameClock::takenBack(int ply, int sideToMove) {
    if (!on()) return;
    // A ply before the first kept one gives the starting times, one past the end the latest.
    int index = std::clamp(ply - firstPly, 0, static_cast<int>(history.size()) - 1);
    history.resize(index + 1);
    current = history.back();
    runningSide = sideToMove;
    since = now();
}

void GameClock::stop() {
    if (runningSide == 0) return;
    int64_t& side = of(current, runningSide);
    // Must precede clearing runningSide, as ranFor returns 0 once no side runs.
    side = std::max<int64_t>(side - ranFor(), 0);
    runningSide = 0;
}

int64_t GameClock::left(int side) const {
    // Works on a copy, so asking for the time never charges it.
    Times t = current;
    int64_t& mine = of(t, side);
    if (side == runningSide) mine -= ranFor();
    return std::max<int64_t>(mine, 0);
}

std::string GameClock::face(int64_t ms) {
    ms = std::max<int64_t>(ms, 0);
    int64_t tenths = ms / 100, seconds = ms / 1000;
    char text[32];
    // Fractions are cut, not rounded: 3661000 ms shows 1:01:01, 20000 shows 0:20 and 19999 shows
    // 0:19.9.
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    else if (seconds >= 20)
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    else
        std::snprintf(text, sizeof text, "0:%02lld.%lld", static_cast<long long>(seconds), static_cast<long long>(tenths % 10));
    return text;
}
