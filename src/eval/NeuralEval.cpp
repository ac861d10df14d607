/*
 * Scores a position with the neural network and manages which network is in use. One pointer owns
 * the weights and an atomic copy of it is what evaluations read; the embedded network is loaded on
 * first need, and a file can replace it later. A new network is published only after it has been
 * read completely.
 */
#include "eval/NeuralEval.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "board/Board.h"
#include "board/Types.h"
#include "eval/Accumulator.h"
#include "eval/EmbeddedNet.h"
#include "eval/Evaluation2.h"
#include "eval/Network.h"
#include "eval/NetworkFile.h"

std::atomic<bool> NeuralEval::enabled{false};

namespace {

// Kept off the mate scores whatever the weights.
constexpr int SCORE_CAP = 9000;

std::unique_ptr<Network> active;
std::atomic<const Network*> inUse{nullptr};  // active's network, read by every evaluation
std::string activeFile = NeuralEval::EMBEDDED;
std::once_flag embeddedOnce;

void loadEmbedded() {
    auto net = std::make_unique<Network>();
    std::string why = NetworkFile::read(EmbeddedNet::data(), EmbeddedNet::size(), *net);
    if (!why.empty()) {
        // The build checked the file; a program with a broken one is not worth running.
        std::fprintf(stderr, "the embedded network is refused: %s\n", why.c_str());
        std::abort();
    }
    active = std::move(net);
    // The release store pairs with the acquire load in network(), so a thread that sees the
    // pointer also sees the finished weights.
    inUse.store(active.get(), std::memory_order_release);
}

}  // namespace

void NeuralEval::setEnabled(bool on) {
    // Loading comes before the flag is raised, so the first evaluation in this mode does not have
    // to wait for it.
    if (on) network();
    enabled.store(on, std::memory_order_relaxed);
}

const Network& NeuralEval::network() {
    const Network* net = inUse.load(std::memory_order_acquire);
    if (net == nullptr) {
        std::call_once(embeddedOnce, loadEmbedded);
        // Cannot be null now: loadEmbedded either publishes a network or aborts.
        net = inUse.load(std::memory_order_acquire);
    }
    return *net;
}

const std::string& NeuralEval::fileInUse() { return activeFile; }

std::string NeuralEval::useFile(const std::string& path) {
    auto net = std::make_unique<Network>();
    std::string why = path == EMBEDDED ? NetworkFile::read(EmbeddedNet::data(), EmbeddedNet::size(), *net)
                                       : NetworkFile::load(path, *net);
    if (!why.empty()) return why;
    network();  // the embedded one is not loaded over the new one later
    // This frees the previous network while inUse still points to it until the next line, so no
    // evaluation may be running.
    active = std::move(net);
    inUse.store(active.get(), std::memory_order_release);
    activeFile = path;
    // Accumulators summed from the old weights do not fit the new network.
    AccumulatorStack::newGeneration();
    return "";
}

int NeuralEval::evaluate(int side) {
    if (Evaluation2::isDrawnMaterial()) return 0;
    const Network& net = network();
    const Accumulator& acc = AccumulatorStack::current(net);
    if constexpr (Board::CONSISTENCY_CHECKS) {
        Accumulator fresh;
        AccumulatorStack::refresh(net, fresh);
        // Compares both sides' sets as one run of 2 * HIDDEN values; even a single difference
        // means an incremental update went wrong.
        if (!std::equal(&fresh.values[0][0], &fresh.values[0][0] + 2 * Network::HIDDEN, &acc.values[0][0])) {
            std::fprintf(stderr, "network accumulator differs from a fresh computation at move count %d\n", Board::moveCount);
            std::abort();
        }
    }
    int us = colourOfSide(side);
    // The side to move's set goes first to match the order of the output weights; us ^ 1 picks the
    // other colour.
    return std::clamp(net.output(acc.values[us], acc.values[us ^ 1]), -SCORE_CAP, SCORE_CAP);
}
