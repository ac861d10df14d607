#include "gui/TextDropListener.h"

#include <QDropEvent>
#include <QMainWindow>
#include <QMimeData>
#include <cstdint>
#include <iostream>

#include "board/Board.h"
#include "board/MoveFunctions.h"
#include "board/Types.h"
#include "gui/GUI.h"
#include "gui/aLabel.h"
#include "gui/cPanel.h"
#include "search/Engine.h"

void TextDropListener::drop(QDropEvent* event) {
    bool ok = GUI::legal[posIndex];
    auto reject = [event] {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    };
    if (GUI::theLabel[posIndex] == GUI::moveLabel) return reject();
    if (!ok) return reject();
    // Only a piece picked up on this board, while its drag lasts; text dragged in from elsewhere is no move.
    if (!GUI::dragging || !event->mimeData()->hasFormat(GUI::PIECE_FORMAT)) return reject();

    // The target sets follow the pieces' movement; the engine decides whether the move is legal.
    int move = MoveFunctions::makeMove(posIndex, GUI::theInt);
    if (!Engine::isLegal(move)) return reject();
    // A pawn reaching the last rank becomes a queen, or the piece the person chooses.
    if (isPromotion(MoveFunctions::moveType(move)) && GUI::isOn(GUI::choosePromotion)) {
        int piece = MoveFunctions::getPiece(move);
        int type = GUI::askPromotion(GUI::theFrame, colourOf(piece) == COLOUR_WHITE);
        if (!isPromotion(type)) return reject();
        move = MoveFunctions::makeMove(posIndex, GUI::theInt, piece, MoveFunctions::getCapture(move), type, 0);
    }

    int repetitions;
    try {
        repetitions = GUI::Tolvik->makeMove(move, true, true);
    } catch (const BoardError& e) {
        GUI::printText(e.what());
        return reject();
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    std::cout << "plus 7 is " << static_cast<int64_t>(Global::plus7[4]) << std::endl;
    GUI::movePlayed = true;
    GUI::printText("3 move draw count is " + std::to_string(repetitions));
    GUI::moveMade();
    GUI::Pos[posIndex]->update();
}
