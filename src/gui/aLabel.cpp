#include "gui/aLabel.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

#include "gui/GUI.h"
#include "gui/TextDropListener.h"

aLabel::aLabel() {
    setAlignment(Qt::AlignCenter);
    setAcceptDrops(true);
}

aLabel::~aLabel() = default;

void aLabel::setDropTarget(std::unique_ptr<TextDropListener> listener) { dropListener = std::move(listener); }

void aLabel::mousePressEvent(QMouseEvent* event) {
    pressed = event->button() == Qt::LeftButton;
    pressedAt = event->position().toPoint();
}

void aLabel::mouseMoveEvent(QMouseEvent* event) {
    // A gesture is a press followed by a move of a few pixels, as everywhere else on the desktop.
    if (!pressed || !(event->buttons() & Qt::LeftButton)) return;
    if ((event->position().toPoint() - pressedAt).manhattanLength() < QApplication::startDragDistance()) return;
    pressed = false;
    if (gestureListener != nullptr && gestureListener->dragGestureRecognized(this)) gestureListener->runDrag(this);
}

// Only a piece picked up on this board is offered to the squares; where it may land is the drop's decision.
void aLabel::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasFormat(GUI::PIECE_FORMAT)) event->acceptProposedAction();
}

void aLabel::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasFormat(GUI::PIECE_FORMAT)) event->acceptProposedAction();
}

void aLabel::dropEvent(QDropEvent* event) {
    if (dropListener != nullptr) dropListener->drop(event);
    else event->ignore();
}
