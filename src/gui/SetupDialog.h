#pragma once

#include <QDialog>
#include <array>
#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class SetupBoard;

// The set-up mode: a board to put pieces on, dragged from a palette (or the palette's piece put
// with a click, a right click emptying a square; a piece dragged off the board is taken away), the
// side to move and the castling rights. OK takes the position only when it passes the FEN checks;
// otherwise the dialog says why and stays open.
class SetupDialog : public QDialog {
public:
    explicit SetupDialog(QWidget* parent, const std::string& fen);

    // The position as FEN text: placement, side, castling, no en passant, counts 0 1.
    std::string fen() const;
    // Puts the piece code (NO_PIECE to empty it) on the square.
    void put(int square, int piece);
    int pieceOn(int square) const;
    // The palette's piece, put by a click on the board.
    int chosenPiece() const;
    void choosePiece(int piece);
    void setWhiteToMove(bool white);
    // The castling right by its FEN letter: K, Q, k or q.
    void setCastling(char right, bool allowed);
    // Why OK was refused, empty when it was not.
    QString refusal() const;
    SetupBoard* boardWidget() const { return board; }

    void accept() override;

private:
    void show(const std::string& fen);

    SetupBoard* board;
    QButtonGroup* palette;
    QComboBox* side;
    std::array<QCheckBox*, 4> castling;   // K Q k q
    QLabel* message;
};
