#pragma once

#include <QObject>
#include <QSize>

// Fits the board to the window: watches the content area's size and gives the squares the side that
// fits, the squares square and the status column beside them. At the window's start size the
// squares keep the size the piece images were drawn for.
class BoardScaler : public QObject {
public:
    static constexpr int START_WIDTH = 800;   // the content area's width as the window opens
    static constexpr int MIN_SQUARE = 24;

    // The side of a square for a content area of the size: the width beyond the start width goes
    // to the board, as much as the height leaves room for.
    static int squareFor(QSize content);
    // The window's smallest size: everything fits at the smallest squares, beside a status column
    // and under a menu bar of the given heights.
    static QSize minimumWindow(int columnHeight, int menuHeight);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
