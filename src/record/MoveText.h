#pragma once

#include <string>
#include <vector>

// Reads the moves out of a game's movetext, line by line: move numbers, brace
// and semicolon comments, variations in parentheses, numeric annotations and
// check, mate and quality marks are dropped, and a result token ends the game.
// Lines of the program's own game files are plain movetext too.
class MoveText {
public:
    // Reads one line; its moves are added to those not yet taken.
    void addLine(const std::string& line);
    // The moves read so far and not yet taken, in order.
    std::vector<std::string> takeMoves();
    // A result token has been read: the game's moves are complete.
    bool ended() const { return finished; }
    // A comment or variation is still open at the end of the last line.
    bool open() const { return commentOpen || variationDepth > 0; }

private:
    void token(std::string text);

    std::vector<std::string> moves;
    bool finished = false;
    bool commentOpen = false;
    int variationDepth = 0;
};
