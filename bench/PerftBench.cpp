#include "PerftBench.h"

#include <iostream>

int runPerftBench(int, char**) {
    std::cerr << "perft benchmark not built yet\n";
    return 1;
}
