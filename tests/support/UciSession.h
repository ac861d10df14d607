#pragma once

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/UciProcess.h"

// The program past its handshake, with helpers for the replies after it.
struct UciSession : UciProcess {
    UciSession() {
        send("uci");
        EXPECT_TRUE(waitFor([](const std::string& l) { return l == "uciok"; }));
    }
    std::vector<std::string> replies() const { return linesAfter("uciok"); }
    // The replies that satisfy the test.
    template <class Test>
    std::vector<std::string> repliesWhere(Test test) const {
        std::vector<std::string> r = replies(), kept;
        std::copy_if(r.begin(), r.end(), std::back_inserter(kept), test);
        return kept;
    }
    bool waitForBestMove(int deadlineMs = DEADLINE_MS) { return waitForPrefix("bestmove ", deadlineMs); }
    // Milliseconds until the next "bestmove" line; -1 when none comes.
    long millisToBestMove(int deadlineMs = DEADLINE_MS) {
        auto start = std::chrono::steady_clock::now();
        if (!waitForBestMove(deadlineMs)) return -1;
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    }
};

inline bool isBestMoveLine(const std::string& line) { return line.rfind("bestmove ", 0) == 0; }
inline bool isSearchInfo(const std::string& line) { return line.rfind("info depth ", 0) == 0; }

inline std::vector<std::string> wordsOf(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The value after a key word of an info line; empty when the line has none.
inline std::string fieldOf(const std::string& line, const std::string& key) {
    std::vector<std::string> words = wordsOf(line);
    auto at = std::find(words.begin(), words.end(), key);
    return at == words.end() || at + 1 == words.end() ? "" : *(at + 1);
}

// An info line without the fields that follow the clock (time and nps): equal searches give equal lines.
inline std::string withoutClock(const std::string& line) {
    std::vector<std::string> words = wordsOf(line);
    std::string out;
    for (size_t i = 0; i < words.size(); i++) {
        if ((words[i] == "time" || words[i] == "nps") && i + 1 < words.size() && words[0] == "info") {
            i++;
            continue;
        }
        out += (out.empty() ? "" : " ") + words[i];
    }
    return out;
}
inline std::vector<std::string> withoutClock(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines) out.push_back(withoutClock(line));
    return out;
}

// The moves after "pv".
inline std::vector<std::string> pvOf(const std::string& line) {
    std::vector<std::string> words = wordsOf(line);
    auto at = std::find(words.begin(), words.end(), "pv");
    return at == words.end() ? std::vector<std::string>{} : std::vector<std::string>(at + 1, words.end());
}

// A score in centipawns, mates far beyond any evaluation.
inline int scoreOf(const std::string& line) {
    std::vector<std::string> words = wordsOf(line);
    auto at = std::find(words.begin(), words.end(), "score");
    if (at == words.end() || at + 2 >= words.end()) return 0;
    int n = std::stoi(*(at + 2));
    if (*(at + 1) == "mate") return n > 0 ? 100000 - n : -100000 - n;
    return n;
}
