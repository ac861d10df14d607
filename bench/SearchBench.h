#pragma once

// tolvik-bench search: fixed positions searched to fixed depths with fresh tables;
// per position and in total the nodes, time and nodes per second, closed by the
// line "Total: N nodes, T ms, R nodes/s". The node total is the search's signature.
// tolvik-bench search --movetime MS: the same positions searched for MS ms each (rates only).
// --selective runs them with the "Selective Search" mode on; --shallower N takes N plies off
// every row's depth (at least 2 stay).
int runSearchBench(int argc, char** argv);
