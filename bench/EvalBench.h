/*
 * Declares the entry point of the evaluation benchmark, which returns an exit status.
 */
#pragma once

int runEvalBench(int argc, char** argv);
