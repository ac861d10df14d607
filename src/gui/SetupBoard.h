#pragma once

#include <QPoint>
#include <QWidget>
#include <array>
#include <functional>

// The set-up dialog's board: 64 squares that take pieces dropped from the palette or from another
// square, a click putting the palette's piece, a right click emptying the square.
class SetupBoard : public QWidget {
public:
    static constexpr int CELL = 44;
    static const char* const PIECE_FORMAT;   // the drag data: the piece code, and the square it left

    // The piece a click puts, asked of the dialog.
    explicit SetupBoard(std::function<int()> chosen);

    int pieceOn(int square) const { return pieces[square]; }
    void put(int square, int piece);
    // The image of the piece at the board's size.
    static const QPixmap& image(int piece);
    // The square under the point, or -1; the eighth rank at the top.
    static int squareAt(QPoint point);
    static QRect cellOf(int square);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::array<int, 64> pieces;
    std::function<int()> chosenPiece;
    QPoint pressedAt;
    int pressedSquare = -1;
};
