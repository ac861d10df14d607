#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

#include "board/Board.h"
#include "board/Global.h"
#include "board/Legality.h"
#include "board/MoveFunctions.h"
#include "board/MoveGenerator.h"
#include "support/TestBoard.h"

namespace {

namespace MG = MoveGenerator;

const char* const kPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "8/8/8/KPp4r/8/8/8/6k1 w - c6 0 1",
    "8/4b3/8/2pP4/1K6/8/8/7k w - c6 0 1",
    "8/1K6/8/1Pp5/4b3/8/8/7k w - c6 0 1",
    "r3k2r/8/8/8/4b3/8/6r1/R3K2R w KQkq - 0 1",
    "r6K/1PP5/8/8/8/8/8/k7 w - - 0 1",
    "4k3/8/8/8/4r3/2N3b1/8/r3K3 w - - 0 1",
    // discovered checks and pins of both kinds
    "1k6/8/1K6/1N6/8/8/1R3B2/4b2q w - - 0 1",
    "3q3k/8/8/1b6/8/3NP3/3K4/8 w - - 0 1",
};

// The pseudo-legal list of the side to move, as the board's generators give it.
std::vector<int> generated(bool check) {
    int moves[MG::MOVE_LIST_SIZE];
    MG::ListSink out(moves, 0);
    MG::allMoves(MG::SideView(Board::turn), check, out);
    return std::vector<int>(moves, moves + out.n);
}

bool leavesKingSafe(int move) {
    int side = Board::turn;
    testBoard().makeMove(move, false, false);
    bool safe = !Legality::inCheck(side);
    testBoard().unMake(move, false, false);
    return safe;
}

// One of the legal moves, chosen at random, made and kept on the line.
void playRandom(std::mt19937& random, const std::vector<int>& legal, std::vector<int>& line) {
    int move = legal[random() % legal.size()];
    testBoard().makeMove(move, false, false);
    line.push_back(move);
}

// The line's moves taken back, last first.
void takeBack(std::vector<int>& line) {
    while (!line.empty()) {
        testBoard().unMake(line.back(), false, false);
        line.pop_back();
    }
}

// The enemy king is attacked once the move is made.
bool givesCheck(int move) {
    int side = Board::turn;
    testBoard().makeMove(move, false, false);
    bool check = Legality::inCheck(-side);
    testBoard().unMake(move, false, false);
    return check;
}

// Along random games from each position: the check test agrees with the attack query, the
// counted legal moves and isLegal with making every generated move, evasions are all legal,
// and a move the list does not hold (a knight's jump from an empty square) is never legal.
TEST(Legality, AgreesWithMakingTheMoves) {
    testBoard();
    std::mt19937 random(19);
    int positions = 0;
    for (const char* fen : kPositions) {
        Board::acceptFen(fen);
        Board::Snapshot start = Board::snapshot();
        std::vector<int> line;
        for (int ply = 0; ply < 40; ply++, positions++) {
            int side = Board::turn;
            int king = Board::getPos(side == WHITE ? Board::whiteking : Board::blackking);
            bool check = side == WHITE ? Board::isWhiteAttacked(king) : Board::isBlackAttacked(king);
            ASSERT_EQ(Legality::inCheck(side), check) << fen << " ply " << ply;

            std::vector<int> legal;
            for (int m : generated(check)) {
                bool safe = leavesKingSafe(m);
                if (check) {
                    EXPECT_TRUE(safe) << "an evasion that leaves the king attacked, " << fen;
                }
                EXPECT_EQ(Legality::isLegal(m), safe) << fen << " ply " << ply << " move " << m;
                if (safe) legal.push_back(m);
            }
            ASSERT_EQ(Legality::legalMoveCount(side), static_cast<int64_t>(legal.size())) << fen << " ply " << ply;
            for (int sq = 0; sq < 64; sq++) {
                if (Board::piece_in_square[sq] != NO_PIECE) continue;
                EXPECT_FALSE(Legality::isLegal(MoveFunctions::makeMove((sq + 17) % 64, sq, W_KNIGHT, -1, 0, 0)));
            }
            if (legal.empty()) break;
            playRandom(random, legal, line);
        }
        takeBack(line);
        EXPECT_TRUE(Board::snapshot() == start) << fen;
    }
    EXPECT_GT(positions, 300);
}

// The preview of a move agrees with making it, for every generated move of every position
// along random games that is not in check; only castling, en passant and promotions are left
// to the made move. The node's check squares never miss a check, and let few others through;
// a quiet generation filtered by them (as the pruned search asks for it) hands on exactly the
// quiet moves of the full one that may give check or land on a given rank, in the same order.
TEST(Legality, PreviewAgreesWithMakingTheMove) {
    testBoard();
    std::mt19937 random(23);
    int previewed = 0, quietChecksMissed = 0, others = 0, othersLetThrough = 0, filteredOut = 0;
    const Bitboard ranks = Global::rankMasks[1] | Global::rankMasks[6];
    for (const char* fen : kPositions) {
        Board::acceptFen(fen);
        std::vector<int> line;
        for (int ply = 0; ply < 40; ply++) {
            int side = Board::turn;
            bool check = Legality::inCheck(side);
            std::vector<int> legal;
            std::optional<Legality::CheckSquares> squares;
            if (!check) {
                squares.emplace(side);
                MG::QuietFilter keep{};
                for (int kind = 0; kind < KINDS; kind++) keep.to[kind] = squares->direct[kind];
                keep.to[PAWN] |= ranks;
                keep.anyFrom = squares->discoverers;
                int all[MG::MOVE_LIST_SIZE], kept[MG::MOVE_LIST_SIZE];
                MG::ListSink full(all, 0), filtered(kept, 0);
                MG::quietMoves(MG::SideView(side), full);
                MG::quietMoves(MG::SideView(side), filtered, keep);
                std::vector<int> expected;
                for (int m : std::vector<int>(all, all + full.n)) {
                    bool push = MoveFunctions::movedKind(m) == PAWN && ((ranks >> MoveFunctions::getTo(m)) & 1);
                    if (squares->mayCheck(m) || push) expected.push_back(m);
                }
                EXPECT_EQ(std::vector<int>(kept, kept + filtered.n), expected) << fen << " ply " << ply;
                filteredOut += full.n - filtered.n;
            }
            for (int m : generated(check)) {
                if (leavesKingSafe(m)) legal.push_back(m);
                if (check) continue;
                if (leavesKingSafe(m)) {
                    bool checks = givesCheck(m), may = squares->mayCheck(m);
                    quietChecksMissed += checks && !may;
                    EXPECT_TRUE(may || !checks) << fen << " ply " << ply << " move " << m;
                    others += !checks;
                    othersLetThrough += !checks && may;
                }
                Legality::Preview found;
                int type = MoveFunctions::moveType(m);
                ASSERT_EQ(Legality::preview(side, m, found), type == NORMAL_MOVE) << fen << " move " << m;
                if (type != NORMAL_MOVE) continue;
                previewed++;
                EXPECT_EQ(found.legal, leavesKingSafe(m)) << fen << " ply " << ply << " move " << m;
                if (found.legal) {
                    EXPECT_EQ(found.check, givesCheck(m)) << fen << " ply " << ply << " move " << m;
                }
            }
            if (legal.empty()) break;
            playRandom(random, legal, line);
        }
        takeBack(line);
    }
    EXPECT_GT(previewed, 5000);
    EXPECT_EQ(quietChecksMissed, 0);
    EXPECT_LT(othersLetThrough * 10, others);
    EXPECT_GT(filteredOut, 0);
}

}  // namespace
