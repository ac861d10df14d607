#!/usr/bin/env python3
"""A UCI proxy that runs an engine and, between what its GUI sends, slips in commands a GUI
or tester may send at awkward moments:

- between games, before a "ucinewgame" from the GUI: "setoption name Hash value N" with a
  random N, now and then an extra "ucinewgame" (both replace tables, which takes
  milliseconds, so they stay off the game clock as a GUI keeps them), and "Ponder" on for
  most games;
- between moves, right after a bestmove (while the opponent thinks): now and then an
  "isready", a change of Threads (1 to 8), MultiPV (1 to 4), UCI_AnalyseMode,
  Selective Search, UCI_LimitStrength or UCI_Elo, a "Clear Hash", and later the option back at
  the GUI's value; "d" or "eval" as a person types them; a short search of the proxy's own,
  its bestmove dropped: "go" again with no new position, "go mate", or "searchmoves" with the
  move just played and a move that is not legal;
- pondering as a GUI does it: after "bestmove X ponder Y" the position with X and Y played
  and "go ponder" with the clock as it stands; when the GUI's next position is the one
  after Y, its "go" becomes a "ponderhit" and the pondering search's bestmove answers it;
  otherwise "stop", that search's bestmove is dropped, and the GUI's position and "go" follow;
- while the engine searches: "isready" at random moments (its "readyok" is expected at
  once), "stop" at random moments (the search must still answer with a legal move), and
  lines that must wait until the search has answered (option changes, Hash, Clear Hash,
  a position line that the GUI's next one replaces).

Lines that take the engine milliseconds (Clear Hash, Hash, Threads) wait for a clock of
SLOW_LINE_CLOCK_MS or more: the GUI's clock runs on while the engine carries them out.

Every "go" from the GUI gets exactly one bestmove back. Replies to the proxy's own lines
are kept from the GUI, so the GUI sees the dialogue it expects. Every injected line is noted
on the error output (the match runner logs it). A "readyok" that does not come within
READY_TIMEOUT_S, a stopped search that does not answer within STOP_TIMEOUT_S, a bestmove no
search asked for, or a pondering search that answers before "ponderhit" or "stop" is
reported and the proxy exits 3; an engine that dies makes the proxy exit with its status.
The runner counts either as a crash.

Each decision is drawn from the seed, the ply and the kind of decision, so a seed replays
the same chaos in the same game. At the end the counts of what was slipped in, per kind,
go to the error output and, with --tally FILE, as one JSON line appended to FILE.

usage: chaos_engine.py [--seed N] [--stop-rate P] [--ponder-rate P] [--option-rate P]
                       [--queue-rate P] [--tally FILE] ENGINE_COMMAND...
       chaos_engine.py --summary FILE...   (adds up tally files)"""

import collections
import json
import os
import random
import subprocess
import sys
import threading
import time

READY_TIMEOUT_S = 5.0
STOP_TIMEOUT_S = 5.0
CLOCK_SAFETY_MS = 30  # taken off the clock estimate of a "go ponder": the GUI's clock runs on

# The options varied, as named to the engine: the values picked from, and a fresh engine's value.
OPTIONS = {
    "Threads": ([str(n) for n in range(1, 9)], "1"),
    "MultiPV": ([str(n) for n in range(1, 5)], "1"),
    "UCI_AnalyseMode": (["true", "false"], "false"),
    "Selective Search": (["true", "false"], "false"),
    "UCI_LimitStrength": (["true", "false"], "false"),
    "UCI_Elo": (["1000", "1500", "2000", "2400"], "1500"),
}
KIND = {"Threads": "threads", "MultiPV": "multipv", "UCI_AnalyseMode": "analyse-mode",
        "Selective Search": "selective", "UCI_LimitStrength": "limit-strength", "UCI_Elo": "elo"}
