#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Board;

// The game record: one algebraic text per recorded move, the conversions
// between square names, coordinate and algebraic moves, and game files.
class HistoryWriter {
public:
    explicit HistoryWriter(Board* board);

    static Board* Tolvik;
    static std::vector<std::string> history;
    static std::string pieceSt[12];
    static std::string boardString[64];

    static void setAlgebraicNotes();
    static int getNumericPosition(const std::string& name);
    static std::string getUCIMove(int to, int from, int piece);
    static void acceptMoves(const std::string& moves);
    static std::string removeFrontWhiteSpace(const std::string& text);

    std::string removeChar(const std::string& text, const std::string& mark) const;
    uint64_t getPieces(const std::string& text, bool black) const;
    void processMove(const std::string& text);

    // Algebraic text of the move from -> to on the given square-to-piece array.
    static std::string algebraic(int to, int from, const int* board);

    void addHistory(int to, int from, const int* board, int count);
    void removeLastHistory();
    void reset();
    void writeHistory();
    void historyToFile(const std::string& file);
    void readHistory(const std::string& file);
    void processLine(const std::string& line);
    static bool isEmptyLine(const std::string& line);
    static std::string removeEndWhiteSpace(const std::string& text);
};
