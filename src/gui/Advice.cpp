/*
 * Handles three requests beyond ordinary moves: a suggested move, a resignation and a draw offer.
 * The hint and the draw offer share suggest, which lets the engine play its move on the game's own
 * board, notes the move and the score, and takes the move back. The score arrives through a
 * callback into a variable of this file, which is cleared before each search. A flag that falls
 * during the search ends the game inside suggest, so offerDraw looks at the game's state again
 * before it answers.
 */
#include "gui/Advice.h"

#include <string>

#include "board/Board.h"
#include "board/MoveFunctions.h"
#include "board/Types.h"
#include "gui/ClockView.h"
#include "gui/FenCommands.h"
#include "gui/GUI.h"
#include "gui/MenuAction.h"
#include "record/StandardMove.h"

namespace {

int lastScore = 0;   // the score of the search's last finished iteration
void keepScore(int, int score, int64_t, int, int64_t) { lastScore = score; }

const char* sideName(int side) { return side == WHITE ? "White" : "Black"; }

}  // namespace

Advice::Suggestion Advice::suggest() {
    lastScore = 0;
    // The count before the search shows afterwards whether a move was played: if it has not grown,
    // the suggestion keeps move 0.
    int before = Board::getCount();
    MenuAction::think(&keepScore, true);
    Suggestion found;
    // The search played its move on the board; the move is only advice, so it goes back unseen by the clocks.
    if (Board::getCount() > before) {
        found.move = Board::boardMoves[Board::getCount() - 1];
        found.score = lastScore;
        GUI::Tolvik->unMake(found.move, true, true);
    }
    // Asked after the take-back, because endGame ties the end to the position on the board at that
    // moment.
    if (GUI::clockView->takeFlagInSearch()) {
        auto [result, reason] = ClockView::flagFallEnd(GUI::clockView->clock().running());
        GUI::endGame(GameEnd{result, reason});
        return Suggestion{};
    }
    return found;
}

void Advice::hint() {
    if (GUI::gameOver()) return;
    Suggestion found = suggest();
    if (found.move == 0) return;
    GUI::hintSquares.reset();
    GUI::hintSquares.set(MoveFunctions::getFrom(found.move));
    GUI::hintSquares.set(MoveFunctions::getTo(found.move));
    GUI::showMarks();
    GUI::printText("Hint: " + standardMove(found.move));
}

void Advice::resign() {
    if (GUI::gameOver()) return;
    // The person plays the colour the computer does not.
    int person = -GUI::computerPlayer;
    GUI::endGame(GameEnd{person == WHITE ? "0-1" : "1-0", std::string(sideName(person)) + " resigns"});
}

void Advice::offerDraw() {
    if (GUI::gameOver()) return;
    int fullMove = FenCommands::fullMoveNumber();
    bool accepted = false;
    if (fullMove > DRAW_FROM_MOVE) {
        Suggestion found = suggest();
        // The flag fell during the search and the game has ended already, so the offer gets no
        // answer.
        if (GUI::gameOver()) return;
        // The score is from the side to move's view. With the person to move, +40 becomes -40 for
        // the computer, which is under the margin of 25, so the draw is taken.
        int forComputer = Board::getTurn() == GUI::computerPlayer ? found.score : -found.score;
        accepted = found.move != 0 && forComputer < DRAW_MARGIN;
    }
    if (!accepted) {
        GUI::printText("Draw offer declined");
        return;
    }
    GUI::printText("Draw offer accepted");
    GUI::endGame(GameEnd{"1/2-1/2", "draw by agreement"});
}
