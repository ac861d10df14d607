#pragma once

// The tuned numbers of the tree search, named once. Scores are centipawns, depths plies.
namespace SearchTuning {

// ---- the plain search
constexpr int RAZOR_DEPTH = 3;                // razoring looks one ply less deep from here ...
constexpr int RAZOR_MARGIN = 900;             // ... when alpha is this far above the material
constexpr int RAZOR_DEFENDERS = 3;            // ... and the opponent has more pieces than this
constexpr int FUTILITY_MARGIN_2 = 500;        // frontier futility at depth 2
constexpr int FUTILITY_MARGIN_1 = 200;        // frontier futility at depth 1
constexpr int NULL_MOVE_MATERIAL = 1200;      // total material needed for a null move
constexpr int NULL_MOVE_DEEP = 6;             // above this depth the null move reduces more ...
constexpr int NULL_MOVE_PIECES = 3;           // ... when both sides keep more pieces than this
constexpr int NULL_MOVE_REDUCTION = 3;        // plies taken off the null move's search
constexpr int NULL_MOVE_DEEP_REDUCTION = 4;
constexpr int MATE_THREAT = -19000;           // a null-move score this low marks a threat
constexpr int INTERNAL_SEARCH_DEPTH = 3;      // a node deeper than this without stored moves ...
constexpr int INTERNAL_SEARCH_REDUCTION = 2;  // ... runs an internal search this much shallower
constexpr int PAWN_PUSH_MATERIAL = 5000;      // below it a pawn reaching rank 7 or 2 is extended

constexpr int QUIETS_PICKED = 6;             // quiet moves picked one by one before the rest are sorted

// ---- the "Selective Search" mode only
constexpr int QUIETS_PICKED_SELECTIVE = 16;  // the same: its pruning drops most quiet moves unsorted
constexpr int LMR_DEPTH = 3;                  // late-move reductions from this depth on
constexpr int LMR_FULL_MOVES = 2;             // moves searched in full before any reduction
constexpr double LMR_BASE = 0.75;             // reduction(d, m) = base + ln d * ln m / divisor
constexpr double LMR_DIVISOR = 2.25;
constexpr int LMR_TABLE = 64;                 // depths and move numbers beyond share the last row
constexpr int LMR_HISTORY_DIVISOR = 2500;     // a ply less (more) per this much good (bad) history
constexpr int RFP_DEPTH = 6;                  // reverse futility up to this depth
constexpr int RFP_MARGIN = 85;                // per ply of depth left
constexpr int LMP_DEPTH = 8;                  // late-move, futility and exchange pruning up to this depth
constexpr int LMP_BASE = 3;                   // quiet moves kept: base + depth * depth

// History (selective): a quiet cut-off earns bonus = min(per ply² * depth², cap), the quiet moves
// searched before it lose as much, and every change pulls the entry towards zero by its own
// size over HISTORY_MAX ("gravity"), so entries stay within +-HISTORY_MAX.
constexpr int HISTORY_BONUS_PER_PLY2 = 32;
constexpr int HISTORY_BONUS_CAP = 1536;
constexpr int HISTORY_MAX = 16384;
constexpr int QUIETS_REMEMBERED = 32;         // quiet moves of a node that can be penalised
constexpr int HISTORY_AGEING_SELECTIVE = 2;   // between moves every entry is divided by this

// Capture history (selective): captures are ordered by the value of the piece taken times this
// plus their history, which shares the quiet history's bonus, gravity and bound.
constexpr int CAPTURE_HISTORY_VICTIM_WEIGHT = 512;  // per exchange unit (a pawn is 5)
constexpr int CAPTURES_REMEMBERED = 16;          // captures of a node that can be penalised

// Pruning near the horizon (selective): futility of quiet moves on the static evaluation, and
// exchange pruning of losing captures and of quiet moves that hang material, all growing with depth.
constexpr int FUTILITY_PER_PLY = 90;
constexpr int SEE_CAPTURE_MARGIN = 18;        // times depth squared, centipawns
constexpr int SEE_QUIET_MARGIN = 60;          // a quiet move hanging more than this times depth

// ProbCut (selective): from this depth, a capture holding beta + margin in a search this much
// shallower cuts the node off.
constexpr int PROBCUT_DEPTH = 5;
constexpr int PROBCUT_MARGIN = 200;
constexpr int PROBCUT_REDUCTION = 4;

// Singular extension (selective): from this depth, when the stored lower bound is at most this
// many plies shallower, against the stored score less this much per ply.
constexpr int SINGULAR_DEPTH = 8;
constexpr int SINGULAR_TABLE_DEPTH = 3;
constexpr int SINGULAR_MARGIN_PER_PLY = 2;

// Time (selective): a best move kept this many iterations in a row takes that much less of the
// soft limit, in percent.
constexpr int STABLE_ITERATIONS = 4;
constexpr int STABLE_PERCENT = 40;

// Quiescence (selective): captures this many exchange units short of alpha are still searched.
constexpr int QUIES_DELTA_UNITS = 5;

}  // namespace SearchTuning
