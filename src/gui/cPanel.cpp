/*
 * Paints one board square as a filled rectangle with a black outline, in its own colour or in the
 * tint of its mark. Setting a mark only stores it and asks for a repaint; the tint is worked out
 * from the mark and the square's own colour when painting.
 */
#include "gui/cPanel.h"

#include <QPainter>

namespace {

// Adding 0.5 rounds to the nearest whole value instead of cutting off: 0.95 gives 242.75 and so
// 242.
int channel(double component) { return static_cast<int>(component * 255 + 0.5); }

}  // namespace

const QColor cPanel::DARK(channel(0.7), channel(0.8), channel(1.0));
const QColor cPanel::LIGHT(channel(0.95), channel(0.95), channel(1.0));
const QColor cPanel::LAST_MOVE_DARK(196, 204, 120);
const QColor cPanel::LAST_MOVE_LIGHT(238, 240, 160);
const QColor cPanel::TARGET_DARK(140, 200, 150);
const QColor cPanel::TARGET_LIGHT(196, 236, 200);
const QColor cPanel::HINT_DARK(232, 160, 120);
const QColor cPanel::HINT_LIGHT(252, 204, 176);

cPanel::cPanel(QGridLayout* layout, int square)
    : index(square), background((square % 8 + square / 8) % 2 == 0 ? DARK : LIGHT) {
    // The cell keeps clear of the one-pixel border.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    setLayout(layout);
}

void cPanel::setMark(Mark m) {
    if (m == marked) return;
    marked = m;
    update();
}

QColor cPanel::shownColour() const {
    bool dark = background == DARK;
    switch (marked) {
    case Mark::LastMove: return dark ? LAST_MOVE_DARK : LAST_MOVE_LIGHT;
    case Mark::Target: return dark ? TARGET_DARK : TARGET_LIGHT;
    case Mark::Hint: return dark ? HINT_DARK : HINT_LIGHT;
    default: return background;
    }
}

void cPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), shownColour());
    painter.setPen(Qt::black);
    // A one-pixel pen draws the right and bottom edges at x + width and y + height, so without the
    // -1 they would fall outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
