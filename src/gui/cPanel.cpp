#include "gui/cPanel.h"

#include <QPainter>

namespace {

int channel(double component) { return static_cast<int>(component * 255 + 0.5); }

}  // namespace

const QColor cPanel::DARK(channel(0.7), channel(0.8), channel(1.0));
const QColor cPanel::LIGHT(channel(0.95), channel(0.95), channel(1.0));

cPanel::cPanel(QGridLayout* layout, int square)
    : index(square), background((square % 8 + square / 8) % 2 == 0 ? DARK : LIGHT) {
    // The cell keeps clear of the one-pixel border.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    setLayout(layout);
}

void cPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), background);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
