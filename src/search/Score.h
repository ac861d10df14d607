#pragma once

// The search's score scale and its limits, named once.
namespace Score {

constexpr int MATE = 20000;                        // a side mated at ply p scores p - MATE
constexpr int MATE_BOUND = 19000;                  // beyond it a score is a mate found in the tree
constexpr int LOWEST = -2147483647 - 1 + 100;      // below every score: best before any move
constexpr int HIGHEST = 2147483647 - 100;          // above every score: an open window's top

constexpr bool isMate(int score) { return score > MATE_BOUND || score < -MATE_BOUND; }
// Moves to mate, positive when the side to move mates; only for isMate scores.
constexpr int mateInMoves(int score) { return score > 0 ? (MATE - score + 1) / 2 : (-MATE - score) / 2; }

// What "no limit" means to the console and the window.
constexpr int UNLIMITED_DEPTH = 49;
constexpr int UNLIMITED_TIME = 9999999;            // ms

}  // namespace Score
