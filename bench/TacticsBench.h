#pragma once

// tolvik-bench tactics [--selective] [--neural] [--nodes N | --movetime MS] [--hash MB] < SUITE.epd
// Every position of a test suite in EPD ("4 FEN fields bm SAN [SAN ...]; id "name";", "am" for
// moves to avoid) searched from fresh tables, 1 500 000 nodes each unless told otherwise: a node
// count gives the same answer on every run and machine, a time per position what a clock game
// sees. One line per position (solved or missed, the move played, the depth reached), then
// "Solved: S of N" and the names of the missed positions.
int runTacticsBench(int argc, char** argv);
