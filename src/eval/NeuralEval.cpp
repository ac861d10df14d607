#include "eval/NeuralEval.h"

#include <algorithm>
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

bool NeuralEval::enabled = false;

namespace {

// Kept off the mate scores whatever the weights.
constexpr int SCORE_CAP = 9000;

std::unique_ptr<Network> active;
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
}

}  // namespace

void NeuralEval::setEnabled(bool on) {
    if (on) network();
    enabled = on;
}

const Network& NeuralEval::network() {
    if (!active) std::call_once(embeddedOnce, loadEmbedded);
    return *active;
}

const std::string& NeuralEval::fileInUse() { return activeFile; }

std::string NeuralEval::useFile(const std::string& path) {
    auto net = std::make_unique<Network>();
    std::string why = path == EMBEDDED ? NetworkFile::read(EmbeddedNet::data(), EmbeddedNet::size(), *net)
                                       : NetworkFile::load(path, *net);
    if (!why.empty()) return why;
    network();  // the embedded one is not loaded over the new one later
    active = std::move(net);
    activeFile = path;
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
        if (!std::equal(&fresh.values[0][0], &fresh.values[0][0] + 2 * Network::HIDDEN, &acc.values[0][0])) {
            std::fprintf(stderr, "network accumulator differs from a fresh computation at move count %d\n", Board::moveCount);
            std::abort();
        }
    }
    int us = colourOfSide(side);
    return std::clamp(net.output(acc.values[us], acc.values[us ^ 1]), -SCORE_CAP, SCORE_CAP);
}
