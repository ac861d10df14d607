#pragma once

#include <QHash>
#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

class QAction;

// The menu commands: every item of the window's menus is registered here with the command it runs.
class MenuAction : public QObject {
    Q_OBJECT

public:
    using Command = std::function<void()>;

    // The item runs the command when it is chosen.
    void add(QAction* item, Command command);
    // Runs the command of the item that was chosen; while the computer thinks only "Move Now" is taken.
    void actionPerformed(QAction* source);

    using Progress = void (*)(int depth, int score, int64_t nodes, int move, int64_t elapsedMs);

    // The computer moves when it is its colour's turn; a search blocks input, not painting.
    static void computerMove();
    // The engine's search for the side to move at the Difficulty set, or on a clock by the engine's plan
    // for that side's time, with the window kept going; it plays its move, recorded, and returns the
    // move's text. progress, when given, hears every iteration in place of the status area. Advice
    // (a hint, a draw offer) searches at the Difficulty set, two seconds at most, clock or not.
    static std::string think(Progress progress = nullptr, bool advice = false);

    // The commands of the four menus, as the items run them.
    static void takeBack();
    static void newGame();
    static void saveGame();
    static void loadGame();
    static void setDepth(int plies);
    static void setTime(int seconds);
    // The engine's weaker mode at the level: fewer nodes, and now and then a move a little worse.
    static void setElo(int elo);
    static void setComputer(int side, const char* text);
    static void setHashSize(int megabytes);

private:
    static void takeBackPly();

    QHash<QAction*, Command> commands;
};
