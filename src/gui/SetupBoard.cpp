/*
 * Keeps the piece on each of 64 squares and edits them by mouse. A left press only notes the
 * square; the move or release that follows decides between a drag and a click. Every change goes
 * through put(), which also asks for a repaint. A drag carries its piece as text in PIECE_FORMAT,
 * so pieces from this board and from elsewhere arrive at dropEvent() in the same way.
 */
#include "gui/SetupBoard.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include "board/Types.h"
#include "gui/PieceImages.h"
#include "gui/cPanel.h"

const char* const SetupBoard::PIECE_FORMAT = "application/x-tolvik-setup-piece";

const QPixmap& SetupBoard::image(int piece) {
    // Each piece is drawn at its first use and kept. The code indexes the array unchecked, so it
    // must lie in 0 to PIECES - 1.
    static std::array<QPixmap, PIECES> drawn;
    if (drawn[piece].isNull()) drawn[piece] = QPixmap::fromImage(PieceImages::draw(piece, CELL - 4));
    return drawn[piece];
}

SetupBoard::SetupBoard(std::function<int()> chosen) : chosenPiece(std::move(chosen)) {
    pieces.fill(NO_PIECE);
    setFixedSize(8 * CELL, 8 * CELL);
    setAcceptDrops(true);
}

void SetupBoard::put(int square, int piece) {
    pieces[square] = piece;
    update();
}

int SetupBoard::squareAt(QPoint point) {
    // Negative points need their own test: -10 / CELL is 0 and would pass for the first file or
    // the top rank.
    if (point.x() < 0 || point.y() < 0 || point.x() >= 8 * CELL || point.y() >= 8 * CELL) return -1;
    // Widget rows count down and ranks count up: the point (50, 10) gives file 1 and rank 7.
    return makeSquare(point.x() / CELL, 7 - point.y() / CELL);
}

QRect SetupBoard::cellOf(int square) { return QRect(fileOf(square) * CELL, (7 - rankOf(square)) * CELL, CELL, CELL); }

void SetupBoard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int s = 0; s < 64; s++) {
        QRect cell = cellOf(s);
        painter.fillRect(cell, (fileOf(s) + rankOf(s)) % 2 == 0 ? cPanel::DARK : cPanel::LIGHT);
        // The offset of 2 centres an image that is 4 pixels smaller than its cell.
        if (pieces[s] != NO_PIECE) painter.drawPixmap(cell.topLeft() + QPoint(2, 2), image(pieces[s]));
    }
    painter.setPen(Qt::black);
    // Qt draws a rectangle's outline one pixel past its width and height, so it is shrunk to stay
    // within the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void SetupBoard::mousePressEvent(QMouseEvent* event) {
    int square = squareAt(event->position().toPoint());
    // Cleared first, so that a right click or a press off the board leaves no click waiting for
    // the release.
    pressedSquare = -1;
    if (square < 0) return;
    if (event->button() == Qt::RightButton) {
        put(square, NO_PIECE);
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    pressedAt = event->position().toPoint();
    pressedSquare = square;
}

void SetupBoard::mouseMoveEvent(QMouseEvent* event) {
    if (pressedSquare < 0 || !(event->buttons() & Qt::LeftButton)) return;
    if ((event->position().toPoint() - pressedAt).manhattanLength() < QApplication::startDragDistance()) return;
    int from = pressedSquare, piece = pieces[from];
    // From here the gesture is no click, so the release will not put the palette's piece, even if
    // the square was empty.
    pressedSquare = -1;
    if (piece == NO_PIECE) return;
    // The piece leaves its square; dropped off the board it is gone.
    auto* drag = new QDrag(this);
    auto* data = new QMimeData();
    data->setData(PIECE_FORMAT, QByteArray::number(piece) + " " + QByteArray::number(from));
    drag->setMimeData(data);
    drag->setPixmap(image(piece));
    drag->setHotSpot(QPoint(CELL / 2, CELL / 2));
    // The square is emptied before exec(), which returns only when the drag is over; done
    // afterwards, it would wipe a piece dropped back on its own square.
    put(from, NO_PIECE);
    drag->exec(Qt::MoveAction);
}

void SetupBoard::mouseReleaseEvent(QMouseEvent* event) {
    // A click, not a drag: the palette's piece goes on the square.
    if (pressedSquare >= 0 && event->button() == Qt::LeftButton) put(pressedSquare, chosenPiece());
    pressedSquare = -1;
}

void SetupBoard::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasFormat(PIECE_FORMAT)) event->acceptProposedAction();
}

void SetupBoard::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasFormat(PIECE_FORMAT) && squareAt(event->position().toPoint()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void SetupBoard::dropEvent(QDropEvent* event) {
    int square = squareAt(event->position().toPoint());
    QList<QByteArray> fields = event->mimeData()->data(PIECE_FORMAT).split(' ');
    bool ok = false;
    int piece = fields.value(0).toInt(&ok);
    // Malformed data leaves ok false, and the range test keeps a foreign number from becoming an
    // index into the images.
    if (square < 0 || !ok || piece < 0 || piece >= PIECES) return event->ignore();
    put(square, piece);
    event->acceptProposedAction();
}
