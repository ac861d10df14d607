/*
 * Builds the PGN text of the game on the board and writes it to a file. gamePgn walks the game
 * from its first position, gathering the start FEN and the move tokens, then puts the tags before
 * the wrapped moves. The walk moves the live board and brings it back, so the result is worked out
 * afterwards. exportPgn adds the file's name to write errors.
 */
#include "record/Pgn.h"

#include <vector>

#include "board/Board.h"
#include "record/FenText.h"
#include "record/GameEnd.h"
#include "record/GameLine.h"
#include "record/HistoryWriter.h"
#include "record/StandardMove.h"
#include "record/WholeFile.h"

namespace {

constexpr size_t LINE_LIMIT = 79;   // export lines stay under 80 characters
const char* const INITIAL_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// A tag value with its quotes and backslashes escaped.
std::string tag(const std::string& name, const std::string& value) {
    std::string text = "[" + name + " \"";
    for (char c : value) {
        if (c == '"' || c == '\\') text += '\\';
        // Line ends are dropped so that each tag stays on one line.
        if (c != '\n' && c != '\r') text += c;
    }
    return text + "\"]\n";
}

// Joins the tokens into lines of at most LINE_LIMIT characters.
std::string wrap(const std::vector<std::string>& tokens) {
    std::string text, line;
    for (const std::string& token : tokens) {
        // The 1 is the joining blank: 75 + 1 + 3 fits exactly. A token longer than the limit gets
        // a line to itself.
        if (!line.empty() && line.size() + 1 + token.size() > LINE_LIMIT) {
            text += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + token;
    }
    return text + line + "\n";
}

}  // namespace

std::string gamePgn(const PgnTags& tags) {
    // The first position and the moves in standard notation, read by walking the game from its start.
    int number = Board::setupIndex + 1;
    std::string startFen;
    std::vector<std::string> tokens;
    bool first = true;
    GameLine::walk([&] { startFen = fenText(number); },
                   [&](int move) {
                       // The move is not yet played, so the side to move is the mover, and
                       // standardMove sees the position it needs.
                       bool white = Board::getTurn() == -1;
                       // Starting at 1, White's e4 and the reply e5 give "1." "e4" "e5"; a game
                       // begun by Black gives "1..." "e5".
                       if (white) tokens.push_back(std::to_string(number) + ".");
                       else if (first) tokens.push_back(std::to_string(number) + "...");
                       tokens.push_back(standardMove(move));
                       if (!white) number++;
                       first = false;
                   });
    std::string result = tags.result.empty() ? GameEnd::now().result : tags.result;
    tokens.push_back(result);

    std::string text = tag("Event", tags.event) + tag("Site", tags.site) + tag("Date", tags.date) +
                       tag("Round", tags.round) + tag("White", tags.white) + tag("Black", tags.black) +
                       tag("Result", result);
    // Only a game from another first position needs its FEN to be replayed.
    if (startFen != INITIAL_FEN) text += tag("SetUp", "1") + tag("FEN", startFen);
    for (const auto& [name, value] : tags.extra) text += tag(name, value);
    return text + "\n" + wrap(tokens) + "\n";
}

void exportPgn(const std::string& file, const PgnTags& tags) {
    if (file.empty()) throw GameFileError("Could not export: no file chosen");
    std::string text = gamePgn(tags);
    try {
        writeWholeFile(file, text);
    } catch (const GameFileError& e) {
        throw GameFileError("Could not export " + file + ": " + e.what());
    }
}
