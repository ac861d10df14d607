#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "hash/SlotDivisor.h"

// One flat int array divided into slots. Type 0: transposition table, two
// entries of four words per slot. Type 1: pawn table, six words per slot.
// Type 2: evaluation table, three words per slot.
//
// The transposition table is shared by every search thread without a lock. Its words are read
// and written as relaxed atomics, and an entry keeps its second key folded with its move and
// data (word 1 = key2 ^ move ^ data): an entry torn by two writers fails the key test and is
// simply a miss. The pawn and evaluation tables belong to one thread each.
class TransTable {
public:
    static constexpr int TRANSPOSITION = 0, PAWN = 1, EVAL = 2;

    // A copy of one transposition entry taken in one read; offset 0 or 4 for a hit, 1 for a miss.
    struct Probe {
        int offset = 1;
        int move = 0;
        uint32_t data = 0;
        bool hit() const { return offset != 1; }
        int value() const { return static_cast<int>(data & 0xFFFF) - 21000; }
        int type() const { return (data >> 16) & 7; }
        int depth() const { return (data >> 19) & 31; }
        int nullFail() const { return (data >> 24) & 1; }
    };

    TransTable(int size, int type);

    static int slotWords(int type) { return type == TRANSPOSITION ? 8 : (type == PAWN ? 6 : 3); }

    // ---- transposition table ----
    // The first entry of slot index holding key hash2, copied out.
    Probe probe(int index, int hash2) const;
    // The entry at offset (0 or 4) of slot index when it holds key hash2.
    Probe probeAt(int index, int offset, int hash2) const;
    int hasHash(int index, int hash, int hash2) const;
    int hasSecondHash(int index, int hash, int hash2) const;
    int getValue(int index, int offset) const { return (packed(index, offset) & 0xFFFF) - 21000; }
    int getType(int index, int offset) const { return (packed(index, offset) >> 16) & 7; }
    int getDepth(int index, int offset) const { return (packed(index, offset) >> 19) & 31; }
    int getNullFail(int index, int offset) const { return (packed(index, offset) >> 24) & 1; }
    int getMove(int index, int offset) const { return load(index * 8 + offset + 2); }
    // The search age an entry was written at; only for an entry ever written.
    int getAge(int index, int offset) const { return (packed(index, offset) >> 25) & 7; }
    bool isWritten(int index, int offset) const { return packed(index, offset) != 0; }
    // Writes the four words of an entry as they are, the second key folded in (for tests).
    void writeEntry(int index, int offset, int hash, int hash2, int move, uint32_t data);
    void setNew(int index, int offset, int age);
    void addHash(int index, int hash, int hash2, int move, int value, int depth, int type, int nullFail, int age);

    // hash % size, without a division.
    int remainder(int hash) const { return divisor.rest(hash); }

    // ---- evaluation table ----
    int evalSlot(int hash) const;
    bool hasEvalHash(int hash, int hash2) const;
    int getEvalValue(int hash) const;
    void addEvalHash(int hash, int hash2, int value);
    void clearEvalHash();

    // ---- pawn table ----
    int pawnSlot(int pawnHash) const;
    bool hasPawnHash(int pawnHash, int pawnHash2) const;
    int getPawnValue(int pawnHash) const;
    int getWPawnFile(int pawnHash) const;
    int getBPawnFile(int pawnHash) const;
    uint64_t getPawnPassed(int pawnHash) const;
    void addPawnHash(int pawnHash, int pawnHash2, int value, int wFile, int bFile, uint64_t passed);
    void clearPawnHash();

    // Sets word 0 of every entry to 0 (every transposition entry, pawn and evaluation slot).
    void clearKeys();

    // Frees what allocateWords gave.
    struct WordsDeleter {
        void operator()(int* words) const;
    };
    // count zeroed ints, aligned for large pages where the system offers them: the tables are
    // probed at random, and with small pages nearly every probe would also miss the TLB.
    static std::unique_ptr<int[], WordsDeleter> allocateWords(size_t count);

    std::unique_ptr<int[], WordsDeleter> Table;
    int size;
    int type;

private:
    SlotDivisor divisor;
    int load(size_t word) const {
        return std::atomic_ref<int>(const_cast<int&>(Table[word])).load(std::memory_order_relaxed);
    }
    void put(size_t word, int value) { std::atomic_ref<int>(Table[word]).store(value, std::memory_order_relaxed); }
    uint32_t packed(int index, int offset) const { return static_cast<uint32_t>(load(index * 8 + offset + 3)); }
};
