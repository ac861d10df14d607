#pragma once

#include <cstdint>

#include "board/Types.h"

// The weights of the evaluation network, in the integers the engine computes with.
//
// 768 inputs (colour x kind x square, seen from one side: its own pieces first, the board
// mirrored top to bottom for Black) feed HIDDEN accumulators, one set per side with the same
// weights. The side to move's set comes first; each value is clipped to 0..QA and the
// 2 x HIDDEN clipped values are weighed by the output layer. Accumulators are scaled by QA,
// output weights by QB, and SCALE turns the output into centipawns.
struct Network {
    static constexpr int INPUTS = 768;
    static constexpr int HIDDEN = 256;
    static constexpr int QA = 255;
    static constexpr int QB = 256;
    static constexpr int SCALE = 400;

    alignas(32) int16_t inputWeights[INPUTS * HIDDEN];  // row per input feature
    alignas(32) int16_t inputBias[HIDDEN];
    alignas(32) int16_t outputWeights[2 * HIDDEN];      // the side to move's half first
    int32_t outputBias;

    // The input feature of piece (a piece code) on square, seen by the side of colour view.
    static int feature(int view, int piece, int square) {
        int own = colourOf(piece) == view ? 0 : 1;
        int seen = view == COLOUR_WHITE ? square : square ^ 56;
        return own * (KINDS * 64) + kindOf(piece) * 64 + seen;
    }

    // Centipawns for the side whose accumulators are us, against them.
    int output(const int16_t* us, const int16_t* them) const;
    // The same sum by a plain loop and with AVX2 (only where the processor has it).
    int outputPlain(const int16_t* us, const int16_t* them) const;
    int outputAvx2(const int16_t* us, const int16_t* them) const;

    // Accumulator updates: acc += row of feature, acc -= row of feature.
    void add(int16_t* acc, int feature) const;
    void subtract(int16_t* acc, int feature) const;

    static bool hasAvx2();
    // For tests and measurements: false makes every call take the plain loops.
    static void allowAvx2(bool allowed);
};
