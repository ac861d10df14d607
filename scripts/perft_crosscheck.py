#!/usr/bin/env python3
"""Compares our divide with stockfish's "go perft" on positions from random legal games.

Random games are played with the legal moves stockfish lists (go perft 1); each game
stops at a random ply and its position is divided to a fixed depth by both programs.
On the first disagreement the script walks down the tree to the deepest position
where a single move's count differs and reports that move.

Our divide prints every promotion as "...q", one line per promotion type, so both
sides' promotion counts are summed under that text before comparing.
"""
import argparse
import random
import re
import subprocess
import sys

MOVE_LINE = re.compile(r"^([a-h][1-8][a-h][1-8][qrbn]?):? (\d+)$")


class Stockfish:
    def __init__(self, path):
        self.proc = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.send("uci")
        self.wait_for("uciok")

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def wait_for(self, prefix):
        lines = []
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("stockfish ended unexpectedly")
            line = line.rstrip("\n")
            if line.startswith(prefix):
                return lines, line
            lines.append(line)

    def divide(self, fen, depth):
        """Counts by move text, e.g. {"e2e4": 20}."""
        self.send(f"position fen {fen}")
        self.send(f"go perft {depth}")
        lines, _ = self.wait_for("Nodes searched")
        counts = {}
        for line in lines:
            m = MOVE_LINE.match(line.strip())
            if m:
                counts[m.group(1)] = int(m.group(2))
        return counts

    def fen_after(self, fen, moves):
        self.send(f"position fen {fen} moves {' '.join(moves)}" if moves else f"position fen {fen}")
        self.send("d")
        _, line = self.wait_for("Fen: ")
        self.wait_for("Checkers:")
        return line[len("Fen: "):].strip()


class Ours:
    """Our divide, through tolvik-bench's batch mode or through the UCI console."""

    def __init__(self, path, mode):
        self.mode = mode
        self.proc = subprocess.Popen([path] + (["divide"] if mode == "bench" else []), stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True, bufsize=1)
        if mode == "uci":
            self.send("uci")

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def divide(self, fen, depth):
        """Counts by move text; the four promotions of one pawn move share one text."""
        if self.mode == "bench":
            self.send(f"{depth} {fen}")
            end = "end"
        else:
            self.send(f"position fen {fen}")
            self.send(f"divide {depth}")
            self.send("isready")
            end = "readyok"
        counts = {}
        refusal = None
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("our program ended unexpectedly")
            line = line.strip()
            if line == end:
                if refusal:
                    raise ValueError(f"our program refused {fen}: {refusal}")
                return counts
            if line.startswith("error"):
                refusal = line
            m = MOVE_LINE.match(line)
            if m:
                counts[m.group(1)] = counts.get(m.group(1), 0) + int(m.group(2))


def merged(counts):
    """Stockfish's counts with the promotions of one pawn move summed under the "q" text."""
    out = {}
    for move, n in counts.items():
        key = move[:4] + "q" if len(move) == 5 else move
        out[key] = out.get(key, 0) + n
    return out


def first_difference(sf, ours, fen, depth, path):
    """Walks down to the deepest disagreeing move; returns a report line, or None when all agree."""
    theirs = sf.divide(fen, depth)
    mine = ours.divide(fen, depth)
    expected = merged(theirs)
    if expected == mine:
        return None
    for key in sorted(set(expected) | set(mine)):
        if expected.get(key) == mine.get(key):
            continue
        where = f"position fen {fen}" + (f" (reached by {' '.join(path)})" if path else "")
        if key not in mine or key not in expected or depth == 1:
            return (f"{where}: move {key} counts {mine.get(key, 'missing')} at depth {depth}, "
                    f"stockfish {expected.get(key, 'missing')}")
        # Go one ply down through each stockfish move behind this text.
        for move in sorted(m for m in theirs if m[:4] == key[:4]):
            child = sf.fen_after(fen, [move])
            child_counts = ours.divide(child, depth - 1)
            if sum(child_counts.values()) != theirs[move]:
                deeper = first_difference(sf, ours, child, depth - 1, path + [move])
                return deeper or (f"{where}: after {move} our divide {depth - 1} sums to "
                                  f"{sum(child_counts.values())}, stockfish {theirs[move]}")
        return f"{where}: move {key} counts {mine[key]} at depth {depth}, stockfish {expected[key]}"
    return None


def random_position(sf, rng, max_plies):
    """The position after a random legal game of up to max_plies plies from the start."""
    start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
    moves = []
    for _ in range(rng.randint(1, max_plies)):
        legal = sorted(sf.divide(sf.fen_after(start, moves), 1)) if moves else sorted(sf.divide(start, 1))
        if not legal:
            break
        moves.append(rng.choice(legal))
    return sf.fen_after(start, moves)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--ours", required=True, help="tolvik (uci mode) or tolvik-bench (bench mode)")
    parser.add_argument("--mode", choices=["uci", "bench"], default="uci")
    parser.add_argument("--stockfish", default="/usr/games/stockfish")
    parser.add_argument("--positions", type=int, default=200)
    parser.add_argument("--depth", type=int, default=4)
    parser.add_argument("--max-plies", type=int, default=160)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--fen", action="append", default=[], help="check this position as well")
    args = parser.parse_args()

    rng = random.Random(args.seed)
    sf = Stockfish(args.stockfish)
    ours = Ours(args.ours, args.mode)
    fens = list(args.fen) + [random_position(sf, rng, args.max_plies) for _ in range(args.positions)]
    for i, fen in enumerate(fens, 1):
        report = first_difference(sf, ours, fen, args.depth, [])
        if report:
            print(f"DISAGREE on position {i} of {len(fens)}: {report}")
            return 1
    print(f"agree: {len(fens)} positions, divide {args.depth}, seed {args.seed}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
