/*
 * Fills the View menu mostly from small tables: a row names the GUI field that will hold an item,
 * its text, its shortcut and its command, and a loop or the add lambda turns the row into an
 * action registered with the handler. The order of the tables, the separators and the single calls
 * in build is the order the person sees. The fields hold their items only once build has run.
 * Choosing an item reaches its command through the handler, and two of those commands are defined
 * at the end.
 */
#include "gui/ViewMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <exception>

#include "gui/Advice.h"
#include "gui/ClockMenu.h"
#include "gui/FenCommands.h"
#include "gui/GUI.h"
#include "gui/GameTags.h"
#include "gui/MenuAction.h"
#include "record/Pgn.h"
#include "search/Engine.h"


void ViewMenu::build(QMenuBar* bar, MenuAction* handler) {
    GUI::view = new QMenu("View", bar);
    // The field is the address of GUI's pointer, not the pointer itself, because the action does
    // not exist yet when the table is written; the loop stores it there.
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
        // The handler marks the settings after every command.
        {&GUI::markSettings, "Mark Settings", QKeySequence(), [] {}},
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
    // Qt ignores the shortcut of a disabled action as well, so Ctrl+Space does nothing until the
    // item is enabled.
    GUI::moveNow->setEnabled(false);
    handler->add(GUI::moveNow, [] {});
    struct Command {
        QAction** field;
        const char* text;
        QKeySequence keys;
        MenuAction::Command command;
    };
    const Command advice[] = {
        {&GUI::hint, "Hint", QKeySequence(Qt::CTRL | Qt::Key_H), &Advice::hint},
        {&GUI::resign, "Resign", QKeySequence(), &Advice::resign},
        {&GUI::offerDraw, "Offer Draw", QKeySequence(), &Advice::offerDraw},
    };
    // Kept apart from the advice table because the Clock submenu goes between the two groups.
    const Command position[] = {
        {&GUI::copyFen, "Copy FEN", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), &FenCommands::copyFen},
        {&GUI::pasteFen, "Paste FEN...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), &FenCommands::pasteFen},
        {&GUI::setUpPosition, "Set Up Position...", QKeySequence(), &FenCommands::setUpPosition},
    };
    auto add = [handler](const Command& command) {
        QAction* action = GUI::view->addAction(command.text);
        action->setShortcut(command.keys);
        handler->add(action, command.command);
        *command.field = action;
    };
    for (const Command& command : advice) add(command);
    GUI::view->addSeparator();
    ClockMenu::build(GUI::view, handler);
    GUI::view->addSeparator();
    for (const Command& command : position) add(command);
    GUI::view->addSeparator();
    GUI::exportPgn = GUI::view->addAction("Export PGN...");
    handler->add(GUI::exportPgn, &exportGame);
    // Adding a menu to a bar does not hand over ownership; the menu is deleted with the bar
    // because the bar was named as its parent when it was created.
    bar->addMenu(GUI::view);
}

// Tests the item's state because switching it off must not start a move; switching it on asks for
// the computer's move at once.
void ViewMenu::replyAutomatically() {
    if (GUI::isOn(GUI::replyAutomatically)) MenuAction::computerMove();
}

// An empty name means no file was chosen, and nothing is written. A failure while the tags are
// gathered or the file is written is shown as text in the window and goes no further.
void ViewMenu::exportGame() {
    QString file = GUI::chooseFile(GUI::theFrame, true);
    if (file.isEmpty()) return;
    try {
        exportPgn(file.toStdString(), exportTags(GUI::loadedTags));
    } catch (const std::exception& e) {
        GUI::printText(e.what());
    }
}
