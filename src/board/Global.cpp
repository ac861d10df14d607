/*
 * Defines the shared geometry tables and fills them: masks of squares, files, ranks and diagonals,
 * rays in eight directions, king zones and centralisation values. Squares run from 0 to 63 as rank
 * * 8 + file, and bit s of a mask stands for square s. initGeometry runs initConstants first,
 * because the diagonal masks are indexed by the group numbers set there. initKingMasks combines
 * the file and rank masks, so it must run after initGeometry.
 */
#include "board/Global.h"

#include <cstdio>

int Global::Diag1Groups[64];
int Global::Diag1Length[64];
int Global::Diag2Groups[64];
int Global::Diag2Length[64];
Bitboard Global::set_Mask[64];
Bitboard Global::fileMasks[8];
Bitboard Global::rankMasks[8];
Bitboard Global::diag1Masks[15];
Bitboard Global::diag2Masks[15];
Bitboard Global::plus1[64], Global::minus1[64], Global::plus7[64], Global::minus7[64];
Bitboard Global::plus8[64], Global::minus8[64], Global::plus9[64], Global::minus9[64];
Bitboard Global::wKingMask[8];
Bitboard Global::bKingMask[8];
int Global::wKnightVals[64];
int Global::bKnightVals[64];
int Global::bishopVals[64];
int Global::HASHSIZE = 262144;

namespace {

// Rank 1 first, files a..h within a rank.
constexpr int kWhiteKnightRanks[8][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0}, {0, 3, 3, 3, 3, 3, 3, 0}, {0, 3, 6, 6, 6, 6, 3, 0},
    {0, 3, 7, 8, 8, 7, 3, 0}, {0, 3, 8, 10, 10, 8, 3, 0}, {0, 3, 8, 10, 10, 8, 3, 0},
    {0, 3, 3, 3, 3, 3, 3, 0}, {0, 0, 0, 0, 0, 0, 0, 0}};
constexpr int kBishopRanks[8][8] = {
    {8, 8, 8, 8, 8, 8, 8, 8}, {8, 10, 10, 10, 10, 10, 10, 8}, {8, 10, 12, 12, 12, 12, 10, 8},
    {8, 10, 12, 14, 14, 12, 10, 8}, {8, 10, 12, 14, 14, 12, 10, 8}, {8, 10, 12, 12, 12, 12, 10, 8},
    {8, 10, 10, 10, 10, 10, 10, 8}, {8, 8, 8, 8, 8, 8, 8, 8}};

// Ray from sq by step, stopping at the board edge or when the step wraps a side.
Bitboard ray(int sq, int step) {
    Bitboard r = 0;
    int s = sq;
    for (;;) {
        int prevFile = s % 8;
        s += step;
        if (s < 0 || s > 63) break;
        int file = s % 8;
        // A step that gains a file can reach file 0 only by wrapping: from 7, a step of 9 gives
        // 16, so the ray ends at once.
        if ((step == 9 || step == 1 || step == -7) && file == 0) break;
        if ((step == -9 || step == 7 || step == -1) && file == 7) break;
        if ((step == 8 || step == -8) && file != prevFile) break;
        r |= 1ULL << s;
    }
    return r;
}

}  // namespace

void Global::initConstants() {
    for (int s = 0; s < 64; s++) {
        int rank = s / 8, file = s % 8;
        Diag1Groups[s] = rank + file;
        // Sums run from 0 to 14 and peak in length at 7: sum 3 gives 4 squares, sum 10 gives 5.
        Diag1Length[s] = Diag1Groups[s] <= 7 ? Diag1Groups[s] + 1 : 15 - Diag1Groups[s];
        Diag2Groups[s] = file - rank + 7;
        Diag2Length[s] = 8 - (file > rank ? file - rank : rank - file);
        wKnightVals[s] = kWhiteKnightRanks[rank][file];
        bishopVals[s] = kBishopRanks[rank][file];
    }
    // s ^ 56 flips the rank and keeps the file, so square 0 reads 56; the white table must
    // therefore be complete first. The bishop ranks mirror themselves and need no black copy.
    for (int s = 0; s < 64; s++) bKnightVals[s] = wKnightVals[s ^ 56];
}

void Global::initGeometry() {
    initConstants();
    for (int g = 0; g < 15; g++) {
        diag1Masks[g] = 0;
        diag2Masks[g] = 0;
    }
    for (int s = 0; s < 64; s++) {
        diag1Masks[Diag1Groups[s]] |= 1ULL << s;
        diag2Masks[Diag2Groups[s]] |= 1ULL << s;
    }
    // Group 7 contains square 63, the sign bit, so its mask prints as a negative number.
    for (int i = 0; i < 15; i++)
        std::printf("diag 2 at %d is %lld\n", i, static_cast<long long>(diag2Masks[i]));
    std::fflush(stdout);
    for (int s = 0; s < 64; s++) set_Mask[s] = 1ULL << s;
    for (int i = 0; i < 8; i++) {
        fileMasks[i] = 0x0101010101010101ULL << i;
        rankMasks[i] = 0xFFULL << (8 * i);
    }
    for (int s = 0; s < 64; s++) {
        plus9[s] = ray(s, 9);
        minus9[s] = ray(s, -9);
        plus7[s] = ray(s, 7);
        minus7[s] = ray(s, -7);
        plus8[s] = ray(s, 8);
        minus8[s] = ray(s, -8);
        plus1[s] = ray(s, 1);
        minus1[s] = ray(s, -1);
    }
}

void Global::initKingMasks() {
    for (int f = 0; f < 8; f++) {
        int lo = f - 1, hi = f + 1;
        // An edge file takes its neighbour's zone, which keeps three files and valid indices: f =
        // 7 uses files 5 to 7, as f = 6 does.
        if (f == 0) lo = 0, hi = 2;
        if (f == 7) lo = 5, hi = 7;
        Bitboard files = 0;
        for (int x = lo; x <= hi; x++) files |= fileMasks[x];
        wKingMask[f] = files & (rankMasks[0] | rankMasks[1] | rankMasks[2]);
        bKingMask[f] = files & (rankMasks[5] | rankMasks[6] | rankMasks[7]);
    }
}
