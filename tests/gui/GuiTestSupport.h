#pragma once

#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QString>
#include <QtTest>
#include <iostream>
#include <sstream>
#include <string>

#include "board/Board.h"
#include "eval/Evaluation2.h"
#include "gui/GUI.h"
#include "gui/MenuAction.h"
#include "gui/TextDropListener.h"
#include "gui/aLabel.h"
#include "gui/cPanel.h"
#include "hash/TransTable.h"
#include "record/HistoryWriter.h"

// The one window of a test program, with the dialogs and the process exit answered by the test.
namespace guitest {

inline QString nextFile;   // what the next file dialog answers
inline int exitStatus = -1;  // what Exit passed on, -1 before

inline QString answerFile(QWidget*, bool) { return nextFile; }
inline void recordExit(int status) { exitStatus = status; }

inline GUI& window() {
    static GUI* gui = [] {
        GUI::chooseFile = &answerFile;
        GUI::exitProcess = &recordExit;
        return new GUI();
    }();
    return *gui;
}

// Back to the state the window opens in: a new game, an empty status area, the first settings.
inline void freshWindow() {
    window();
    GUI::searchDepth = 4;
    GUI::searchTime = 9999999;
    GUI::computerPlayer = 1;
    Global::HASHSIZE = 262144;
    GUI::Tolvik->newGame();
    GUI::theText->clear();
    nextFile.clear();
    exitStatus = -1;
}

inline int square(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

inline std::string status() { return GUI::theText->toPlainText().toStdString(); }
inline std::string historyArea() { return GUI::theText2->toPlainText().toStdString(); }

// Everything printed on standard output while it lives.
class Stdout {
public:
    Stdout() : old(std::cout.rdbuf(text.rdbuf())) {}
    ~Stdout() { std::cout.rdbuf(old); }
    Stdout(const Stdout&) = delete;
    Stdout& operator=(const Stdout&) = delete;
    std::string str() const { return text.str(); }

private:
    std::ostringstream text;
    std::streambuf* old;
};

// The given data dragged over the label of a square and dropped there, through the label's own handlers.
inline bool dropData(int to, const QMimeData* data) {
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(GUI::theLabel[to], &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(GUI::theLabel[to], &event);
    return event.isAccepted() && event.dropAction() != Qt::IgnoreAction;
}

// A person's drag from one square to another: the gesture, the drop and the end of the drag.
// Returns whether the drop was accepted; a gesture that starts no drag drops nothing.
inline bool drag(const char* from, const char* to) {
    aLabel* source = GUI::theLabel[square(from)];
    if (!window().dragGestureRecognized(source)) return false;
    std::unique_ptr<QMimeData> data(GUI::dragData(source->getPiece()));
    bool accepted = dropData(square(to), data.get());
    window().dragDropEnd(accepted);
    return accepted;
}

// The labels show the board's pieces.
inline bool labelsMatchBoard() {
    for (int s = 0; s < 64; s++) {
        int p = Board::piece_in_square[s];
        if (GUI::theLabel[s]->getPiece() != p) return false;
        if ((p < 0) != GUI::theLabel[s]->pixmap().isNull()) return false;
    }
    return true;
}

// Drags each coordinate move of a space-separated list; false at the first one refused.
inline bool dragMoves(const std::string& moves) {
    std::istringstream in(moves);
    for (std::string m; in >> m;)
        if (!drag(m.substr(0, 2).c_str(), m.substr(2, 2).c_str())) return false;
    return true;
}

// The status area's last line.
inline std::string lastLine() {
    std::string text = status();
    if (!text.empty() && text.back() == '\n') text.pop_back();
    size_t at = text.rfind('\n');
    return at == std::string::npos ? text : text.substr(at + 1);
}

inline std::string recordText() {
    std::string all;
    for (const std::string& entry : HistoryWriter::history) all += entry;
    return all;
}

}  // namespace guitest
