#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "board/Board.h"
#include "eval/Accumulator.h"
#include "eval/EvalTestSupport.h"
#include "eval/Network.h"
#include "eval/NetworkFile.h"
#include "eval/NeuralEval.h"
#include "search/Engine.h"
#include "support/TestEngine.h"

namespace {

std::string dataPath(const std::string& name) {
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/data/" + name;
}

int netScore(const std::string& fen) {
    testEngine();
    Board::acceptFen(fen);
    return NeuralEval::evaluate(Board::turn);
}

// The legal moves of the side to move.
std::vector<int> legalMoves() {
    int side = Board::turn;
    int moves[Engine::MOVE_LIST_SIZE];
    int n = Engine::getNodeMoves(side, Engine::inCheck(side), moves);
    std::vector<int> legal;
    for (int i = 0; i < n; i++) {
        Engine::Tolvik->makeMove(moves[i], false, true);
        if (!Engine::inCheck(side)) legal.push_back(moves[i]);
        Engine::Tolvik->unMake(moves[i], false, true);
    }
    return legal;
}

// The lazily kept accumulators of the current position against a computation from scratch.
::testing::AssertionResult matchesFreshComputation() {
    const Network& net = NeuralEval::network();
    const Accumulator& kept = AccumulatorStack::current(net);
    auto fresh = std::make_unique<Accumulator>();
    AccumulatorStack::refresh(net, *fresh);
    for (int view = 0; view < 2; view++)
        for (int i = 0; i < Network::HIDDEN; i++)
            if (kept.values[view][i] != fresh->values[view][i])
                return ::testing::AssertionFailure() << "view " << view << " value " << i << ": kept " << kept.values[view][i]
                                                     << ", fresh " << fresh->values[view][i] << " at move count " << Board::moveCount;
    return ::testing::AssertionSuccess();
}

const char* const POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/P5k1/8/8/8/8/1r4PK/8 w - - 0 1",
    "2kr3r/ppp2ppp/2n1bn2/2b1p3/4P3/2NP1N2/PPP1BPPP/R1B2RK1 w - - 4 9",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
};

// The engine's integers against the floating-point model of the same weights, on positions the
// network was not trained on (written by the training script with the shipped network).
TEST(Network, IntegerInferenceMatchesTheFloatModel) {
    std::ifstream in(dataPath("network_heldout.txt"));
    ASSERT_TRUE(in) << dataPath("network_heldout.txt");
    std::string line;
    int count = 0, worst = 0;
    double worstDiff = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        size_t at = line.find(';');
        std::string fen = line.substr(0, at);
        double expected = std::stod(line.substr(at + 1));
        int got = netScore(fen);
        double diff = std::abs(got - expected);
        EXPECT_LE(diff, 2.0) << fen << ": engine " << got << ", float model " << expected;
        if (diff > worstDiff) worstDiff = diff, worst = count;
        count++;
    }
    EXPECT_GE(count, 1000);
    std::printf("%d positions, largest difference %.2f cp (line %d)\n", count, worstDiff, worst);
}

// Random games from several positions, with take-backs and null moves on the way: after every
// make and unmake the lazily updated accumulators equal a computation from scratch.
TEST(Network, KeptAccumulatorsEqualAFreshComputation) {
    std::mt19937 rng(20261224);
    for (const char* fen : POSITIONS) {
        testEngine();
        Board::acceptFen(fen);
        AccumulatorStack::clear();
        ASSERT_TRUE(matchesFreshComputation()) << fen;
        std::vector<int> line;
        for (int ply = 0; ply < 300; ply++) {
            std::vector<int> legal = legalMoves();
            if (legal.empty() || Board::drawCount >= 100) break;
            int move = legal[rng() % legal.size()];
            Engine::Tolvik->makeMove(move, false, true);
            line.push_back(move);
            // Not every position is evaluated in a search: skip some, so updates span several plies.
            if (rng() % 3 != 0) {
                ASSERT_TRUE(matchesFreshComputation()) << fen << " after ply " << ply;
            }
            if (rng() % 5 == 0) {
                Board::switchTurn();
                ASSERT_TRUE(matchesFreshComputation()) << fen << " null move after ply " << ply;
                Board::switchTurn();
            }
            if (rng() % 4 == 0) {
                int back = 1 + static_cast<int>(rng() % std::min<size_t>(3, line.size()));
                for (int i = 0; i < back; i++) {
                    Engine::Tolvik->unMake(line.back(), false, true);
                    line.pop_back();
                    ASSERT_TRUE(matchesFreshComputation()) << fen << " after unmake at ply " << ply;
                }
            }
        }
        while (!line.empty()) {
            Engine::Tolvik->unMake(line.back(), false, true);
            line.pop_back();
            ASSERT_TRUE(matchesFreshComputation()) << fen << " unwinding";
        }
    }
}

// The network sees each side from its own view: the colour-flipped mirror scores the same for
// the side to move.
TEST(Network, MirroredPositionsScoreAlike) {
    for (const char* fen : POSITIONS) EXPECT_EQ(netScore(fen), netScore(mirrorFen(fen))) << fen;
}

