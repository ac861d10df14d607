#pragma once

#include <cstdint>
#include <memory>

// One flat int array divided into slots. Type 0: transposition table, two
// entries of four words per slot. Type 1: pawn table, six words per slot.
// Type 2: evaluation table, three words per slot.
class TransTable {
public:
    static constexpr int TRANSPOSITION = 0, PAWN = 1, EVAL = 2;

    TransTable(int size, int type);

    static int slotWords(int type) { return type == TRANSPOSITION ? 8 : (type == PAWN ? 6 : 3); }

    // ---- transposition table ----
    int hasHash(int index, int hash, int hash2) const;
    int hasSecondHash(int index, int hash, int hash2) const;
    int getValue(int index, int offset) const { return (packed(index, offset) & 0xFFFF) - 21000; }
    int getType(int index, int offset) const { return (packed(index, offset) >> 16) & 7; }
    int getDepth(int index, int offset) const { return (packed(index, offset) >> 19) & 31; }
    int getNullFail(int index, int offset) const { return (packed(index, offset) >> 24) & 1; }
    int getMove(int index, int offset) const { return Table[index * 8 + offset + 2]; }
    void setNew(int index, int offset, int age);
    void addHash(int index, int hash, int hash2, int move, int value, int depth, int type, int nullFail, int age);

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

    std::unique_ptr<int[]> Table;
    int size;
    int type;

private:
    uint32_t packed(int index, int offset) const { return static_cast<uint32_t>(Table[index * 8 + offset + 3]); }
};
