#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "hash/SlotDivisor.h"
#include "hash/TransTable.h"
#include "board/RepetitionTable.h"

namespace {

TEST(TransTable, ValuesReadBackAtTheEdgesOfTheirRange) {
    TransTable t(16, TransTable::TRANSPOSITION);
    struct Case {
        int value, depth, type, nullFail, age;
    } cases[] = {{-21000, 0, 0, 0, 0}, {44535, 31, 4, 1, 7}, {20000, 5, 1, 0, 3}, {-20000, 12, 2, 1, 6}};
    int index = 3;
    for (const Case& c : cases) {
        TransTable fresh(16, TransTable::TRANSPOSITION);
        fresh.addHash(index, 77, 88, 0x7FFFFFFF, c.value, c.depth, c.type, c.nullFail, c.age);
        EXPECT_EQ(fresh.hasHash(index, 77, 88), 0);
        EXPECT_EQ(fresh.getValue(index, 0), c.value);
        EXPECT_EQ(fresh.getDepth(index, 0), c.depth);
        EXPECT_EQ(fresh.getType(index, 0), c.type);
        EXPECT_EQ(fresh.getNullFail(index, 0), c.nullFail);
        EXPECT_EQ(fresh.getMove(index, 0), 0x7FFFFF);
    }
    // Depths beyond the field are stored as the deepest depth, not into the next field.
    t.addHash(0, 1, 2, 0, 5, 40, 1, 0, 2);
    EXPECT_EQ(t.getDepth(0, 0), 31);
    EXPECT_EQ(t.getNullFail(0, 0), 0);
}

// A key's slot is found without a division; it must be the % operator's rest exactly, negative
// keys and the extremes included, for sizes of every kind.
TEST(SlotDivisor, RestIsTheRemainderOperators) {
    const int sizes[] = {1, 2, 3, 7, 1 << 16, 65537, 1000003, 2796202, (1 << 30) + 1, INT32_MAX};
    std::vector<int> keys = {0, 1, -1, 2, -2, INT32_MAX, -INT32_MAX, INT32_MIN, 123456789, -987654321};
    std::mt19937 random(20261224);
    for (int i = 0; i < 20000; i++) keys.push_back(static_cast<int>(random()));
    for (int size : sizes) {
        SlotDivisor divisor(size);
        for (int key : keys) ASSERT_EQ(divisor.rest(key), key % size) << key << " % " << size;
    }
}

// Tables are allocated in large-page steps once they are big enough: each must still start all
// zero, hold its last word (the sanitizer build catches a short allocation) and, when large, sit
// on a large-page boundary.
TEST(TransTable, EveryKindStartsEmptyAtEverySize) {
    constexpr size_t LARGE_PAGE = size_t(2) << 20;
    const int kinds[] = {TransTable::TRANSPOSITION, TransTable::PAWN, TransTable::EVAL};
    const int sizes[] = {1, 3, 65535, 65536, 65537, 174763, 262144};
    for (int kind : kinds) {
        for (int size : sizes) {
            TransTable t(size, kind);
            size_t words = static_cast<size_t>(size) * TransTable::slotWords(kind);
            size_t nonzero = 0;
            for (size_t w = 0; w < words; w++) nonzero += t.Table[w] != 0;
            EXPECT_EQ(nonzero, 0u) << kind << " " << size;
            t.Table[words - 1] = 1;
            if (words * sizeof(int) >= LARGE_PAGE) {
                EXPECT_EQ(reinterpret_cast<uintptr_t>(t.Table.get()) % LARGE_PAGE, 0u) << kind << " " << size;
            }
        }
    }
}

TEST(TransTable, Replacement) {
    TransTable t(8, TransTable::TRANSPOSITION);
    t.addHash(5, 10, 11, 1, 0, 6, 1, 0, 2);   // empty: entry 0
    t.addHash(5, 20, 21, 2, 0, 3, 1, 0, 2);   // shallower, same age: entry 1
    EXPECT_EQ(t.hasHash(5, 0, 11), 0);
    EXPECT_EQ(t.hasHash(5, 0, 21), 4);
    t.addHash(5, 30, 31, 3, 0, 6, 1, 0, 2);   // as deep: replaces entry 0, keeps entry 1
    EXPECT_EQ(t.hasHash(5, 0, 31), 0);
    EXPECT_EQ(t.hasSecondHash(5, 0, 21), 4);
    EXPECT_EQ(t.hasHash(5, 0, 11), 1);
    t.addHash(5, 40, 41, 4, 0, 1, 1, 0, 3);   // older entry 0: replaced even by a shallow store
    EXPECT_EQ(t.hasHash(5, 0, 41), 0);
    EXPECT_EQ(t.getMove(5, 4), 2);
    t.setNew(5, 4, 3);
    t.addHash(5, 50, 51, 5, 0, 0, 1, 0, 3);  // shallower than entry 0 of this age: entry 1
    EXPECT_EQ(t.hasHash(5, 0, 51), 4);
}

// An entry whose words come from two different writes (a reader racing a writer) is a miss,
// never a hit with another position's move or score.
TEST(TransTable, ATornEntryMisses) {
    TransTable t(8, TransTable::TRANSPOSITION);
    t.addHash(2, 10, 11, 0x1234, 50, 6, 1, 0, 2);
    ASSERT_TRUE(t.probe(2, 11).hit());
    TransTable other(8, TransTable::TRANSPOSITION);
    other.addHash(2, 20, 21, 0x4321, -300, 9, 2, 1, 2);
    for (int word : {2, 3}) {
        TransTable torn(8, TransTable::TRANSPOSITION);
        torn.addHash(2, 10, 11, 0x1234, 50, 6, 1, 0, 2);
        torn.Table[2 * 8 + word] = other.Table[2 * 8 + word];
        EXPECT_FALSE(torn.probe(2, 11).hit()) << "word " << word;
        EXPECT_FALSE(torn.probe(2, 21).hit()) << "word " << word;
    }
    // Refreshing the age keeps the entry whole.
    t.setNew(2, 0, 5);
    TransTable::Probe p = t.probe(2, 11);
    ASSERT_TRUE(p.hit());
    EXPECT_EQ(p.move, 0x1234);
    EXPECT_EQ(p.value(), 50);
}

TEST(TransTable, EvalAndPawnSlots) {
    TransTable eval(10, TransTable::EVAL);
    eval.addEvalHash(-13, 99, 42);
    EXPECT_TRUE(eval.hasEvalHash(-13, 99));
    EXPECT_FALSE(eval.hasEvalHash(-13, 98));
    EXPECT_EQ(eval.getEvalValue(-13), 42);
    eval.clearEvalHash();
    EXPECT_FALSE(eval.hasEvalHash(-13, 99));

    TransTable pawns(7, TransTable::PAWN);
    pawns.addPawnHash(-2147483647 - 1, 5, -30, 0x01020304, 0x05060708, 0x8000000000000001ULL);
    EXPECT_TRUE(pawns.hasPawnHash(-2147483647 - 1, 5));
    EXPECT_EQ(pawns.getPawnValue(-2147483647 - 1), -30);
    EXPECT_EQ(pawns.getWPawnFile(-2147483647 - 1), 0x01020304);
    EXPECT_EQ(pawns.getBPawnFile(-2147483647 - 1), 0x05060708);
    EXPECT_EQ(pawns.getPawnPassed(-2147483647 - 1), 0x8000000000000001ULL);
}

TEST(RepetitionTable, CountsAndNestedRemoval) {
    RepetitionTable r;
    // Keys chosen to share a start slot and walk the same probe sequence.
    int a = 5, b = 5 + 16384 * 3, c = 5 + 16384 * 3 * 2;
    EXPECT_EQ(r.addPosition(a), 1);
    EXPECT_EQ(r.addPosition(b), 1);
    EXPECT_EQ(r.addPosition(a), 2);
    EXPECT_EQ(r.addPosition(c), 1);
    EXPECT_EQ(r.addPosition(a), 3);
    r.removePosition(a);
    r.removePosition(c);
    EXPECT_EQ(r.addPosition(a), 3);
    r.removePosition(a);
    r.removePosition(a);
    r.removePosition(b);
    r.removePosition(a);
    for (int key : r.table) ASSERT_EQ(key, 0);
}

}  // namespace
