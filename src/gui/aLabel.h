#pragma once

#include <QLabel>
#include <QPoint>
#include <memory>

class GUI;
class TextDropListener;

// The label of one square: shows the image of the piece on it, recognises the
// drag gesture that picks the piece up, and takes drops for its square.
class aLabel : public QLabel {
public:
    aLabel();
    ~aLabel() override;

    int getPiece() const { return piece; }
    void setPiece(int code) { piece = code; }

    // Who hears of a drag gesture on this label, and who judges drops on it.
    void addDragGestureListener(GUI* listener) { gestureListener = listener; }
    void setDropTarget(std::unique_ptr<TextDropListener> listener);
    TextDropListener* dropTarget() const { return dropListener.get(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int piece = -1;
    QPoint pressedAt;
    bool pressed = false;
    GUI* gestureListener = nullptr;
    std::unique_ptr<TextDropListener> dropListener;
};
