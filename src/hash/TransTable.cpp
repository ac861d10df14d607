/*
 * Keeps search results, pawn terms or evaluations in one zeroed int array, cut into slots
 * according to the type. The transposition methods take a slot index that must already lie within
 * the table, while the pawn and evaluation methods take the hash and find the slot themselves. The
 * pawn and evaluation getters test no key, so hasPawnHash or hasEvalHash must first have said yes
 * for the same position. A transposition probe checks the key on its own copy of the entry and
 * returns that copy.
 */
#include "hash/TransTable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "board/MoveFunctions.h"

namespace {
constexpr size_t LARGE_PAGE = size_t(2) << 20;  // Linux's transparent huge page
}

// Table is initialised before the members size and type, which is harmless here because both names
// mean the parameters in this list.
TransTable::TransTable(int size, int type)
    : Table(allocateWords(static_cast<size_t>(size) * slotWords(type))), size(size), type(type),
      divisor(size) {}

std::unique_ptr<int[], TransTable::WordsDeleter> TransTable::allocateWords(size_t count) {
    size_t bytes = std::max<size_t>(count * sizeof(int), 1);
    size_t align = bytes >= LARGE_PAGE ? LARGE_PAGE : alignof(std::max_align_t);
    // aligned_alloc wants a size that is a multiple of the alignment: 3 MiB at a 2 MiB alignment
    // becomes 4 MiB.
    bytes = (bytes + align - 1) / align * align;
    void* words = std::aligned_alloc(align, bytes);
    if (words == nullptr) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Given before the memset, whose writes touch the pages. It is only advice, so its result is
    // ignored and the table works with small pages too.
    if (align == LARGE_PAGE) madvise(words, bytes, MADV_HUGEPAGE);
#endif
    std::memset(words, 0, bytes);
    return std::unique_ptr<int[], WordsDeleter>(static_cast<int*>(words));
}

void TransTable::WordsDeleter::operator()(int* words) const { std::free(words); }

// ---------------------------------------------------------------- transposition

TransTable::Probe TransTable::probeAt(int index, int offset, int hash2) const {
    size_t base = static_cast<size_t>(index) * 8 + offset;
    // The words are read once into locals, so a write by another thread after the test cannot
    // change what the caller receives.
    int folded = load(base + 1), move = load(base + 2), data = load(base + 3);
    Probe p;
    if ((folded ^ move ^ data) != hash2) return p;
    p.offset = offset;
    p.move = move;
    p.data = static_cast<uint32_t>(data);
    return p;
}

TransTable::Probe TransTable::probe(int index, int hash2) const {
    Probe p = probeAt(index, 0, hash2);
    return p.hit() ? p : probeAt(index, 4, hash2);
}

// The result doubles as the offset for the getters, so 1, a miss, must be ruled out before it is
// passed on.
int TransTable::hasHash(int index, int, int hash2) const { return probe(index, hash2).offset; }

int TransTable::hasSecondHash(int index, int, int hash2) const { return probeAt(index, 4, hash2).offset; }

void TransTable::setNew(int index, int offset, int age) {
    size_t base = static_cast<size_t>(index) * 8 + offset;
    uint32_t old = static_cast<uint32_t>(load(base + 3));
    uint32_t aged = (old & ~(7u << 25)) | (static_cast<uint32_t>(age & 7) << 25);
    // The key word follows the data it is folded with.
    put(base + 3, static_cast<int>(aged));
    // Flipping the bits that differ between old and new data turns key2 ^ move ^ old into key2 ^
    // move ^ aged, so the entry still matches its key.
    put(base + 1, load(base + 1) ^ static_cast<int>(old ^ aged));
}

void TransTable::writeEntry(int index, int offset, int hash, int hash2, int move, uint32_t data) {
    size_t base = static_cast<size_t>(index) * 8 + offset;
    put(base, hash);
    put(base + 1, hash2 ^ move ^ static_cast<int>(data));
    put(base + 2, move);
    put(base + 3, static_cast<int>(data));
}

