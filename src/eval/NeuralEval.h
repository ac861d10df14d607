#pragma once

#include <atomic>
#include <string>

struct Network;

// The "Neural Evaluation" mode: the network's score in place of the hand-written evaluation,
// and the network file it uses (the one built into the program unless told otherwise).
class NeuralEval {
public:
    static constexpr const char* EMBEDDED = "<embedded>";

    // The option; off by default. Turning it on readies the network. A window may turn it
    // during a search (the search threads read it at every evaluation).
    static std::atomic<bool> enabled;
    static void setEnabled(bool on);
    static bool isEnabled() { return enabled.load(std::memory_order_relaxed); }

    // The position's score from side's view (-1 White, 1 Black).
    static int evaluate(int side);

    // The network in use: the embedded one until a file is taken.
    static const Network& network();
    // Takes the network in path (EMBEDDED for the built-in one). Empty when taken; otherwise
    // why not, and the network in use stays. Only between searches.
    static std::string useFile(const std::string& path);
    static const std::string& fileInUse();
};
