#pragma once

#include <QHash>
#include <QObject>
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

    // The computer moves when it is its colour's turn; a search blocks input, not painting.
    static void computerMove();

    // The commands of the four menus, as the items run them.
    static void takeBack();
    static void newGame();
    static void saveGame();
    static void loadGame();
    static void setDepth(int plies);
    static void setTime(int seconds);
    static void setComputer(int side, const char* text);
    static void setHashSize(int megabytes);

private:
    QHash<QAction*, Command> commands;
};
