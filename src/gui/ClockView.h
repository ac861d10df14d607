#pragma once

#include <QWidget>

#include "gui/GameClock.h"

class QLabel;
class QTimer;

// The two clocks beside the board, White's and Black's, the running one marked; hidden while no
// clock is set. A tick ten times a second redraws them and ends the game when a flag falls.
class ClockView : public QWidget {
public:
    ClockView();

    GameClock& clock() { return times; }
    // A new time control (a base of 0: no clock) for the game on the board, both clocks full.
    void setControl(int64_t baseMs, int64_t incrementMs);
    // The game starts again at the board's position: both clocks full, the side to move's running.
    void restart();
    // A move was played on the game's board: the mover's clock stops and the other side's runs.
    void moveMade();
    // A move was taken back: both clocks as they stood at that position.
    void takenBack();
    // The game is over: no clock runs.
    void stop();
    // Redraws both faces.
    void refresh();

    // The flag of the side whose clock ran fell during a search, which was told to stop; cleared by the call.
    bool takeFlagInSearch();
    // The computer's search limits on its clock, by the engine's own time plan: hard and soft milliseconds.
    void searchBudget(int side, int& time, int& soft) const;
    // How the game ends when the side's flag falls: a loss, or a draw when the other side cannot mate.
    static std::pair<std::string, std::string> flagFallEnd(int side);

private:
    void tick();

    GameClock times;
    QLabel* white;
    QLabel* black;
    QTimer* timer;
    bool flaggedInSearch = false;
};
