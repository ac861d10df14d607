#include "gui/BoardScaler.h"

#include <QEvent>
#include <QResizeEvent>
#include <algorithm>

#include "gui/GUI.h"

namespace {

constexpr int EDGE = 25;   // the content layout's margin round its rows

}  // namespace

int BoardScaler::squareFor(QSize content) {
    int byWidth = GUI::SQUARE_SIZE + (content.width() - START_WIDTH) / 8;
    // Room below the board for its file letters, and the margins above and below.
    int byHeight = (content.height() - 2 * EDGE - GUI::COORDINATE_SIZE) / 8;
    return std::max(MIN_SQUARE, std::min(byWidth, byHeight));
}

QSize BoardScaler::minimumWindow(int columnHeight, int menuHeight) {
    int board = 8 * MIN_SQUARE + GUI::COORDINATE_SIZE;
    return QSize(START_WIDTH - 8 * (GUI::SQUARE_SIZE - MIN_SQUARE), std::max(board, columnHeight) + 2 * EDGE + menuHeight);
}

bool BoardScaler::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize)
        GUI::setSquareSize(squareFor(static_cast<QResizeEvent*>(event)->size()));
    return QObject::eventFilter(watched, event);
}
