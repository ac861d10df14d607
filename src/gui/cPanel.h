#pragma once

#include <QColor>
#include <QGridLayout>
#include <QWidget>

// One square of the board: its colour, a black line round it, and one cell
// that holds the square's piece label.
class cPanel : public QWidget {
public:
    static const QColor DARK;   // a1 and every square whose file + rank is even
    static const QColor LIGHT;

    cPanel(QGridLayout* layout, int square);

    int getIndex() const { return index; }
    QColor colour() const { return background; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int index;
    QColor background;
};
