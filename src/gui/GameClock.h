#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A chess clock for the two sides: the time each has left, the increment each move earns, and the
// side whose clock runs. It remembers the times at every ply of the game, so that a take-back puts
// both clocks back to where they stood when that position arose. Sides are WHITE and BLACK.
class GameClock {
public:
    using Now = std::function<int64_t()>;   // milliseconds of a steady clock

    explicit GameClock(Now now = steadyNow);

    // The time control: base time per side and increment per move; a base of 0 is no clock.
    void setControl(int64_t baseMs, int64_t incrementMs);
    bool on() const { return base > 0; }
    int64_t baseTime() const { return base; }
    int64_t incrementTime() const { return increment; }

    // Both sides back to the full time for the game standing at ply, the side to move's clock running.
    void reset(int sideToMove, int ply);
    // The side whose clock ran has moved, and the game stands at ply: its clock stops and gets the
    // increment, the other side's starts.
    void moved(int ply);
    // The game was taken back to ply: both times as they were when it stood there, the side to move's running.
    void takenBack(int ply, int sideToMove);
    // No clock runs any more (the game is over); the times stay as they are.
    void stop();

    // Time left to the side now, counting the running clock; never below 0.
    int64_t left(int side) const;
    // The side whose clock runs, or 0.
    int running() const { return runningSide; }
    // The running side has no time left.
    bool flagFell() const { return runningSide != 0 && left(runningSide) <= 0; }

    // The time as a clock face shows it: h:mm:ss, m:ss, and tenths under twenty seconds.
    static std::string face(int64_t ms);
    static int64_t steadyNow();

private:
    struct Times {
        int64_t white, black;
    };
    int64_t& of(Times& t, int side) const;
    int64_t ranFor() const;

    Now now;
    int64_t base = 0, increment = 0;
    Times current{0, 0};
    std::vector<Times> history;   // the times at each ply from firstPly on
    int firstPly = 0;
    int runningSide = 0;
    int64_t since = 0;            // when the running clock last started
};
