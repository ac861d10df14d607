#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/GameRecord.h"
#include "record/WholeFile.h"

class Board;

// A move text that names no move the side to move can play, or a game file
// that cannot be replayed.
class NotationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The game record: one algebraic text per recorded move, the conversions
// between square names, coordinate and algebraic moves, and game files.
class HistoryWriter : public GameRecord {
public:
    explicit HistoryWriter(Board* board);
    // The record of the newest board (every board keeps one of these).
    static HistoryWriter& current();

    // The tag header that starts every game file (93 characters).
    static const char* const HEADER;

    static Board* Tolvik;
    static std::vector<std::string> history;
    static std::string pieceSt[12];
    static std::string boardString[64];

    // ---- notation ----
    static void setAlgebraicNotes();
    static int getNumericPosition(const std::string& name);
    static std::string getUCIMove(int to, int from, int piece);
    // Coordinate text with the letter of the piece a promotion actually chooses: a GUI replays
    // the text, so an under-promotion announced as a queen would be a different move.
    static std::string moveText(int move);
    // The letter of the piece a promotion type makes: N, R, B, or Q for any other type.
    static char promotionChar(int type);
    static void acceptMoves(const std::string& moves);
    static std::string removeFrontWhiteSpace(const std::string& text);
    // The move a coordinate token (e2e4, e7e8n) stands for, or NotationError saying why it cannot be played.
    static int coordinateToMove(const std::string& token);
    // The move from -> to of the side to move (promotionType 1/5/6/7, or -1 to read it off the board),
    // or NotationError when the board does not allow it to be made.
    static int playableMove(int to, int from, int promotionType);
    // Algebraic text of the move from -> to on the given square-to-piece array (the current position);
    // a promotion names its piece by its move type (1 knight, 6 rook, 7 bishop), a queen otherwise.
    static std::string algebraic(int to, int from, const int* board, int moveType = 5);

    std::string removeChar(const std::string& text, const std::string& mark) const;
    uint64_t getPieces(const std::string& text, bool black) const;
    void processMove(const std::string& text);

    // ---- game record and files ----
    void addHistory(int to, int from, const int* board, int count) override;
    void removeLastHistory() override;
    void reset() override;
    // The text of the move-history area: every entry followed by one blank.
    std::string writeHistory() const override;
    // Writes the game file whole or not at all; GameFileError names the file and the reason.
    void historyToFile(const std::string& file) const override;
    // Replays the game file; on failure prints "File Initialization Failed", starts a new game and
    // returns one line naming the file and the reason (empty on success).
    std::string readHistory(const std::string& file) override;
    // Replays the game file in place of the game in progress. A load that fails prints
    // "File Initialization Failed", puts the game in progress back as it was and returns one line
    // naming the file and the reason; only a load that succeeds (empty return) replaces the game.
    std::string loadGame(const std::string& file) override;
    // Plays the moves of one line of movetext.
    void processLine(const std::string& line);
    static bool isEmptyLine(const std::string& line);
    static std::string removeEndWhiteSpace(const std::string& text);
};