# The proxy's own short searches between moves, on the position just searched; each takes the
# move just played (legal there) as a template argument.
EXTRA_SEARCHES = {
    "repeat-go": "go depth 2",
    "go-mate": "go mate 2 depth 3",
    "searchmoves": "go depth 3 searchmoves a1a1 {move}",
}
EXTRA_RATE = 0.05    # chance per move of one of them
CONSOLE_RATE = 0.03  # chance per move of "d" or "eval"
RESTORE_RATE = 0.3  # chance per move of setting a varied option back to the GUI's value
# Lines the engine needs milliseconds for (tables cleared or reallocated, threads made). The
# GUI's clock runs on while the engine carries them out, so they are slipped in only while the
# engine's clock has SLOW_LINE_CLOCK_MS: a move cannot pay for them with less.
SLOW_KINDS = {"clear-hash", "hash", "threads"}
SLOW_LINE_CLOCK_MS = 300


class Search:
    """One search the engine was asked for, in the order it will answer."""

    def __init__(self, forward, ponder=False):
        self.forward = forward   # its bestmove goes to the GUI
        self.ponder = ponder     # a "go ponder" not (yet) hit
        self.discard = False     # stopped or ended: its bestmove is dropped
        self.matched = None      # the GUI's position line held back: the expected move came
        self.predicted = None    # the position line the ponder move leads to
        self.position = None     # the position line searched
        self.go = None           # the GUI's "go" it answers
        self.started = 0.0       # when that "go" came
        self.after = None        # what to slip in once it has answered
        self.done = threading.Event()


def side_to_move(words):
    """'w' or 'b' after a position line."""
    side = "w"
    if len(words) > 2 and words[1] == "fen" and len(words) > 3:
        side = words[3]
    moves = len(words) - words.index("moves") - 1 if "moves" in words else 0
    return side if moves % 2 == 0 else ("b" if side == "w" else "w")


def plies(words):
    return len(words) - words.index("moves") - 1 if "moves" in words else 0


def go_numbers(words):
    numbers = {}
    for key, value in zip(words, words[1:]):
        if key in ("wtime", "btime", "winc", "binc", "movetime", "depth", "nodes"):
            try:
                numbers[key] = int(value)
            except ValueError:
                pass
    return numbers


