#include "record/HistoryWriter.h"

#include "board/Board.h"

// Placeholder record: keeps coordinate texts until the notation lands.
Board* HistoryWriter::Tolvik = nullptr;
std::vector<std::string> HistoryWriter::history;
std::string HistoryWriter::pieceSt[12];
std::string HistoryWriter::boardString[64];

HistoryWriter::HistoryWriter(Board* board) {
    Tolvik = board;
    setAlgebraicNotes();
    history.clear();
    history.reserve(100);
}

void HistoryWriter::setAlgebraicNotes() {
    static const char* letters[6] = {"R", "N", "B", "Q", "K", ""};
    for (int p = 0; p < 12; p++) pieceSt[p] = letters[p % 6];
    for (int s = 0; s < 64; s++) boardString[s] = std::string(1, static_cast<char>('a' + s % 8)) +
                                                  std::string(1, static_cast<char>('1' + s / 8));
}

std::string HistoryWriter::getUCIMove(int to, int from, int piece) {
    std::string text = boardString[from] + boardString[to];
    if (piece % 6 == 5 && (to < 8 || to / 8 == 7)) text += "q";
    return text;
}

void HistoryWriter::addHistory(int to, int from, const int*, int count) {
    std::string text = boardString[from] + boardString[to] + " ";
    if (count % 2 == 1) text += "\n";
    history.push_back(text);
}

void HistoryWriter::removeLastHistory() {
    if (!history.empty()) history.pop_back();
}

void HistoryWriter::reset() { history.clear(); }
void HistoryWriter::writeHistory() {}
void HistoryWriter::historyToFile(const std::string&) {}
void HistoryWriter::readHistory(const std::string&) {}