// Both loops give the same integers, in the accumulators and in the output.
TEST(Network, Avx2AndPlainLoopsAgree) {
    if (!Network::hasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
    const Network& net = NeuralEval::network();
    auto plain = std::make_unique<Accumulator>(), wide = std::make_unique<Accumulator>();
    std::mt19937 rng(7);
    for (const char* fen : POSITIONS) {
        testEngine();
        Board::acceptFen(fen);
        for (int ply = 0; ply < 40; ply++) {
            Network::allowAvx2(false);
            AccumulatorStack::refresh(net, *plain);
            Network::allowAvx2(true);
            AccumulatorStack::refresh(net, *wide);
            ASSERT_TRUE(std::equal(&plain->values[0][0], &plain->values[0][0] + 2 * Network::HIDDEN, &wide->values[0][0])) << fen;
            for (int us = 0; us < 2; us++)
                ASSERT_EQ(net.outputPlain(plain->values[us], plain->values[us ^ 1]), net.outputAvx2(plain->values[us], plain->values[us ^ 1]))
                    << fen << " ply " << ply;
            std::vector<int> legal = legalMoves();
            if (legal.empty()) break;
            Engine::Tolvik->makeMove(legal[rng() % legal.size()], false, true);
        }
    }
    Network::allowAvx2(true);
}

// Every kind of bad file is refused with its reason, and the network in use stays; a good file
// is taken.
TEST(Network, LoaderRefusesBadFilesAndKeepsTheNetworkInUse) {
    ASSERT_EQ(NeuralEval::useFile(NeuralEval::EMBEDDED), "");
    const std::string fen = POSITIONS[1];
    const int before = netScore(fen);
    const std::vector<unsigned char> good = NetworkFile::bytes(NeuralEval::network());
    auto withWord = [&good](size_t at, uint32_t value) {
        std::vector<unsigned char> b = good;
        for (int i = 0; i < 4; i++) b[at + i] = static_cast<unsigned char>(value >> (8 * i));
        return b;
    };
    std::vector<unsigned char> badMagic = good, damaged = good, longer = good;
    badMagic[0] = 'X';
    damaged[good.size() / 2] ^= 0x10;
    longer.push_back(0);
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "truncated"},
        {"header cut", std::vector<unsigned char>(good.begin(), good.begin() + 10), "truncated"},
        {"weights cut", std::vector<unsigned char>(good.begin(), good.end() - 1), "truncated"},
        {"bytes after the weights", longer, "wrong size"},
        {"another magic word", badMagic, "not a network file"},
        {"another version", withWord(4, NetworkFile::VERSION + 1), "version"},
        {"another hidden size", withWord(12, Network::HIDDEN / 2), "layers"},
        {"two outputs", withWord(16, 2), "layers"},
        {"a flipped bit", damaged, "checksum"},
    };
    const std::string path = ::testing::TempDir() + "tolvik_network_test.tnet";
    for (const Case& c : cases) {
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        }
        std::string why = NeuralEval::useFile(path);
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
        EXPECT_EQ(NeuralEval::fileInUse(), NeuralEval::EMBEDDED) << c.name;
        EXPECT_EQ(netScore(fen), before) << c.name;
    }
    EXPECT_EQ(NeuralEval::useFile(path + ".missing"), "cannot be read");

    // A good file with another output bias is taken and changes the score by it.
    auto other = std::make_unique<Network>(NeuralEval::network());
    other->outputBias += Network::QA * Network::QB;  // one unit of output: SCALE centipawns
    std::vector<unsigned char> shifted = NetworkFile::bytes(*other);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(shifted.data()), static_cast<std::streamsize>(shifted.size()));
    }
    ASSERT_EQ(NeuralEval::useFile(path), "");
    EXPECT_EQ(NeuralEval::fileInUse(), path);
    EXPECT_NEAR(netScore(fen), std::clamp(before + Network::SCALE, -9000, 9000), 1);

    // Through the option: one info line for a refusal, none for a file taken.
    std::ostringstream said;
    Options::set("setoption name EvalFile value " + path + ".missing", said);
    EXPECT_EQ(said.str(), "info string EvalFile " + path + ".missing refused (cannot be read); the network in use stays " + path + "\n");
    said.str("");
    Options::set("setoption name evalfile value <embedded>", said);
    EXPECT_EQ(said.str(), "");
    EXPECT_EQ(NeuralEval::fileInUse(), NeuralEval::EMBEDDED);
    EXPECT_EQ(netScore(fen), before);
    std::remove(path.c_str());
}

// The option switches the evaluation the search calls; off, the hand-written one answers again.
TEST(Network, OptionSwitchesTheEvaluation) {
    const std::string fen = POSITIONS[6];
    int hand = evaluateFresh(fen);
    int net = netScore(fen);
    std::ostringstream said;
    Options::set("setoption name Neural Evaluation value true", said);
    EXPECT_EQ(evaluateFresh(fen), net);
    Options::set("setoption name Neural Evaluation value false", said);
    EXPECT_EQ(evaluateFresh(fen), hand);
    EXPECT_EQ(said.str(), "");
}

}  // namespace
