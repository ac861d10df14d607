#pragma once

#include <QColor>
#include <QGridLayout>
#include <QWidget>

// One square of the board: its colour, a black line round it, and one cell
// that holds the square's piece label. A square may be marked, which tints it.
class cPanel : public QWidget {
public:
    static const QColor DARK;   // a1 and every square whose file + rank is even
    static const QColor LIGHT;
    // The tints of the marks, on dark and light squares.
    static const QColor LAST_MOVE_DARK, LAST_MOVE_LIGHT;   // from and to square of the last move
    static const QColor TARGET_DARK, TARGET_LIGHT;         // where the dragged piece may go
    static const QColor HINT_DARK, HINT_LIGHT;             // from and to square of the hint

    enum class Mark { None, LastMove, Target, Hint };

    cPanel(QGridLayout* layout, int square);

    int getIndex() const { return index; }
    // The square's own colour, whatever its mark.
    QColor colour() const { return background; }
    Mark mark() const { return marked; }
    void setMark(Mark m);
    // The colour the square is painted in: its own, or its mark's tint.
    QColor shownColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int index;
    QColor background;
    Mark marked = Mark::None;
};
