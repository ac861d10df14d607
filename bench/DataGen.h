#pragma once

#include <cstdint>

// One training position as the data generator writes it: 32 bytes, little-endian, no padding.
// The pieces are listed in the order of the occupancy's set bits from a1 up, two a byte
// (the low nibble first), each as its piece code 0..11.
struct DataRecord {
    uint64_t occupancy;
    uint8_t pieces[16];
    int16_t score;      // the search's score in centipawns from White's side
    int8_t result;      // the game's result for White: 0 lost, 1 drawn, 2 won
    uint8_t sideToMove; // 0 White, 1 Black
    uint8_t enPassant;  // the square a pawn may take on, 64 for none
    uint8_t castling;   // bits: White king side, White queen side, Black king side, Black queen side
    uint16_t ply;       // plies played in the game before this position
};
static_assert(sizeof(DataRecord) == 32);

// tolvik-bench datagen --out DIR [--workers N] [--positions N] [--nodes N] [--seed S] [--neural] [--net FILE]
// (--neural: the games played with the network's evaluation, the embedded one or FILE)
int runDataGen(int argc, char** argv);
