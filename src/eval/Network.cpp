/*
 * Turns two finished accumulators into a centipawn score and moves an accumulator by one feature's
 * weight row, either with a plain loop or with AVX2. One flag, set at start-up from what the
 * processor supports, picks the loop for output, add and subtract. Both loops give the same
 * integers, so an accumulator updated by one can be read by the other.
 */
#include "eval/Network.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TOLVIK_X86 1
#endif

namespace {

bool detectAvx2() {
#ifdef TOLVIK_X86
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

bool useAvx2 = detectAvx2();

// The output sum turned into centipawns; the same integers whichever loop summed them.
int toCentipawns(int64_t sum, int32_t bias) {
    // The product is formed in 64 bits before the division, which truncates towards zero. QA * QB
    // is 65280, so a sum plus bias of 32640 gives 32640 * 400 / 65280 = 200.
    return static_cast<int>((sum + bias) * Network::SCALE / (Network::QA * Network::QB));
}

#ifdef TOLVIK_X86
__attribute__((target("avx2"))) int32_t dotAvx2(const int16_t* acc, const int16_t* weights) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i top = _mm256_set1_epi16(Network::QA);
    __m256i sum = _mm256_setzero_si256();
    for (int i = 0; i < Network::HIDDEN; i += 16) {
        // The aligned load needs acc and weights on 32-byte boundaries, and the step of 16 needs
        // HIDDEN to be a multiple of 16.
        __m256i a = _mm256_load_si256(reinterpret_cast<const __m256i*>(acc + i));
        a = _mm256_min_epi16(_mm256_max_epi16(a, zero), top);
        __m256i w = _mm256_load_si256(reinterpret_cast<const __m256i*>(weights + i));
        // madd adds neighbouring products into eight 32-bit lanes. With a clipped to 0..255, all
        // 256 products together reach at most 255 * 32768 * 256 = 2139095040, just inside int32; a
        // larger HIDDEN or QA could overflow.
        sum = _mm256_add_epi32(sum, _mm256_madd_epi16(a, w));
    }
    __m128i s = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
    // 0x4E swaps the 64-bit halves and 0xB1 the neighbours within them, so lane 0 ends with the
    // whole sum.
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0x4E));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0xB1));
    return _mm_cvtsi128_si32(s);
}

__attribute__((target("avx2"))) void addAvx2(int16_t* acc, const int16_t* row) {
    for (int i = 0; i < Network::HIDDEN; i += 16) {
        __m256i* a = reinterpret_cast<__m256i*>(acc + i);
        _mm256_store_si256(a, _mm256_add_epi16(_mm256_load_si256(a), _mm256_load_si256(reinterpret_cast<const __m256i*>(row + i))));
    }
}

__attribute__((target("avx2"))) void subtractAvx2(int16_t* acc, const int16_t* row) {
    for (int i = 0; i < Network::HIDDEN; i += 16) {
        __m256i* a = reinterpret_cast<__m256i*>(acc + i);
        _mm256_store_si256(a, _mm256_sub_epi16(_mm256_load_si256(a), _mm256_load_si256(reinterpret_cast<const __m256i*>(row + i))));
    }
}
#endif

int32_t dotPlain(const int16_t* acc, const int16_t* weights) {
    int32_t sum = 0;
    for (int i = 0; i < Network::HIDDEN; i++) sum += std::clamp<int32_t>(acc[i], 0, Network::QA) * weights[i];
    return sum;
}

}  // namespace

bool Network::hasAvx2() { return detectAvx2(); }
void Network::allowAvx2(bool allowed) { useAvx2 = allowed && detectAvx2(); }

int Network::outputPlain(const int16_t* us, const int16_t* them) const {
    // Each half fits in int32 but the two together may not, hence the widening before they are
    // added.
    int64_t sum = int64_t(dotPlain(us, outputWeights)) + dotPlain(them, outputWeights + HIDDEN);
    return toCentipawns(sum, outputBias);
}

int Network::outputAvx2(const int16_t* us, const int16_t* them) const {
#ifdef TOLVIK_X86
    int64_t sum = int64_t(dotAvx2(us, outputWeights)) + dotAvx2(them, outputWeights + HIDDEN);
    return toCentipawns(sum, outputBias);
#else
    return outputPlain(us, them);
#endif
}

int Network::output(const int16_t* us, const int16_t* them) const {
    return useAvx2 ? outputAvx2(us, them) : outputPlain(us, them);
}

void Network::add(int16_t* acc, int feature) const {
    const int16_t* row = inputWeights + feature * HIDDEN;
#ifdef TOLVIK_X86
    if (useAvx2) return addAvx2(acc, row);
#endif
    // Wraps modulo 65536 like the AVX2 addition, so subtracting the same row later restores acc
    // exactly.
    for (int i = 0; i < HIDDEN; i++) acc[i] = static_cast<int16_t>(acc[i] + row[i]);
}

void Network::subtract(int16_t* acc, int feature) const {
    const int16_t* row = inputWeights + feature * HIDDEN;
#ifdef TOLVIK_X86
    if (useAvx2) return subtractAvx2(acc, row);
#endif
    for (int i = 0; i < HIDDEN; i++) acc[i] = static_cast<int16_t>(acc[i] - row[i]);
}
