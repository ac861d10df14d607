#pragma once

// Kinds of transposition entry, as the table stores them: the score is an upper bound, exact, a
// lower bound, or final (mate or stalemate, at any depth).
enum Bound : int { UPPER = 0, EXACT = 1, LOWER = 2, TERMINAL = 4 };
