/*
 * Takes positions from the board to FEN text and back, by way of the clipboard or the set-up
 * dialog. A pasted and a set-up position both go through startFrom, where setUpFen first tries the
 * text with refusal and gives up the present game only once it has passed. Afterwards the
 * observers and the clocks are told, the new position is checked for a finished game, and the
 * computer is asked to move if it is its turn to answer.
 */
#include "gui/FenCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QMainWindow>
#include <cctype>

#include "board/Board.h"
#include "board/Types.h"
#include "gui/ClockView.h"
#include "gui/GUI.h"
#include "gui/MenuAction.h"
#include "gui/SetupDialog.h"
#include "record/FenText.h"
#include "record/HistoryWriter.h"

namespace {

std::optional<QString> dialogFen(QWidget* parent, const QString& offered) {
    bool ok = false;
    QString text = QInputDialog::getText(parent, QStringLiteral("Paste FEN"), QStringLiteral("Position (FEN):"),
                                         QLineEdit::Normal, offered, &ok);
    // Back to the board for the keyboard, also where no window manager hands it back.
    if (parent != nullptr) parent->activateWindow();
    if (!ok) return std::nullopt;
    return text;
}

std::optional<std::string> setupDialog(QWidget* parent, const std::string& offered) {
    SetupDialog dialog(parent, offered);
    bool taken = dialog.exec() == QDialog::Accepted;
    if (parent != nullptr) parent->activateWindow();
    if (!taken) return std::nullopt;
    return dialog.fen();
}

}  // namespace

std::string FenCommands::refusal(const std::string& fen) {
    // The text is tried on the game's own board, so the position is saved first and put back
    // whether acceptFen took the text or threw.
    Board::Snapshot before = Board::snapshot();
    std::string why;
    try {
        Board::acceptFen(fen);
    } catch (const std::exception& e) {
        why = e.what();
    }
    Board::restore(before);
    return why;
}

std::optional<QString> (*FenCommands::askFen)(QWidget*, const QString&) = &dialogFen;
std::optional<std::string> (*FenCommands::askSetup)(QWidget*, const std::string&) = &setupDialog;

int FenCommands::fullMoveNumber() {
    // Counted from the set-up position's number, which the board keeps as the set-up index.
    int plies = Board::getCount() - Board::setupIndex;
    // After an even number of plies the side to move is the one that began. Black's first ply
    // completes a move and White's does not: from a set-up index of 9, one ply later the number is
    // 11 if Black began and 10 if White did.
    bool whiteBegan = (plies % 2 == 0) == (Board::getTurn() == WHITE);
    return Board::setupIndex + 1 + (whiteBegan ? plies / 2 : (plies + 1) / 2);
}

void FenCommands::copyFen() {
    std::string fen = fenText(fullMoveNumber());
    QApplication::clipboard()->setText(QString::fromStdString(fen));
    GUI::printText("FEN copied: " + fen);
}

std::string FenCommands::setUpFen(const std::string& text) {
    std::string fen = text;
    while (!fen.empty() && std::isspace(static_cast<unsigned char>(fen.back()))) fen.pop_back();
    while (!fen.empty() && std::isspace(static_cast<unsigned char>(fen.front()))) fen.erase(fen.begin());
    if (fen.empty()) return "no FEN given";
    if (std::string why = refusal(fen); !why.empty()) return why;
    // From here on the old game is given up, so the checks that can refuse the text have to come
    // before.
    GUI::loadedTags.clear();
    GUI::Tolvik->newGame();
    // The trial in refusal was undone, so the position is set again, now on top of the new game.
    Board::acceptFen(fen);
    // The set-up is no game move: the window is told as after one.
    GUI::Tolvik->notifyObservers();
    // Restart reads the move count and the side to move from the board, which must hold the new
    // position by now.
    GUI::clockView->restart();
    return "";
}

namespace {

// A new game from the position, or the status says why not.
void startFrom(const std::string& fen) {
    std::string why = FenCommands::setUpFen(fen);
    if (!why.empty()) {
        GUI::printText("Not a position to play from: " + why);
        return;
    }
    GUI::printText("Position set up: " + fenText(FenCommands::fullMoveNumber()));
    // The position may already be a finished one, which is announced before the computer is asked
    // for a move.
    GUI::announceGameEnd();
    if (GUI::computerAnswers()) MenuAction::computerMove();
}

}  // namespace

void FenCommands::pasteFen() {
    std::optional<QString> answer = askFen(GUI::theFrame, QApplication::clipboard()->text().trimmed());
    if (answer) startFrom(answer->toStdString());
}

void FenCommands::setUpPosition() {
    std::optional<std::string> answer = askSetup(GUI::theFrame, fenText(fullMoveNumber()));
    if (answer) startFrom(*answer);
}
