#include "EvalBench.h"

#include <iostream>

int runEvalBench(int, char**) {
    std::cerr << "evaluation benchmark not built yet\n";
    return 1;
}
