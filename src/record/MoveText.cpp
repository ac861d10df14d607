#include "record/MoveText.h"

namespace {

// The game record's white space: anything outside codes 33 to 122, which takes in the braces.
bool isBlank(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u < 33 || u > 122;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isResult(const std::string& text) { return text == "1-0" || text == "0-1" || text == "1/2-1/2" || text == "*"; }

}  // namespace

void MoveText::addLine(const std::string& line) {
    std::string current;
    for (size_t i = 0; i < line.size() && !finished; i++) {
        char c = line[i];
        if (commentOpen) {
            commentOpen = c != '}';
            continue;
        }
        if (c == '{' || c == '(' || c == ')' || c == ';' || isBlank(c)) {
            token(current);
            current.clear();
            if (c == '{') commentOpen = true;
            else if (c == '(') variationDepth++;
            else if (c == ')' && variationDepth > 0) variationDepth--;
            else if (c == ';') break;  // the rest of the line is a comment
            continue;
        }
        current += c;
    }
    token(current);
}

std::vector<std::string> MoveText::takeMoves() {
    std::vector<std::string> taken;
    taken.swap(moves);
    return taken;
}

void MoveText::token(std::string text) {
    if (text.empty() || finished || variationDepth > 0) return;
    if (isResult(text)) {
        finished = true;
        return;
    }
    // A move number, "12." or "12...", alone or glued to its move.
    size_t digits = 0;
    while (digits < text.size() && isDigit(text[digits])) digits++;
    if (digits < text.size() && text[digits] == '.') {
        size_t dots = digits;
        while (dots < text.size() && text[dots] == '.') dots++;
        text = text.substr(dots);
    } else if (digits == 0) {
        size_t dots = 0;
        while (dots < text.size() && text[dots] == '.') dots++;
        text = text.substr(dots);  // black's move after "1..." written apart
    }
    if (text.empty() || text[0] == '$' || text == "e.p.") return;

    // Castling written with zeros; annotation marks after the move.
    if (text.rfind("0-0", 0) == 0) {
        for (char& c : text)
            if (c == '0') c = 'O';
    }
    while (!text.empty() && (text.back() == '+' || text.back() == '#' || text.back() == '!' || text.back() == '?'))
        text.pop_back();
    if (!text.empty()) moves.push_back(text);
}
