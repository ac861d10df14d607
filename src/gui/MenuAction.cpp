#include "gui/MenuAction.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <exception>
#include <iostream>
#include <new>

#include "board/Board.h"
#include "gui/GUI.h"
#include "record/HistoryWriter.h"
#include "search/Engine.h"
#include "search/Score.h"

namespace {

// The window keeps painting while the computer thinks and takes the one command that ends the search;
// every other command and drag is refused until the search is over.
void keepWindowGoing() {
    QCoreApplication::processEvents();
    if (GUI::moveNowChosen) Engine::stop = true;
}

// Marks a search under way for its whole length, however it ends.
class Thinking {
public:
    Thinking() : previousPoll(Engine::pollHook), previousProgress(Engine::progressHook) {
        GUI::searching = true;
        GUI::moveNowChosen = false;
        Engine::pollHook = &keepWindowGoing;
        if (GUI::isOn(GUI::showThinking)) Engine::progressHook = &GUI::showProgress;
        GUI::moveNow->setEnabled(true);
        QApplication::setOverrideCursor(Qt::BusyCursor);
    }
    ~Thinking() {
        QApplication::restoreOverrideCursor();
        GUI::moveNow->setEnabled(false);
        Engine::progressHook = previousProgress;
        Engine::pollHook = previousPoll;
        GUI::moveNowChosen = false;
        GUI::searching = false;
    }
    Thinking(const Thinking&) = delete;
    Thinking& operator=(const Thinking&) = delete;

private:
    void (*previousPoll)();
    void (*previousProgress)(int, int, int64_t, int, int64_t);
};

}  // namespace

void MenuAction::add(QAction* item, Command command) {
    commands.insert(item, std::move(command));
    connect(item, &QAction::triggered, this, [this, item] { actionPerformed(item); });
}

void MenuAction::actionPerformed(QAction* source) {
    if (source == nullptr) return;
    // One command at a time: while the computer thinks only "Move Now" is taken, and a refused
    // check item keeps the mark it had.
    if (GUI::searching) {
        if (source == GUI::moveNow) GUI::moveNowChosen = true;
        else if (source->isCheckable()) source->setChecked(!source->isChecked());
        return;
    }
    auto command = commands.constFind(source);
    if (command == commands.constEnd()) return;
    try {
        (*command)();
    } catch (const std::exception& e) {
        // An event handler must not throw into the toolkit; the person is told instead.
        GUI::printText(e.what());
    }
}

void MenuAction::computerMove() {
    if (GUI::computerPlayer != Board::getTurn()) return;
    std::string best;
    {
        Thinking thinking;
        best = GUI::theSearch->search(false, GUI::searchDepth, GUI::searchTime);
    }
    std::cout << "best move is " << best << std::endl;
    if (best != "(none)") GUI::announceGameEnd();
}

void MenuAction::takeBack() {
    // Only moves of this game can be taken back; with none there is nothing to do.
    if (Board::getCount() <= Board::setupIndex) return;
    std::cout << "undo" << std::endl;
    GUI::Tolvik->unMake(Board::boardMoves[Board::getCount() - 1], true, true);
}

void MenuAction::newGame() {
    GUI::Tolvik->newGame();
    computerMove();
}

void MenuAction::saveGame() {
    QString file = GUI::chooseFile(GUI::theFrame, true);
    if (file.isEmpty()) return;
    try {
        Board::callFileWrite(file.toStdString());
    } catch (const std::exception& e) {
        GUI::printText(e.what());
    }
}

void MenuAction::loadGame() {
    // The game in progress stays unless another one is loaded in its place.
    QString file = GUI::chooseFile(GUI::theFrame, false);
    if (file.isEmpty()) return;
    std::string failure = Board::writer->loadGame(file.toStdString());
    if (!failure.empty()) GUI::printText(failure);
    else GUI::announceGameEnd();
}

void MenuAction::setDepth(int plies) {
    GUI::searchTime = Score::UNLIMITED_TIME;
    GUI::searchDepth = plies;
    GUI::printText("Search Depth is " + std::to_string(plies) + " ply");
}

void MenuAction::setTime(int seconds) {
    GUI::searchTime = seconds * 1000;
    GUI::searchDepth = Score::UNLIMITED_DEPTH;
    GUI::printText("Search Time is " + std::to_string(seconds) + (seconds == 1 ? " second" : " seconds"));
}

void MenuAction::setComputer(int side, const char* text) {
    GUI::computerPlayer = side;
    GUI::printText(text);
    computerMove();
}

void MenuAction::setHashSize(int megabytes) {
    // A table that cannot be had leaves the one in force at its size, emptied all the same.
    int oldSlots = Global::HASHSIZE;
    try {
        Engine::setHashMegabytes(megabytes);
    } catch (const std::bad_alloc&) {
        GUI::printText("hashsize stays at " + std::to_string(oldSlots / Engine::HASH_SLOTS_PER_MEGABYTE) +
                       " megabytes: no memory for " + std::to_string(megabytes));
        return;
    }
    GUI::printText("hashsize is " + std::to_string(megabytes) + " megabytes");
}
