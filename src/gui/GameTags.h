#pragma once

#include <string>
#include <utility>
#include <vector>

#include "record/Pgn.h"

using TagPairs = std::vector<std::pair<std::string, std::string>>;

// The tag pairs at the head of a PGN file, in order; none for a file without them or one that
// cannot be read.
TagPairs readTagPairs(const std::string& file);

// The tags of an exported game: the window's (the computer's side named after the program, the
// person's "Player", today's date), replaced by the loaded game's own where it had them; a result
// the board cannot see comes from how the game ended.
PgnTags exportTags(const TagPairs& loaded);

// The side the program played in a game with these tags: the one named after it, or 0.
int programSide(const TagPairs& tags);
