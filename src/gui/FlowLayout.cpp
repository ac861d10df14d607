/*
 * Arranges widgets in centred rows from their size hints. One routine, arrange, both measures and
 * places, so the height promised for a width is the height the rows then take. The layout keeps
 * its items in a list and deletes those still in it when it is destroyed.
 */
#include "gui/FlowLayout.h"

#include <QWidget>
#include <algorithm>

FlowLayout::FlowLayout(QWidget* parent, int horizontalGap, int verticalGap, int margin)
    : QLayout(parent), hGap(horizontalGap), vGap(verticalGap), edge(margin) {
    setContentsMargins(0, 0, 0, 0);
}

// takeAt gives null once the list is empty, which ends the loop.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items.append(item); }

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= items.size()) return nullptr;
    return items.takeAt(index);
}

QSize FlowLayout::sizeHint() const {
    // One row.
    int width = 0, height = 0;
    for (QLayoutItem* item : items) {
        // The gap counts from the second item on: widths of 400 and 250 with a gap of 50 make 700,
        // to which the margins are added.
        width += (width > 0 ? hGap : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    return QSize(width + 2 * edge, height + 2 * edge);
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    // Large enough for the widest and the tallest item, since the rows can wrap down to one item
    // each.
    for (QLayoutItem* item : items) size = size.expandedTo(item->minimumSize());
    return size + QSize(2 * edge, 2 * edge);
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool place) const {
    int y = rect.y() + edge;
    int i = 0;
    while (i < items.size()) {
        // Take as many items as fit in the row, at least one.
        int rowWidth = 0, rowHeight = 0, end = i;
        while (end < items.size()) {
            int w = items[end]->sizeHint().width();
            int needed = rowWidth + (end > i ? hGap : 0) + w;
            // The first item of a row is taken even when it is too wide; otherwise the outer loop
            // would never advance.
            if (end > i && needed + 2 * edge > rect.width()) break;
            rowWidth = needed;
            rowHeight = std::max(rowHeight, items[end]->sizeHint().height());
            end++;
        }
        if (place) {
            // A row of 700 in a width of 800 starts 50 from the left; a row wider than the space
            // starts at the left edge instead of before it.
            int x = rect.x() + std::max(0, (rect.width() - rowWidth) / 2);
            for (int k = i; k < end; k++) {
                QSize size = items[k]->sizeHint();
                items[k]->setGeometry(QRect(QPoint(x, y), size));
                x += size.width() + hGap;
            }
        }
        y += rowHeight + (end < items.size() ? vGap : 0);
        i = end;
    }
    // The running y includes the rectangle's own offset, which is taken off to leave a height,
    // with the bottom margin added.
    return y + edge - rect.y();
}
