#include <cstring>
#include <iostream>

#include "DataGen.h"
#include "EvalBench.h"
#include "PerftBench.h"
#include "SearchBench.h"
#include "TacticsBench.h"

// tolvik-bench            perft rows with leaf counts and leaf rates (perft --list: the rows)
// tolvik-bench divide FEN DEPTH   divide lines of one position ("DEPTH FEN" lines on stdin without FEN)
// tolvik-bench eval [--neural]   one evaluation per FEN line read from standard input (the network's)
// tolvik-bench eval --speed   evaluations per second over those FENs, of both evaluations
// tolvik-bench search     fixed-depth searches: nodes, time, nodes per second, and the node signature
// tolvik-bench search [--threads N] --movetime MS   the same positions under a clock, nodes of all threads
// tolvik-bench tactics [--selective] [--nodes N | --movetime MS] < SUITE.epd   a test suite, solved or missed
// tolvik-bench datagen --out DIR ...   self-play training positions (see DataGen.h)
int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "eval") == 0) return runEvalBench(argc - 1, argv + 1);
    if (argc >= 2 && std::strcmp(argv[1], "search") == 0) return runSearchBench(argc - 1, argv + 1);
    if (argc >= 2 && std::strcmp(argv[1], "tactics") == 0) return runTacticsBench(argc - 1, argv + 1);
    if (argc >= 2 && std::strcmp(argv[1], "datagen") == 0) return runDataGen(argc - 1, argv + 1);
    if (argc >= 2 && std::strcmp(argv[1], "divide") == 0) return runDivide(argc - 1, argv + 1);
    if (argc >= 2 && std::strcmp(argv[1], "perft") != 0) {
        std::cerr << "usage: tolvik-bench [perft] | tolvik-bench divide [FEN DEPTH] | tolvik-bench search [--selective] [--neural] [--shallower N] [--threads N] [--movetime MS] | tolvik-bench tactics [--selective] [--neural] [--nodes N | --movetime MS] [--hash MB] < suite.epd | tolvik-bench eval [--speed] [--neural] < fens | tolvik-bench datagen --out DIR ...\n";
        return 2;
    }
    return runPerftBench(argc - 1, argv + 1);
}
