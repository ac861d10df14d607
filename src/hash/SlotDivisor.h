#pragma once

#include <cstdint>

// The rest of a key divided by a table's size, as the % operator gives it (a negative key leaves
// a negative rest), found by two multiplications: every node looks up three tables, and a
// division costs about as much as the probe. Exact for every 32-bit key and positive size.
class SlotDivisor {
public:
    explicit SlotDivisor(int size)
        : size(static_cast<uint32_t>(size)), inverse(size > 0 ? UINT64_MAX / static_cast<uint32_t>(size) + 1 : 0) {}

    int rest(int key) const {
        uint32_t magnitude = key < 0 ? 0u - static_cast<uint32_t>(key) : static_cast<uint32_t>(key);
        uint64_t fraction = inverse * magnitude;
        auto rest = static_cast<int>((static_cast<unsigned __int128>(fraction) * size) >> 64);
        return key < 0 ? -rest : rest;
    }

private:
    uint32_t size;
    uint64_t inverse;  // 2^64 / size, rounded up
};
