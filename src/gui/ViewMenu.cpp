#include "gui/ViewMenu.h"

#include <QAction>
#include <QDate>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSysInfo>
#include <exception>

#include "board/Types.h"
#include "gui/GUI.h"
#include "gui/MenuAction.h"
#include "record/Pgn.h"
#include "search/Engine.h"

namespace {

// The tags of an exported game: the computer's side named after the program, the person's "Player".
PgnTags exportTags() {
    PgnTags tags;
    QString host = QSysInfo::machineHostName();
    if (!host.isEmpty()) tags.site = host.toStdString();
    tags.date = QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")).toStdString();
    tags.white = GUI::computerPlayer == WHITE ? "Tolvik" : "Player";
    tags.black = GUI::computerPlayer == BLACK ? "Tolvik" : "Player";
    return tags;
}

}  // namespace

void ViewMenu::build(QMenuBar* bar, MenuAction* handler) {
    GUI::view = new QMenu("View", bar);
    struct CheckItem {
        QAction** field;
        const char* text;
        QKeySequence keys;
        MenuAction::Command command;
    };
    const CheckItem checks[] = {
        {&GUI::replyAutomatically, "Reply Automatically", QKeySequence(Qt::CTRL | Qt::Key_R), &replyAutomatically},
        {&GUI::flipBoard, "Flip Board", QKeySequence(Qt::CTRL | Qt::Key_F), &GUI::placeSquares},
        {&GUI::showMoves, "Show Moves", QKeySequence(Qt::CTRL | Qt::Key_M), &GUI::showMarks},
        // Read when the computer's search starts.
        {&GUI::showThinking, "Show Thinking", QKeySequence(Qt::CTRL | Qt::Key_T), [] {}},
        {&GUI::showCoordinates, "Show Coordinates", QKeySequence(Qt::CTRL | Qt::Key_K), &GUI::placeSquares},
        // Read when a pawn reaches the last rank.
        {&GUI::choosePromotion, "Choose Promotion", QKeySequence(), [] {}},
        {&GUI::selectiveSearch, "Selective Search", QKeySequence(),
         [] { Engine::selective = GUI::isOn(GUI::selectiveSearch); }},
    };
    for (const CheckItem& check : checks) {
        QAction* action = GUI::view->addAction(check.text);
        action->setCheckable(true);
        action->setShortcut(check.keys);
        handler->add(action, check.command);
        *check.field = action;
    }
    GUI::view->addSeparator();
    // Only while the computer thinks, when the handler takes it before any command.
    GUI::moveNow = GUI::view->addAction("Move Now");
    GUI::moveNow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Space));
    GUI::moveNow->setEnabled(false);
    handler->add(GUI::moveNow, [] {});
    GUI::view->addSeparator();
    GUI::exportPgn = GUI::view->addAction("Export PGN...");
    handler->add(GUI::exportPgn, &exportGame);
    bar->addMenu(GUI::view);
}

void ViewMenu::replyAutomatically() {
    if (GUI::isOn(GUI::replyAutomatically)) MenuAction::computerMove();
}

void ViewMenu::exportGame() {
    QString file = GUI::chooseFile(GUI::theFrame, true);
    if (file.isEmpty()) return;
    try {
        exportPgn(file.toStdString(), exportTags());
    } catch (const std::exception& e) {
        GUI::printText(e.what());
    }
}
