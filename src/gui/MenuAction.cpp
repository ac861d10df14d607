#include "gui/MenuAction.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QSysInfo>
#include <QEventLoop>
#include <QMainWindow>
#include <exception>
#include <iostream>
#include <new>

#include "board/Board.h"
#include "gui/GUI.h"
#include "record/HistoryWriter.h"
#include "record/Pgn.h"
#include "search/Engine.h"

namespace {

constexpr int UNLIMITED_TIME = 9999999;
constexpr int UNLIMITED_DEPTH = 49;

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

// The tags of an exported game: the computer's side named after the program, the person's "Player".
PgnTags exportTags() {
    PgnTags tags;
    QString host = QSysInfo::machineHostName();
    if (!host.isEmpty()) tags.site = host.toStdString();
    tags.date = QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")).toStdString();
    tags.white = GUI::computerPlayer == -1 ? "Tolvik" : "Player";
    tags.black = GUI::computerPlayer == 1 ? "Tolvik" : "Player";
    return tags;
}

}  // namespace

void MenuAction::triggered() { actionPerformed(qobject_cast<QAction*>(sender())); }

void MenuAction::actionPerformed(QAction* source) {
    if (source == nullptr) return;
    // One command at a time: while the computer thinks only "Move Now" is taken, and a refused
    // check item keeps the mark it had.
    if (GUI::searching) {
        if (source == GUI::moveNow) GUI::moveNowChosen = true;
        else if (source->isCheckable()) source->setChecked(!source->isChecked());
        return;
    }
    try {
        if (source == GUI::undo) takeBack();
        else if (source == GUI::newGame) newGame();
        else if (source == GUI::exit) GUI::exitProcess(0);
        else if (source == GUI::save) saveGame();
        else if (source == GUI::load) loadGame();
        else if (source == GUI::ply4) setDepth(4);
        else if (source == GUI::ply5) setDepth(5);
        else if (source == GUI::ply6) setDepth(6);
        else if (source == GUI::ply7) setDepth(7);
        else if (source == GUI::second1) setTime(1);
        else if (source == GUI::second2) setTime(2);
        else if (source == GUI::second5) setTime(5);
        else if (source == GUI::second10) setTime(10);
        else if (source == GUI::white) setComputer(-1, "Computer plays white");
        else if (source == GUI::black) setComputer(1, "Computer plays black");
        else if (source == GUI::mb8) setHashSize(8);
        else if (source == GUI::mb16) setHashSize(16);
        else if (source == GUI::mb32) setHashSize(32);
        else if (source == GUI::mb64) setHashSize(64);
        else if (source == GUI::mb128) setHashSize(128);
        else if (source == GUI::mb256) setHashSize(256);
        else if (source == GUI::replyAutomatically) replyAutomatically();
        else if (source == GUI::flipBoard || source == GUI::showCoordinates) GUI::placeSquares();
        else if (source == GUI::showMoves) GUI::showMarks();
        else if (source == GUI::selectiveSearch) Engine::selective = GUI::isOn(GUI::selectiveSearch);
        else if (source == GUI::exportPgn) exportGame();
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

void MenuAction::replyAutomatically() {
    if (GUI::isOn(GUI::replyAutomatically)) computerMove();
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

void MenuAction::exportGame() {
    QString file = GUI::chooseFile(GUI::theFrame, true);
    if (file.isEmpty()) return;
    try {
        exportPgn(file.toStdString(), exportTags());
    } catch (const std::exception& e) {
        GUI::printText(e.what());
    }
}

void MenuAction::setDepth(int plies) {
    GUI::searchTime = UNLIMITED_TIME;
    GUI::searchDepth = plies;
    GUI::printText("Search Depth is " + std::to_string(plies) + " ply");
}

void MenuAction::setTime(int seconds) {
    GUI::searchTime = seconds * 1000;
    GUI::searchDepth = UNLIMITED_DEPTH;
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
