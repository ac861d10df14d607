#pragma once

// tolvik-bench [perft]: leaf counts, times and leaf rates of the perft rows;
// tolvik-bench perft --list: the rows as "DEPTH FEN" lines.
int runPerftBench(int argc, char** argv);
// tolvik-bench divide FEN DEPTH: the engine's divide lines for one position.
// tolvik-bench divide: the same for every "DEPTH FEN" line of standard input,
// each answer closed by a line "end".
int runDivide(int argc, char** argv);
