#pragma once

int runPerftBench(int argc, char** argv);
