#include "gui/MenuAction.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <algorithm>
#include <exception>
#include <iostream>
#include <new>

#include "board/Board.h"
#include "board/Types.h"
#include "gui/ClockView.h"
#include "gui/GUI.h"
#include "gui/GameTags.h"
#include "gui/SettingMarks.h"
#include "gui/WindowListener.h"
#include "record/HistoryWriter.h"
#include "search/Engine.h"
#include "search/Score.h"
#include "search/SearchLimits.h"
#include "search/SearchOptions.h"

namespace {

constexpr int ADVICE_TIME = 2000;   // ms at most for a hint or a draw offer
constexpr int ELO_MOVE_TIME = 5000;   // ms at most for a move at a weaker level

// Marks a search under way for its whole length, however it ends: only "Move Now" is taken meanwhile.
class Thinking {
public:
    Thinking() {
        GUI::searching = true;
        GUI::moveNowChosen = false;
        GUI::moveNow->setEnabled(true);
        QApplication::setOverrideCursor(Qt::BusyCursor);
    }
    ~Thinking() {
        QApplication::restoreOverrideCursor();
        GUI::moveNow->setEnabled(false);
        GUI::moveNowChosen = false;
        GUI::searching = false;
    }
    Thinking(const Thinking&) = delete;
    Thinking& operator=(const Thinking&) = delete;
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
        SettingMarks::show();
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
    SettingMarks::show();
}

void MenuAction::computerMove() {
    // A game that is over gets no more moves.
    if (GUI::computerPlayer != Board::getTurn() || GUI::gameOver()) return;
    std::string best = think();
    if (GUI::clockView->takeFlagInSearch()) {
        // Its time ran out before it moved: the move it found does not count.
        if (best != "(none)") GUI::Tolvik->unMake(Board::boardMoves[Board::getCount() - 1], true, true);
        auto [result, reason] = ClockView::flagFallEnd(GUI::computerPlayer);
        GUI::endGame(GameEnd{result, reason});
        return;
    }
    std::cout << "best move is " << best << std::endl;
    if (best != "(none)") GUI::moveMade();
}

std::string MenuAction::think(Progress progress, bool advice) {
    SearchLimits limits;
    limits.depth = GUI::searchDepth;
    // Advice is asked in the middle of the person's own time: it comes quickly.
    limits.time = advice ? std::min(GUI::searchTime, ADVICE_TIME) : GUI::searchTime;
    // On a clock the engine plans its own time, as in a game under a chess interface.
    if (GUI::clockView->clock().on() && !advice) {
        limits.depth = Score::UNLIMITED_DEPTH;
        GUI::clockView->searchBudget(Board::getTurn(), limits.time, limits.soft);
    }
    if (progress == nullptr && GUI::isOn(GUI::showThinking)) progress = &GUI::showProgress;
    WindowListener listener(progress);
    Thinking thinking;
    return GUI::theSearch->search(limits, listener);
}

void MenuAction::takeBack() {
    // Only moves of this game can be taken back; with none there is nothing to do.
    if (Board::getCount() <= Board::setupIndex) return;
    takeBackPly();
    // A computer that answers every move would only wait now: its reply goes back too.
    if (GUI::computerAnswers() && Board::getTurn() == GUI::computerPlayer && Board::getCount() > Board::setupIndex)
        takeBackPly();
    GUI::clockView->takenBack();
}

void MenuAction::takeBackPly() {
    std::cout << "undo" << std::endl;
    GUI::Tolvik->unMake(Board::boardMoves[Board::getCount() - 1], true, true);
}

void MenuAction::newGame() {
    // The status of the game before says nothing of this one.
    GUI::theText->clear();
    GUI::loadedTags.clear();
    GUI::Tolvik->newGame();
    GUI::clockView->restart();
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
    if (!failure.empty()) {
        GUI::printText(failure);
        return;
    }
    GUI::loadedTags = readTagPairs(file.toStdString());
    GUI::clockView->restart();
    GUI::announceGameEnd();
    if (!GUI::computerAnswers()) return;
    // A computer that answers every move takes the colour the game names it with, and moves at once
    // when that colour is to move.
    int side = programSide(GUI::loadedTags);
    if (side != 0 && side != GUI::computerPlayer) {
        GUI::computerPlayer = side;
        GUI::printText(side == WHITE ? "Computer plays white" : "Computer plays black");
    }
    computerMove();
}

void MenuAction::setDepth(int plies) {
    SearchOptions::limitStrength = false;
    GUI::searchTime = Score::UNLIMITED_TIME;
    GUI::searchDepth = plies;
    GUI::printText("Search Depth is " + std::to_string(plies) + " ply");
}

void MenuAction::setTime(int seconds) {
    SearchOptions::limitStrength = false;
    GUI::searchTime = seconds * 1000;
    GUI::searchDepth = Score::UNLIMITED_DEPTH;
    GUI::printText("Search Time is " + std::to_string(seconds) + (seconds == 1 ? " second" : " seconds"));
}

void MenuAction::setElo(int elo) {
    // The level limits the search's nodes itself; the time only keeps a slow machine from waiting long.
    SearchOptions::limitStrength = true;
    SearchOptions::elo = elo;
    GUI::searchTime = ELO_MOVE_TIME;
    GUI::searchDepth = Score::UNLIMITED_DEPTH;
    GUI::printText("Strength is Elo " + std::to_string(elo));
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
