#!/usr/bin/env python3
"""A UCI proxy that runs an engine and, between what its GUI sends, slips in commands a GUI
or tester may send at awkward moments:

- between games, before a "ucinewgame" from the GUI: "setoption name Hash value N" with a
  random N, and now and then an extra "ucinewgame" (both replace tables, which takes
  milliseconds, so they stay off the game clock as a GUI keeps them);
- between moves: now and then an "isready";
- while the engine searches: "isready" at random moments (its "readyok" is expected at
  once) and "stop" at random moments (the search must still answer with a legal move).

Replies to the proxy's own "isready" are kept from the GUI, so the GUI sees the dialogue it
expects. Every injected line is noted on the error output (the match runner logs it).
A "readyok" that does not come within READY_TIMEOUT_S is reported and the proxy exits 3,
which the runner counts as a crash.

usage: chaos_engine.py [--seed N] [--stop-rate P] ENGINE_COMMAND..."""

import os
import random
import subprocess
import sys
import threading
import time

READY_TIMEOUT_S = 5.0


def main():
    args = sys.argv[1:]
    seed = int.from_bytes(os.urandom(4), "little")
    stop_rate = 0.15  # chance per search of a "stop" at a random moment
    while args and args[0].startswith("--"):
        if args[0] == "--seed":
            seed = int(args[1])
            args = args[2:]
        elif args[0] == "--stop-rate":
            stop_rate = float(args[1])
            args = args[2:]
        else:
            print(__doc__, file=sys.stderr)
            return 2
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    rng = random.Random(seed)
    note = lambda text: print(f"chaos[{seed}]: {text}", file=sys.stderr, flush=True)

    engine = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)
    lock = threading.Lock()
    # Who sent each "isready" the engine has not answered yet: True for the proxy.
    ready_owners = []
    ready_sent_at = []
    searching = threading.Event()
    search_id = [0]

    def to_engine(line, injected=False):
        with lock:
            if line == "isready":
                ready_owners.append(injected)
                ready_sent_at.append(time.monotonic())
            if injected:
                note("sends " + line)
            try:
                engine.stdin.write((line + "\n").encode())
                engine.stdin.flush()
            except (BrokenPipeError, OSError):
                pass

    def from_engine():
        out = sys.stdout.buffer
        for raw in engine.stdout:
            line = raw.decode(errors="replace").rstrip("\r\n")
            forward = True
            with lock:
                if line == "readyok" and ready_owners:
                    ready_sent_at.pop(0)
                    forward = not ready_owners.pop(0)
                if line.startswith("bestmove"):
                    searching.clear()
                    search_id[0] += 1
            if forward:
                out.write(raw)
                out.flush()
        out.flush()

    def watchdog():
        while engine.poll() is None:
            time.sleep(0.2)
            with lock:
                late = ready_sent_at and time.monotonic() - ready_sent_at[0] > READY_TIMEOUT_S
            if late:
                note(f"no readyok within {READY_TIMEOUT_S} s")
                os._exit(3)

    def during_search(my_search, plan):
        # plan: (delay in s, line) pairs, sent while this search still runs
        for delay, line in plan:
            time.sleep(delay)
            if not searching.is_set() or search_id[0] != my_search:
                return
            to_engine(line, injected=True)

    reader = threading.Thread(target=from_engine, daemon=True)
    reader.start()
    threading.Thread(target=watchdog, daemon=True).start()

    for raw in sys.stdin.buffer:
        line = raw.decode(errors="replace").rstrip("\r\n")
        idle = not searching.is_set()
        if idle and line == "ucinewgame":
            if rng.random() < 0.5:
                to_engine(f"setoption name Hash value {rng.choice([8, 16, 32, 64])}", injected=True)
            if rng.random() < 0.3:
                to_engine("ucinewgame", injected=True)
        if idle and line.startswith("position") and rng.random() < 0.1:
            to_engine("isready", injected=True)
        if line.startswith("go"):
            searching.set()
            with lock:
                my_search = search_id[0]
            plan = []
            if rng.random() < 0.3:
                plan.append((rng.uniform(0.0, 0.03), "isready"))
            if rng.random() < stop_rate:
                plan.append((rng.uniform(0.0, 0.02), "stop"))
            to_engine(line)
            if plan:
                threading.Thread(target=during_search, args=(my_search, plan), daemon=True).start()
            continue
        to_engine(line)
        if line == "quit":
            break
    try:
        engine.stdin.close()
    except OSError:
        pass
    rc = engine.wait()
    reader.join(timeout=2)
    return rc


if __name__ == "__main__":
    sys.exit(main())
