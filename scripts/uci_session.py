#!/usr/bin/env python3
"""Drives one engine process through a scripted console session, the way a GUI does: each
"go" waits for its "bestmove" and each "isready" for its "readyok" before the next line is
sent, so no line arrives while a search runs (a search discards such lines). A line
"sleep MS" pauses; the lines after a "go infinite" up to "stop" reach the running search.
Lines starting with "#" are comments.

usage: uci_session.py SESSION_FILE ENGINE_COMMAND...
Exits 1 when the engine dies early or a reply does not come within the timeout."""

import subprocess
import sys
import threading
import queue
import time

TIMEOUT_S = 300.0  # generous: the engine may run under valgrind


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    with open(sys.argv[1]) as f:
        lines = [l.rstrip("\n") for l in f if l.strip() and not l.startswith("#")]
    proc = subprocess.Popen(sys.argv[2:], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
    replies = queue.Queue()

    def reader():
        for line in proc.stdout:
            replies.put(line.rstrip("\n"))
        replies.put(None)

    threading.Thread(target=reader, daemon=True).start()

    def wait_for(prefix):
        deadline = time.monotonic() + TIMEOUT_S
        while True:
            try:
                line = replies.get(timeout=max(0.0, deadline - time.monotonic()))
            except queue.Empty:
                print(f"uci_session: no {prefix!r} within {TIMEOUT_S} s", file=sys.stderr)
                return False
            if line is None:
                print(f"uci_session: the engine ended before {prefix!r}", file=sys.stderr)
                return False
            print(line)
            if line.startswith(prefix):
                return True

    def send(line):
        proc.stdin.write(line + "\n")
        proc.stdin.flush()

    ok = True
    pending_infinite = False
    for line in lines:
        if line.startswith("sleep "):
            time.sleep(int(line.split()[1]) / 1000.0)
            continue
        send(line)
        if pending_infinite:
            # This line went to the running search; "stop" ends it with a bestmove.
            if line == "stop" and not wait_for("bestmove"):
                ok = False
                break
            if line == "isready" and not wait_for("readyok"):
                ok = False
                break
            pending_infinite = line != "stop"
            continue
        if line == "uci":
            ok = wait_for("uciok")
        elif line == "isready":
            ok = wait_for("readyok")
        elif line.startswith("go") and "infinite" in line.split():
            pending_infinite = True
        elif line.startswith("go"):
            ok = wait_for("bestmove")
        if not ok:
            break
    try:
        proc.stdin.close()
    except BrokenPipeError:
        pass
    try:
        rc = proc.wait(timeout=TIMEOUT_S)
    except subprocess.TimeoutExpired:
        proc.kill()
        print("uci_session: the engine did not end after its input closed", file=sys.stderr)
        return 1
    while True:
        line = replies.get()
        if line is None:
            break
        print(line)
    if not ok:
        return 1
    return 0 if rc == 0 else rc


if __name__ == "__main__":
    sys.exit(main())
