/*
 * Writes the console's replies for showing the board, the static evaluation and the command list,
 * line by line through say to the stream it is given. The board and evaluation views read the
 * static state of Board and Evaluation2, so they describe whatever position is current. The
 * evaluation view depends on order: the terms it prints are those left behind by the getEval call
 * just before.
 */
#include "app/ConsoleCommands.h"

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "board/Board.h"
#include "board/Types.h"
#include "eval/Evaluation2.h"
#include "record/FenText.h"
#include "search/Say.h"

namespace ConsoleCommands {

namespace {

// Indexed by piece code, so the order of the letters must match the codes; capitals are White's,
// as in FEN.
const char* const PIECE_CHARS = "RNBQKPrnbqkp";

std::string hex(int key) {
    // Eight hexadecimal digits and the terminating zero.
    char text[9];
    // The cast prints a negative key as its bit pattern: -1 gives FFFFFFFF.
    std::snprintf(text, sizeof text, "%08X", static_cast<uint32_t>(key));
    return text;
}

// The full-move number of the current position: the set-up's number, one more for each move of
// black since.
int fullMoveNumber() {
    int plies = Board::getCount() - Board::setupIndex;
    // The side to move alternates, so after an odd number of plies the set-up had the other side
    // to move.
    int sideAtSetUp = plies % 2 == 0 ? Board::getTurn() : -Board::getTurn();
    // From setupIndex 0 with White to move, three plies give 0 + 1 + 3 / 2 = 2. With Black to move
    // at set-up, the extra 1 makes Black's first move raise the number: one ply adds (1 + 1) / 2 =
    // 1.
    return Board::setupIndex + 1 + (plies + (sideAtSetUp == BLACK ? 1 : 0)) / 2;
}

// Pads a term's name so the numbers line up.
std::string row(const std::string& name, int value) {
    std::string number = std::to_string(value);
    std::string text = name;
    // Fills up to 22 columns, and would cut a longer name.
    text.resize(22, ' ');
    // Right-aligns in six columns: -35 gets three blanks. The size test keeps the unsigned
    // subtraction from wrapping when a number is longer than that.
    return text + std::string(number.size() < 6 ? 6 - number.size() : 0, ' ') + number;
}

}  // namespace

void showBoard(std::ostream& out) {
    say(out, "  +-----------------+");
    // Counts down so that rank 8 is printed at the top, as seen from White's side.
    for (int rank = 7; rank >= 0; rank--) {
        std::string line = std::to_string(rank + 1) + " |";
        for (int file = 0; file < 8; file++) {
            int piece = Board::piece_in_square[makeSquare(file, rank)];
            line += ' ';
            line += piece == NO_PIECE ? '.' : PIECE_CHARS[piece];
        }
        say(out, line + " |");
    }
    say(out, "  +-----------------+");
    say(out, "    a b c d e f g h");
    say(out, "Fen: " + fenText(fullMoveNumber()));
    say(out, "Key: " + hex(Board::getHash()) + " " + hex(Board::getHash2()));
}

void showEval(std::ostream& out) {
    // Worked out afresh: a stored evaluation carries no terms.
    Evaluation2::clearEvalHash();
    // The score is from the side to move's point of view, unlike the terms.
    int forMover = Evaluation2::getEval(Board::getTurn());
    // The terms are kept from black's side; shown from white's, as GUIs show scores.
    auto white = [](int blackView) { return -blackView; };
    say(out, "Term                  White's view (centipawns)");
    if (Evaluation2::isDrawnMaterial()) {
        say(out, "Neither side has the material to mate: the evaluation is 0");
    } else {
        using E = Evaluation2;
        const std::pair<const char*, int> terms[] = {
            {"material", E::material},          {"pawn structure", E::pawnScore}, {"passed pawns", E::passScore},
            {"mobility", E::mobility},          {"centre", E::centre},            {"development", E::develop},
            {"castling", E::castle},            {"trapped pieces", E::trapped},   {"tempo", E::tempo},
            {"pieces en prise", E::hung},       {"knights", E::knightEval},       {"bishops", E::bishopEval},
            {"rooks", E::rookEval},             {"queens", E::queenEval},         {"white king safety", E::wkingSafety},
            {"black king safety", E::bkingSafety}, {"endgame kings", E::endKingSafety},
        };
        for (const auto& [name, value] : terms) say(out, row(name, white(value)));
    }
    // With Black to move and a score of 30 for the mover, this row shows -30 and the next one 30.
    say(out, row("total, white's view", Board::getTurn() == WHITE ? forMover : -forMover));
    say(out, row("total, side to move", forMover));
}

// Fixed text, so a change to the commands or their arguments has to be carried over here by hand.
void showHelp(std::ostream& out) {
    say(out, "Commands (UCI, as GUIs send them):");
    say(out, "  uci, isready, ucinewgame, quit");
    say(out, "  position startpos|fen FEN [moves M1 M2 ...]");
    say(out, "  go [depth N] [movetime MS] [nodes N] [mate N] [infinite] [ponder] [searchmoves M1 ...]");
    say(out, "     [wtime MS] [btime MS] [winc MS] [binc MS] [movestogo N]");
    say(out, "  stop, ponderhit");
    say(out, "  setoption name NAME [value VALUE]   (the options are listed after \"uci\")");
    say(out, "For people at the console:");
    say(out, "  d          the board, its FEN and its keys");
    say(out, "  eval       the static evaluation term by term");
    say(out, "  perft N    the number of positions N plies deep");
    say(out, "  divide N   the same for each legal move");
    say(out, "  help       this list");
}

}  // namespace ConsoleCommands
