/*
 * Counts repeated positions by giving each entry its own slot: the copies of a key lie along its
 * probe path, which ends at the first empty slot.
 */
#include "board/RepetitionTable.h"

#include "board/Global.h"

RepetitionTable::RepetitionTable() : table(Global::REPSIZE, 0) {}

namespace {

int probeStart(int key) { return key % Global::REPSIZE; }
// The low bit keeps the step from being zero.
int probeStep(int key) { return ((key / Global::REPSIZE) % Global::REPSIZE) | 1; }
int probeNext(int i, int step) {
    i -= step;
    return i < 0 ? i + Global::REPSIZE : i;
}

}  // namespace

int RepetitionTable::addPosition(int key) {
    int count = 1;
    int i = probeStart(key), step = probeStep(key);
    while (table[i] != 0) {
        if (table[i] == key) count++;
        i = probeNext(i, step);
    }
    table[i] = key;
    return count;
}

// Keys must leave in reverse order of entry, or the emptied slot cuts a later key's path short.
void RepetitionTable::removePosition(int key) {
    int i = probeStart(key), step = probeStep(key);
    int last = -1;
    for (int probes = 0; table[i] != 0 && probes < Global::REPSIZE; probes++) {
        if (table[i] == key) last = i;
        i = probeNext(i, step);
    }
    if (last != -1) table[last] = 0;
}
