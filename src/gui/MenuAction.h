#pragma once

#include <QObject>
#include <string>

class QAction;

// The menu commands: every item of the window's menus reports here.
class MenuAction : public QObject {
    Q_OBJECT

public:
    // Runs the command of the item that was chosen.
    void actionPerformed(QAction* source);
    // Connected to every item's triggered signal; the sender is the item.
    void triggered();

    // The computer moves when it is its colour's turn; a search blocks input, not painting.
    static void computerMove();

private:
    static void takeBack();
    static void newGame();
    static void saveGame();
    static void loadGame();
    static void exportGame();
    static void replyAutomatically();
    static void setDepth(int plies);
    static void setTime(int seconds);
    static void setComputer(int side, const char* text);
    static void setHashSize(int megabytes);
};
