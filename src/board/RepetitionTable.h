#pragma once

#include <vector>

// Open hash set of position keys: the positions of the game followed by the
// current search line. Double hashing; 0 marks an empty slot.
class RepetitionTable {
public:
    RepetitionTable();

    // Enters key and returns how many times it is now in the table.
    int addPosition(int key);
    // Removes the copy of key entered last.
    void removePosition(int key);

    std::vector<int> table;
};