void TransTable::addHash(int index, int hash, int hash2, int move, int value, int depth, int type, int nullFail,
                         int age) {
    // Out-of-range fields are clamped so they never spill into their neighbours.
    if (value < -21000) value = -21000;
    // The bias of 21000 maps the limits to 0 and 65535, exactly the 16 bits kept for the value.
    if (value > 44535) value = 44535;
    if (depth < 0) depth = 0;
    if (depth > 31) depth = 31;
    // Value 100, type 1 and depth 6, with the other fields 0, pack to 21100 + 65536 + 3145728 =
    // 3232364.
    uint32_t packedWord = static_cast<uint32_t>(value + 21000) | (static_cast<uint32_t>(type & 7) << 16) |
                          (static_cast<uint32_t>(depth) << 19) | (static_cast<uint32_t>(nullFail & 1) << 24) |
                          (static_cast<uint32_t>(age & 7) << 25);
    // The first entry gives way when its word 0 is 0, when it is no deeper than the new result, or
    // when its stored age differs from the one given. Otherwise the deeper entry stays and the
    // second is overwritten, whatever it holds.
    int offset;
    if (load(static_cast<size_t>(index) * 8) == 0) offset = 0;
    else if (depth >= getDepth(index, 0) || age != static_cast<int>((packed(index, 0) >> 25) & 7)) offset = 0;
    else offset = 4;
    writeEntry(index, offset, hash, hash2, move & MoveFunctions::MOVE_MASK, packedWord);
}

// ---------------------------------------------------------------- evaluation

int TransTable::evalSlot(int hash) const {
    // The rest has the sign of the hash, so the sign is dropped: with 1000 slots, -1234567 leaves
    // -567 and gives word 1701.
    int r = remainder(hash);
    return (r < 0 ? -r : r) * 3;
}

bool TransTable::hasEvalHash(int hash, int hash2) const {
    int base = evalSlot(hash);
    return Table[base] == hash && Table[base + 1] == hash2;
}

int TransTable::getEvalValue(int hash) const { return Table[evalSlot(hash) + 2]; }

void TransTable::addEvalHash(int hash, int hash2, int value) {
    int base = evalSlot(hash);
    Table[base] = hash;
    Table[base + 1] = hash2;
    Table[base + 2] = value;
}

void TransTable::clearEvalHash() { clearKeys(); }

// ---------------------------------------------------------------- pawn

int TransTable::pawnSlot(int pawnHash) const {
    int r = remainder(pawnHash);
    return (r < 0 ? -r : r) * 6;
}

// Only the second key is stored and compared; the first one just picks the slot.
bool TransTable::hasPawnHash(int pawnHash, int pawnHash2) const { return Table[pawnSlot(pawnHash)] == pawnHash2; }
int TransTable::getPawnValue(int pawnHash) const { return Table[pawnSlot(pawnHash) + 1]; }
int TransTable::getWPawnFile(int pawnHash) const { return Table[pawnSlot(pawnHash) + 2]; }
int TransTable::getBPawnFile(int pawnHash) const { return Table[pawnSlot(pawnHash) + 3]; }

uint64_t TransTable::getPawnPassed(int pawnHash) const {
    int base = pawnSlot(pawnHash);
    // The low word goes through uint32_t because a negative int would be sign-extended and fill
    // the upper half with ones.
    return static_cast<uint32_t>(Table[base + 4]) | (static_cast<uint64_t>(static_cast<uint32_t>(Table[base + 5])) << 32);
}

void TransTable::addPawnHash(int pawnHash, int pawnHash2, int value, int wFile, int bFile, uint64_t passed) {
    int base = pawnSlot(pawnHash);
    Table[base] = pawnHash2;
    Table[base + 1] = value;
    Table[base + 2] = wFile;
    Table[base + 3] = bFile;
    Table[base + 4] = static_cast<int>(static_cast<uint32_t>(passed));
    Table[base + 5] = static_cast<int>(static_cast<uint32_t>(passed >> 32));
}

void TransTable::clearPawnHash() { clearKeys(); }

void TransTable::clearKeys() {
    if (type == TRANSPOSITION) {
        for (size_t i = 0; i < static_cast<size_t>(size) * 8; i += 4) Table[i] = 0;
    } else {
        // Stepping by whole slots touches the key words alone; the old values stay behind a key of
        // 0, which a lookup with a nonzero key rejects.
        size_t words = slotWords(type);
        for (size_t i = 0; i < static_cast<size_t>(size) * words; i += words) Table[i] = 0;
    }
}
