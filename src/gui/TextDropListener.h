#pragma once

class QDropEvent;

// Judges the drops on one square: accepts a legal move of the piece being
// dragged and plays it on the game's board, rejects everything else.
class TextDropListener {
public:
    explicit TextDropListener(int square) : posIndex(square) {}

    // Accepts or rejects the event; an accepted drop has played its move.
    void drop(QDropEvent* event);

    int square() const { return posIndex; }

private:
    int posIndex;
};