class Proxy:
    def __init__(self, args, seed, rates, tally):
        self.seed = seed
        self.rates = rates
        self.tally = tally
        self.counts = collections.Counter()
        self.lock = threading.RLock()
        self.engine = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)
        self.ready_owners = []  # who sent each unanswered "isready": True for the proxy
        self.ready_sent_at = []
        self.pending = []       # searches asked for and not answered, oldest first
        self.base = {name: default for name, (_, default) in OPTIONS.items()}  # the GUI's values
        self.current = dict(self.base)
        self.ponder_on = False
        self.clock = None       # the engine's time at the GUI's last "go", ms; None without a clock
        self.quitting = False
        self.out = sys.stdout.buffer

    def rng(self, kind, ply):
        return random.Random(f"{self.seed}/{ply}/{kind}")

    def note(self, text):
        print(f"chaos[{self.seed}]: {text}", file=sys.stderr, flush=True)

    def fault(self, text):
        self.note(text)
        self.report()
        os._exit(3)

    def to_engine(self, line, kind=None, option=None, count=True):
        """Sends a line; kind names an injected one (counted unless told not to), and option the
        (name, value) it gives a varied option. A slow line is held back on a short clock."""
        with self.lock:
            slow = kind in SLOW_KINDS or (kind == "restore" and option and option[0] == "Threads")
            if slow and self.clock is not None and self.clock < SLOW_LINE_CLOCK_MS:
                self.counts["held-back-on-a-short-clock"] += 1
                return False
            if line == "isready":
                self.ready_owners.append(kind is not None)
                self.ready_sent_at.append(time.monotonic())
            if option is not None:
                self.current[option[0]] = option[1]
            if kind is not None:
                if count:
                    self.counts[kind] += 1
                self.note("sends " + line)
            try:
                self.engine.stdin.write((line + "\n").encode())
                self.engine.stdin.flush()
            except (OSError, ValueError):
                pass  # the engine has gone, or its input was closed at the end
            return True

    def to_gui(self, raw):
        self.out.write(raw)
        self.out.flush()

    # ---------------------------------------------------------------- options

    def option_line(self, name, value):
        return f"setoption name {name} value {value}"

    def vary(self, rng, queued=False):
        """One option changed (or Clear Hash), as (kind, line, (name, value) or None)."""
        names = list(OPTIONS) + ["Clear Hash"] + (["Hash"] if queued else [])
        name = rng.choice(names)
        if name == "Clear Hash":
            return "clear-hash", "setoption name Clear Hash", None
        if name == "Hash":
            return "hash", self.option_line("Hash", rng.choice([8, 16, 32])), None
        value = rng.choice(OPTIONS[name][0])
        return KIND[name], self.option_line(name, value), (name, value)

    def restore(self, draws):
        """Varied options back at the GUI's values, each on its own draw."""
        for name, draw in zip(OPTIONS, draws):
            if self.current[name] != self.base[name] and draw < RESTORE_RATE:
                value = self.base[name]
                self.to_engine(self.option_line(name, value), "restore", (name, value))

    def gui_option(self, line):
        """Notes the value the GUI gives one of the varied options."""
        words = line.split()
        lower = [w.lower() for w in words]
        if "name" not in lower or "value" not in lower:
            return
        name = " ".join(words[lower.index("name") + 1:lower.index("value")]).lower()
        value = " ".join(words[lower.index("value") + 1:])
        for known in OPTIONS:
            if known.lower() == name:
                self.base[known] = self.current[known] = value

    # ---------------------------------------------------------------- engine output

    def from_engine(self):
        for raw in self.engine.stdout:
            line = raw.decode(errors="replace").rstrip("\r\n")
            with self.lock:
                if line == "readyok" and self.ready_owners:
                    self.ready_sent_at.pop(0)
                    if self.ready_owners.pop(0):
                        continue
                if line.startswith("bestmove"):
                    self.answered(line, raw)
                    continue
                head = self.pending[0] if self.pending else None
                if head is not None and not head.forward:
                    continue  # what a pondering or dropped search says is not the GUI's business
                self.to_gui(raw)
        with self.lock:
            if self.quitting:
                return
        rc = self.engine.wait()
        self.note(f"the engine ended on its own (exit status {rc})")
        self.report()
        os._exit(rc if rc > 0 else 128 - rc if rc < 0 else 3)

    def answered(self, line, raw):
        """A bestmove: the oldest search's answer, to the GUI or dropped."""
        if not self.pending:
            if self.quitting:
                return
            self.fault(f"a bestmove no search asked for: {line}")
        s = self.pending.pop(0)
        s.done.set()
        words = line.split()
        if s.ponder and not s.discard:
            # Even with no legal move after the predicted reply: the GUI decides when it wants it.
            self.fault(f"a pondering search answered before ponderhit or stop: {line}")
        if not s.forward or s.discard:
            self.note("drops " + line)
            return
        self.counts["answers"] += 1
        # What follows the move goes to the engine before the GUI can send its next position.
        if s.after is not None and not self.quitting:
            self.after_move(s, words)
        self.to_gui(raw)

    # ---------------------------------------------------------------- between moves

    def plan_after(self, ply):
        rng = self.rng("after", ply)
        draws = [rng.random() for _ in OPTIONS]
        lines = []
        if rng.random() < self.rates["option"]:
            lines.append(self.vary(rng))
        if rng.random() < 0.05:
            lines.append(("isready-idle", "isready", None))
        if rng.random() < CONSOLE_RATE:
            lines.append(("console", rng.choice(["d", "eval"]), None))
        if rng.random() < EXTRA_RATE:
            kind = rng.choice(sorted(EXTRA_SEARCHES))
            lines.append((kind, EXTRA_SEARCHES[kind], None))
        ponder = rng.random() < self.rates["ponder"]
        return draws, lines, ponder

    def after_move(self, s, words):
        draws, lines, ponder = s.after
        self.restore(draws)
        extra = False
        for kind, text, option in lines:
            if kind in EXTRA_SEARCHES and len(words) >= 2:
                # The engine holds the position just searched: its move is the GUI's to play.
                self.pending.append(Search(forward=False))
                self.to_engine(text.format(move=words[1]), kind)
                extra = True
            elif kind not in EXTRA_SEARCHES:
                self.to_engine(text, kind, option)
        if extra or not (ponder and self.ponder_on and len(words) >= 4 and words[2] == "ponder"):
            return
        move, reply = words[1], words[3]
        position = s.position + ([] if "moves" in s.position else ["moves"]) + [move, reply]
        p = Search(forward=False, ponder=True)
        p.position = position
        p.predicted = position
        self.pending.append(p)
        self.to_engine(" ".join(position), "go-ponder", count=False)
        self.to_engine(self.ponder_go(s), "go-ponder")
        self.during(p, ply=plies(position), ponder=True)

    def ponder_go(self, s):
        """The GUI's "go" with "ponder" and the clock as it will stand after the reply."""
        words = s.go.split()
        numbers = go_numbers(words)
        if "wtime" not in numbers and "btime" not in numbers:
            return "go ponder " + " ".join(words[1:])
        side = side_to_move(s.position)
        used = int((time.monotonic() - s.started) * 1000)
        clock = {"w": numbers.get("wtime", 0), "b": numbers.get("btime", 0)}
        inc = numbers.get("winc" if side == "w" else "binc", 0)
        clock[side] = max(1, clock[side] - used + inc - CLOCK_SAFETY_MS)
        return (f"go ponder wtime {clock['w']} btime {clock['b']} "
                f"winc {numbers.get('winc', 0)} binc {numbers.get('binc', 0)}")

    def waiting_ponder(self):
        for s in self.pending:
            if s.ponder and not s.discard:
                return s
        return None

    def cancel_ponder(self, quitting=False):
        """Stops a pondering search and waits for its dropped bestmove; a "quit" needs no "stop"
        (the engine answers the search before it ends)."""
        with self.lock:
            s = self.waiting_ponder()
            if s is None:
                return
            s.discard = True
            if quitting:
                self.counts["ponder-quit"] += 1
                return
            self.to_engine("stop", "ponder-stop")
            held = s.matched
        if not s.done.wait(STOP_TIMEOUT_S):
            self.fault(f"no bestmove within {STOP_TIMEOUT_S} s of stopping a pondering search")
        if held is not None:
            self.to_engine(held)

    # ---------------------------------------------------------------- during a search

    def plan_during(self, ply, ponder):
        rng = self.rng("ponder-during" if ponder else "during", ply)
        plan = []
        if rng.random() < 0.3:
            plan.append((rng.uniform(0.0, 0.03), "isready-search", "isready", None))
        if rng.random() < self.rates["queue"]:
            for _ in range(rng.choice([1, 1, 2])):
                if rng.random() < 0.2:
                    text = "position startpos moves e2e4" if rng.random() < 0.5 else "position startpos"
                    plan.append((rng.uniform(0.0, 0.02), "queued-position", text, None))
                else:
                    kind, text, option = self.vary(rng, queued=True)
                    plan.append((rng.uniform(0.0, 0.02), kind, text, option))
        draw = rng.random()
        if not ponder and draw < self.rates["stop"]:
            plan.append((rng.uniform(0.0, 0.02), "stop", "stop", None))
        return plan

    def during(self, s, ply, ponder=False):
        plan = self.plan_during(ply, ponder)
        if plan:
            threading.Thread(target=self.run_plan, args=(s, plan), daemon=True).start()

    def run_plan(self, s, plan):
        for delay, kind, text, option in plan:
            time.sleep(delay)
            with self.lock:
                if s.done.is_set() or s.discard:
                    return
                if kind == "stop" and s.ponder:
                    continue
                sent = self.to_engine(text, kind, option)
                if sent and text != "isready" and text != "stop":
                    self.counts["queued"] += 1  # runs once the search has answered

    def watchdog(self):
        while self.engine.poll() is None:
            time.sleep(0.2)
            with self.lock:
                late = self.ready_sent_at and time.monotonic() - self.ready_sent_at[0] > READY_TIMEOUT_S
            if late:
                self.fault(f"no readyok within {READY_TIMEOUT_S} s")

    # ---------------------------------------------------------------- the GUI's lines

    def new_game(self):
        rng = self.rng("game", 0)
        if rng.random() < 0.5:
            self.to_engine(f"setoption name Hash value {rng.choice([8, 16, 32, 64])}", "hash")
        if rng.random() < 0.3:
            self.to_engine("ucinewgame", "newgame")
        if rng.random() < 0.8 and self.rates["ponder"] > 0:
            self.ponder_on = True
            self.to_engine("setoption name Ponder value true", "ponder-option")
        if rng.random() < self.rates["option"]:
            kind, text, option = self.vary(rng)
            self.to_engine(text, kind, option)

    def position(self, line, words):
        with self.lock:
            s = self.waiting_ponder()
            if s is not None and words == s.predicted and s.matched is None:
                s.matched = line  # the expected reply: "go" becomes "ponderhit"
                return
        if s is not None:
            self.cancel_ponder()
        if not self.pending and self.rng("between", plies(words)).random() < 0.1:
            self.to_engine("isready", "isready-idle")
        self.to_engine(line)

    def go(self, line, position):
        self.counts["gos"] += 1
        ply = plies(position)
        numbers = go_numbers(line.split())
        mine = "wtime" if side_to_move(position) == "w" else "btime"
        self.clock = numbers.get(mine)
        with self.lock:
            s = self.waiting_ponder()
            if s is not None and s.matched is not None:
                s.ponder = False
                s.forward = True
                self.to_engine("ponderhit", "ponderhit")
            else:
                s = Search(forward=True)
                self.pending.append(s)
                self.to_engine(line)
            s.position = position
            s.go = line
            s.started = time.monotonic()
            s.after = self.plan_after(ply)
            self.during(s, ply)

    def run(self):
        threading.Thread(target=self.from_engine, daemon=True).start()
        threading.Thread(target=self.watchdog, daemon=True).start()
        position = ["position", "startpos"]
        for raw in sys.stdin.buffer:
            line = raw.decode(errors="replace").rstrip("\r\n")
            words = line.split()
            if line == "quit":
                break
            if words[:1] == ["go"]:
                self.go(line, position)
                continue
            if words[:1] == ["position"]:
                position = words
                self.position(line, words)
                continue
            if words[:1] == ["setoption"]:
                self.gui_option(line)
            if line == "ucinewgame":
                self.cancel_ponder()
                if not self.pending:
                    self.new_game()
            self.to_engine(line)
        with self.lock:
            self.quitting = True
        self.cancel_ponder(quitting=True)
        self.report()
        self.to_engine("quit")
        try:
            self.engine.stdin.close()
        except OSError:
            pass
        return self.engine.wait()

    def report(self):
        counts = dict(sorted(self.counts.items()))
        self.note("counts " + " ".join(f"{k}={v}" for k, v in counts.items()))
        if self.tally:
            record = json.dumps({"seed": self.seed, "counts": counts}) + "\n"
            fd = os.open(self.tally, os.O_WRONLY | os.O_APPEND | os.O_CREAT, 0o644)
            try:
                os.write(fd, record.encode())
            finally:
                os.close(fd)


