#pragma once

#include <stdexcept>
#include <string>

class Board;

// The game record as the board sees it: told of every recorded move before it is made, of
// take-backs and of new games, and the keeper of the game files the window asks the board for.
// The layer that keeps the record derives from it and tells the board how to make one (see
// Board::recordMaker); the board itself knows no notation. This one keeps nothing: it is the
// record of a board that no such layer has been given.
class GameRecord {
public:
    virtual ~GameRecord() = default;

    // The move from -> to, about to be made on the square-to-piece array board, the count-th of the game.
    virtual void addHistory(int, int, const int*, int) {}
    virtual void removeLastHistory() {}
    virtual void reset() {}
    // The text of the move-history area.
    virtual std::string writeHistory() const { return ""; }
    // Writes the game file whole or not at all.
    virtual void historyToFile(const std::string&) const { throw std::runtime_error("no game record to save"); }
    // Replays the game file; one line naming the file and the reason when it fails (empty on success).
    virtual std::string readHistory(const std::string& file) { return "Could not load " + file + ": no game record"; }
    virtual std::string loadGame(const std::string& file) { return readHistory(file); }
};
