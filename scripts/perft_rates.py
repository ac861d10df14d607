#!/usr/bin/env python3
"""Times stockfish's "go perft" on "DEPTH FEN" lines read from standard input.

Prints one row per position and a last line "Total: N leaves, T ms, R leaves/s",
the same form as tolvik-bench's perft benchmark.
"""
import subprocess
import sys
import time


def main():
    stockfish = sys.argv[1] if len(sys.argv) > 1 else "/usr/games/stockfish"
    rows = [line.split(" ", 1) for line in sys.stdin.read().splitlines() if line.strip()]
    proc = subprocess.Popen([stockfish], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def send(line):
        proc.stdin.write(line + "\n")
        proc.stdin.flush()

    def wait_for(prefix):
        while True:
            line = proc.stdout.readline()
            if not line:
                raise RuntimeError("stockfish ended unexpectedly")
            if line.startswith(prefix):
                return line

    send("uci")
    wait_for("uciok")
    total_leaves, total_s = 0, 0.0
    for depth, fen in rows:
        send(f"position fen {fen.strip()}")
        send("isready")
        wait_for("readyok")
        start = time.perf_counter()
        send(f"go perft {depth}")
        leaves = int(wait_for("Nodes searched").split()[-1])
        seconds = time.perf_counter() - start
        total_leaves += leaves
        total_s += seconds
        print(f"{fen.split()[0][:24]:<24} {depth:>3} {leaves:>12} {seconds * 1000:>8.0f} ms {leaves / seconds:>14.0f}")
    print(f"Total: {total_leaves} leaves, {total_s * 1000:.0f} ms, {total_leaves / total_s:.0f} leaves/s")
    send("quit")
    return 0


if __name__ == "__main__":
    sys.exit(main())