def summary(files):
    """Adds up tally files: sessions, the GUI's searches and their answers, and each kind."""
    total = collections.Counter()
    sessions = 0
    for name in files:
        with open(name) as f:
            for line in f:
                if line.strip():
                    sessions += 1
                    total.update(json.loads(line)["counts"])
    gos, answers = total.pop("gos", 0), total.pop("answers", 0)
    print(f"chaos proxy: {sessions} engine sessions, {gos} go lines from the runner, {answers} bestmoves back")
    for kind, count in sorted(total.items()):
        print(f"  {kind:28} {count}")
    return 0 if gos == answers else 1


def main():
    args = sys.argv[1:]
    if args[:1] == ["--summary"]:
        return summary(args[1:])
    seed = int.from_bytes(os.urandom(4), "little")
    rates = {"stop": 0.15, "ponder": 0.5, "option": 0.15, "queue": 0.25}
    tally = None
    while args and args[0].startswith("--") and len(args) > 1:
        flag, value = args[0], args[1]
        if flag == "--seed":
            seed = int(value)
        elif flag == "--tally":
            tally = value
        elif flag in ("--stop-rate", "--ponder-rate", "--option-rate", "--queue-rate"):
            rates[flag[2:-5]] = float(value)
        else:
            break
        args = args[2:]
    if not args or args[0].startswith("--"):
        print(__doc__, file=sys.stderr)
        return 2
    return Proxy(args, seed, rates, tally).run()


if __name__ == "__main__":
    sys.exit(main())
