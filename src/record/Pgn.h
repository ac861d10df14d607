#pragma once

#include <string>
#include <utility>
#include <vector>

// The tags of an exported game that its players and occasion decide; the
// result and, for a game that did not begin at the initial position, its
// first position come from the board.
struct PgnTags {
    std::string event = "Casual game";
    std::string site = "?";
    std::string date = "????.??.??";   // YYYY.MM.DD
    std::string round = "-";
    std::string white = "?";
    std::string black = "?";
    std::string result;   // a result the board cannot see (a resignation, a flag, an agreed draw); empty: the board's
    std::vector<std::pair<std::string, std::string>> extra;   // further tags, written after the roster
};

// The game on the board as standard PGN: the seven-tag roster (SetUp and FEN
// after it when the game began elsewhere than the initial position), a blank
// line, the moves in standard algebraic notation with move numbers, and the
// result token, in lines of at most 79 characters, ending with a blank line.
std::string gamePgn(const PgnTags& tags);

// Writes gamePgn to the file whole or not at all; GameFileError names the file and the reason.
void exportPgn(const std::string& file, const PgnTags& tags);
