#!/usr/bin/env python3
"""The performance report: runs the benchmark programs of a build and the real
`pyramid` under an Xvfb of its own, and prints one `name: value unit` line per
figure on standard output (progress and missed targets go to standard error).
It builds nothing: `make bench` builds first. Logs, benchmark results and
the game's data folders stay in BUILD_DIR/bench-report.

The real program runs in a 1280 x 800 window with a fixed deal. Its frames
are counted through the file PYRAMID_REPORT_FRAMES names (the host writes the
first frame's wall-clock time and the frames drawn so far). first_frame_ms is
the median of three starts; CPU figures are utime + stime of the whole
process (/proc/PID/stat, clock ticks: 0.1 % of a core over 10 s) as a share
of one core; resident memory is VmRSS once the deal has settled. The idle
after play starts once the hint button's reminder blink (8 s after the last
touch; hint_reminder_frames) is over.

Then the same window is resized (resize_repaint_ms: from the resize request
to the last frame it brings; resize_cpu_s: twenty resizes at ten a second)
and ended by SIGTERM (exit_ms, with the game's save written). A second
window of 1920 x 1080 plays a seeded deal to a win by the solver's line and
times the deck's dance (victory_window_fps, victory_window_p95_ms). With the
peer kit (PEER_BENCH, default /work/shared/peer-bench) and AisleRiot at
hand, one run of the kit measures AisleRiot's Pyramid ("Thirteen") too and
its figures follow ours as peer.NAME lines.

  tools/bench-report.py BUILD_DIR [--min-time SECONDS] [--no-benchmarks] [--no-desktop] [--no-peer]
"""

import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import threading
import time
from pathlib import Path

WINDOW = (1280, 800)
SEED = 5
IDLE_SECONDS = 10.0
DRAG_SECONDS = 5.0
HINT_REMINDER_SECONDS = 8.5
FIRST_FRAME_STARTS = 3
SETTINGS = ('<?xml version="1.0"?>\n<settings version="1"><bool key="showtutorial" value="true"/>'
            '<int key="varLevel" value="2"/></settings>')

# Figures with a target: name -> limit; a figure must stay below its limit.
TARGETS = {
    "first_frame_ms": 150.0,
    "rss_after_start_mib": 50.0,
    "idle_cpu_fresh_pct": 0.2,
    "idle_frames_fresh": 0.5,
    "idle_cpu_after_play_pct": 0.2,
    "idle_frames_after_play": 0.5,
    "drag_cpu_pct": 3.0,
    "victory_frame_median_ms": 8.0,
    "resize_repaint_ms": 50.0,
    "exit_ms": 30.0,
    "victory_window_p95_ms": 20.0,
}
# Figures that must reach their floor.
FLOORS = {
    "victory_window_fps": 58.0,
    "exit_saved": 1.0,
}
VICTORY_WINDOW = (1920, 1080)
# A deal the solver wins without the reshuffle at level 2.
VICTORY_SEED = 5
RESIZED = (1600, 1000)  # the same axis as WINDOW, a quarter larger
RESIZES = 20
DANCE_SECONDS = 4.0

# Places on the 1280 x 800 table of seed 5, as fractions of the window:
# the free 2 of diamonds and jack of hearts (a pair), the stock, the undo
# button, and the free 9 of hearts that is dragged.
TWO_OF_DIAMONDS = (0.600, 0.675)
JACK_OF_HEARTS = (0.798, 0.675)
STOCK = (0.943, 0.780)
UNDO = (0.826, 0.925)
DRAGGED_CARD = (0.200, 0.675)


def progress(text):
    print(f"bench-report: {text}", file=sys.stderr, flush=True)


class Report:
    """The lines of the report, printed as they come."""

    def __init__(self):
        self.values = {}

    def add(self, name, value, unit):
        self.values[name] = value
        if isinstance(value, float):
            text = f"{value:.3f}".rstrip("0").rstrip(".") if abs(value) < 1000 else f"{value:.1f}"
        else:
            text = str(value)
        print(f"{name}: {text} {unit}", flush=True)

    def skip(self, name, why):
        print(f"{name}: skipped ({why})", flush=True)

    def missed_targets(self):
        over = [(name, self.values[name], f"under {limit:g}") for name, limit in TARGETS.items()
                if name in self.values and not self.values[name] < limit]
        under = [(name, self.values[name], f"at least {floor:g}") for name, floor in FLOORS.items()
                 if name in self.values and not self.values[name] >= floor]
        return over + under


# --- Google Benchmark programs ------------------------------------------------------

def line_name(program, run_name):
    """bench_mainSceneBench + BM_TableFrameAlone/1920/1080/iterations:30 ->
    mainScene.TableFrameAlone.1920.1080"""
    short = re.sub(r"^bench_|Bench$", "", program)
    name = re.sub(r"^BM_", "", run_name)
    name = re.sub(r"/(iterations|repeats|min_time|real_time|threads):[^/]*", "", name)
    return f"{short}.{name.replace('/', '.')}"


def counter_unit(counter):
    if counter.endswith("_ms"):
        return "ms"
    if counter.endswith("_MB"):
        return "MB"
    if counter.endswith("_%"):
        return "%"
    if counter == "bytes_per_second":
        return "B/s"
    return "count"


STANDARD_KEYS = {
    "name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
    "repetition_index", "threads", "aggregate_name", "aggregate_unit", "iterations", "real_time",
    "cpu_time", "time_unit", "error_occurred", "error_message", "label", "items_per_second",
}


def chosen_runs(benchmarks):
    """One entry per benchmark: the median aggregate where repetitions made one,
    else the single run."""
    chosen = {}
    for entry in benchmarks:
        run = entry.get("run_name", entry["name"])
        if entry.get("run_type") == "aggregate":
            if entry.get("aggregate_name") == "median":
                chosen[run] = entry
        elif run not in chosen or chosen[run].get("run_type") != "aggregate":
            chosen.setdefault(run, entry)
    return chosen


# Frames of the deck's dance after a win at 1920 x 1080 in the software renderer.
VICTORY_BENCHMARK = "mainScene.VictoryAnimationFrame.1920.1080"


def run_benchmarks(build, report, min_time, work):
    programs = sorted(p for p in (build / "bin").glob("bench_*") if os.access(p, os.X_OK))
    if not programs:
        progress(f"no benchmark programs in {build / 'bin'}")
        return False
    env = dict(os.environ, PYRAMID_RES_DIR=str(build / "res"))
    ok = True
    lines = []  # printed after the headline figure taken from them
    victory = None
    for program in programs:
        progress(f"running {program.name}")
        out = work / f"{program.name}.json"
        log = work / f"{program.name}.log"
        with open(log, "w") as log_file:
            status = subprocess.run([str(program), f"--benchmark_min_time={min_time}",
                                     f"--benchmark_out={out}", "--benchmark_out_format=json"],
                                    stdout=log_file, stderr=subprocess.STDOUT, env=env).returncode
        if status != 0 or not out.exists():
            progress(f"{program.name} failed (exit {status}); its output is in {log}")
            lines.append((line_name(program.name, "failed"), None, f"exit {status}"))
            ok = False
            continue
        results = json.loads(out.read_text())
        for run, entry in chosen_runs(results.get("benchmarks", [])).items():
            name = line_name(program.name, run)
            if entry.get("error_occurred"):
                lines.append((name, None, entry.get("error_message", "error")))
                continue
            lines.append((name, float(entry["real_time"]), entry["time_unit"]))
            for key, value in entry.items():
                if key not in STANDARD_KEYS and isinstance(value, (int, float)):
                    lines.append((f"{name}.{key}", float(value), counter_unit(key)))
            if name == VICTORY_BENCHMARK and "median_ms" in entry:
                victory = float(entry["median_ms"])
    if victory is None:
        report.skip("victory_frame_median_ms", f"no result of {VICTORY_BENCHMARK}")
    else:
        report.add("victory_frame_median_ms", victory, "ms")
    for name, value, unit in lines:
        if value is None:
            report.skip(name, unit)
        else:
            report.add(name, value, unit)
    return ok


# --- the real program under Xvfb -------------------------------------------------------

class Xvfb:
    """An X server of our own on a free display; stopped on exit. It does not
    reset when its last client leaves (as a desktop's server, with its window
    manager always connected, never does): the reset would hold the next
    start's connection some 45 ms and count in its first frame."""

    def __init__(self):
        self.process = None
        self.display = None

    def start(self):
        if not shutil.which("Xvfb"):
            return "no Xvfb"
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            number = pipe.readline().strip()
        if not number:
            self.stop()
            return "Xvfb did not start"
        self.display = f":{number.decode()}"
        return None

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def clock_ticks():
    return os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """utime + stime of the whole process (all its threads)."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / clock_ticks()


def resident_mib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return None


class Game:
    """The real program on the display, with its frame report file."""

    def __init__(self, build, display, data_dir, size=WINDOW, seed=SEED, extra=()):
        self.build = build
        self.display = display
        self.data_dir = data_dir
        self.frames_file = data_dir / "frames"
        self.size = size
        self.seed = seed
        self.extra = list(extra)
        self.process = None
        self.started_ns = 0
        self.window = None

    def start(self):
        self.data_dir.mkdir(parents=True, exist_ok=True)
        (self.data_dir / "settings.xml").write_text(SETTINGS)
        env = dict(os.environ, DISPLAY=self.display, PYRAMID_RES_DIR=str(self.build / "res"),
                   PYRAMID_REPORT_FRAMES=str(self.frames_file))
        env.pop("SDL_VIDEODRIVER", None)
        log = open(self.data_dir / "log", "w")
        self.started_ns = time.time_ns()
        self.process = subprocess.Popen(
            [str(self.build / "bin" / "pyramid"), "--size", f"{self.size[0]}x{self.size[1]}", "--data-dir",
             str(self.data_dir), "--seed", str(self.seed)] + self.extra,
            env=env, stdout=log, stderr=subprocess.STDOUT)
        log.close()

    def report(self):
        """The frame report file's figures by name, or None while it is not whole."""
        try:
            words = self.frames_file.read_text().split()
        except OSError:
            return None
        if len(words) < 4 or len(words) % 2:
            return None
        try:
            return {words[i]: int(words[i + 1]) for i in range(0, len(words), 2)}
        except ValueError:
            return None

    def frames(self):
        """(first frame's time in ns, frames drawn) from the report file, or None."""
        seen = self.report()
        if not seen or "first_frame_unix_ns" not in seen or "frames" not in seen:
            return None
        return seen["first_frame_unix_ns"], seen["frames"]

    def last_frame(self):
        """(frames drawn, the last one's time in ns), or None."""
        seen = self.report()
        if not seen or "last_frame_unix_ns" not in seen:
            return None
        return seen["frames"], seen["last_frame_unix_ns"]

    def wait_first_frame(self, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and self.process.poll() is None:
            seen = self.frames()
            if seen:
                return seen[0]
            time.sleep(0.005)
        return None

    def settle(self, quiet=1.5, timeout=20.0):
        """Waits until no frame has been drawn for `quiet` seconds."""
        return wait_quiet(self, quiet, timeout, poll=0.1)[0]

    def find_window(self):
        for _ in range(50):
            found = xdotool(self.display, ["search", "--sync", "--onlyvisible", "--pid",
                                           str(self.process.pid)], capture=True)
            if found:
                self.window = found.split()[0]
                return True
            time.sleep(0.1)
        return False

    def point(self, fraction):
        return [str(round(fraction[0] * self.size[0])), str(round(fraction[1] * self.size[1]))]

    def tap(self, fraction):
        xdotool(self.display, ["mousemove", "--window", self.window] + self.point(fraction) + ["click", "1"])
        time.sleep(0.4)

    def drag(self, start, pixels, seconds):
        """Presses on `start`, moves `pixels` to the right in steps of two
        pixels over `seconds`, and lets go."""
        steps = max(1, pixels // 2)
        x, y = (int(v) for v in self.point(start))
        command = ["mousemove", "--window", self.window, str(x), str(y), "mousedown", "1"]
        for step in range(1, steps + 1):
            command += ["sleep", f"{seconds / steps:.4f}", "mousemove", "--window", self.window,
                        str(x + 2 * step), str(y)]
        command += ["mouseup", "1"]
        xdotool(self.display, command)

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def xdotool(display, arguments, capture=False):
    result = subprocess.run(["xdotool"] + arguments, env=dict(os.environ, DISPLAY=display),
                            stdout=subprocess.PIPE if capture else subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, text=True)
    return result.stdout.strip() if capture else result.returncode == 0


def measure_while(game, seconds, action=None):
    """CPU share of a core and frames drawn over `seconds` (or over `action`)."""
    pid = game.process.pid
    frames_before = game.frames()[1]
    cpu_before = cpu_seconds(pid)
    start = time.monotonic()
    if action:
        action()
    else:
        time.sleep(seconds)
    elapsed = time.monotonic() - start
    cpu = cpu_seconds(pid) - cpu_before
    return 100.0 * cpu / elapsed, game.frames()[1] - frames_before


def wait_quiet(game, quiet=0.4, timeout=5.0, poll=0.002):
    """Waits until no frame has been drawn for `quiet` seconds: (whether it
    came, the last frame's (count, time in ns) or None)."""
    deadline = time.monotonic() + timeout
    last = game.last_frame()
    since = time.monotonic()
    while time.monotonic() < deadline:
        time.sleep(poll)
        now = game.last_frame()
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet:
            return True, last
    return False, last


def window_size_words(game, size):
    return ["windowsize", game.window, str(size[0]), str(size[1])]


def measure_resizes(game, report):
    """Twenty resizes at ten a second (CPU), then six alone: from the request
    to the last frame it brings (every card in its place)."""
    chain = []
    for i in range(RESIZES):
        chain += window_size_words(game, RESIZED if i % 2 == 0 else WINDOW) + ["sleep", "0.1"]
    pid = game.process.pid
    before = cpu_seconds(pid)
    xdotool(game.display, chain)
    time.sleep(1.0)
    report.add("resize_cpu_s", cpu_seconds(pid) - before, "CPU-s")
    wait_quiet(game)
    latencies = []
    for i in range(6):
        start = game.last_frame()
        requested_ns = time.time_ns()
        xdotool(game.display, window_size_words(game, RESIZED if i % 2 == 0 else WINDOW))
        end = wait_quiet(game)[1]
        if start and end and end[0] > start[0]:
            latencies.append((end[1] - requested_ns) / 1e6)
    if latencies:
        report.add("resize_repaint_ms", sorted(latencies)[len(latencies) // 2], "ms")
    else:
        report.skip("resize_repaint_ms", "no frame after a resize")


def measure_exit(game, report):
    """SIGTERM to the end of the process; the saved game must be there."""
    save = game.data_dir / "game_Ketrolav2.dat"
    wait_quiet(game, quiet=0.5)
    # A blocking wait, with a watchdog: Popen.wait(timeout) polls at growing
    # intervals and would round the time up to one of 16, 32, 64 ms.
    watchdog = threading.Timer(10.0, game.process.kill)
    watchdog.start()
    start = time.monotonic()
    game.process.send_signal(signal.SIGTERM)
    game.process.wait()
    elapsed_ms = (time.monotonic() - start) * 1000.0
    watchdog.cancel()
    if game.process.returncode == -signal.SIGKILL:
        report.skip("exit_ms", "still running 10 s after SIGTERM")
        return
    report.add("exit_ms", elapsed_ms, "ms")
    report.add("exit_saved", 1 if save.exists() and save.stat().st_size > 0 else 0, "")


# --- the victory dance in a real window ---------------------------------------------

SUITS = {"\u2660": 0, "\u2665": 1, "\u2663": 2, "\u2666": 3}  # spades hearts clubs diamonds
RANKS = {"A": 1, "J": 11, "Q": 12, "K": 13}


def card_id(rank, suit):
    return SUITS[suit] * 13 + (RANKS.get(rank) or int(rank)) - 1


def solver_line(build, seed, level):
    """The solver's winning moves for the seeded deal: ("stock",) or the ids
    of the card or pair played; None when it finds no line."""
    result = subprocess.run([str(build / "bin" / "pyramid-solve"), "--seed", str(seed), "--level", str(level)],
                            capture_output=True, text=True, timeout=120)
    moves = []
    for line in result.stdout.splitlines():
        move = re.match(r"\s*\d+\.\s+(Remove|Pair|Turn the stock)(.*)", line)
        if not move:
            continue
        if move.group(1) == "Turn the stock":
            moves.append(("stock",))
            continue
        played = move.group(2).split(";")[0]  # what the stock does by itself follows
        moves.append(tuple(card_id(r, s) for r, s in re.findall(r"(10|[2-9AJQK])([\u2660\u2665\u2663\u2666])", played)))
    return moves or None


def read_layout(path):
    """Cards (id -> (place, rect)), areas (name -> rect) and the game's
    counters of a layout dump, or None while it is missing."""
    try:
        lines = path.read_text().splitlines()
    except OSError:
        return None
    cards, areas, counters = {}, {}, {}
    for line in lines:
        words = line.split()
        if not words:
            continue
        if words[0] == "card" and len(words) >= 8:
            rect = tuple(int(v) for v in words[8:12]) if len(words) >= 12 else None
            cards[int(words[1])] = (words[4], rect)
        elif words[0] == "area" and len(words) >= 6:
            areas[words[1]] = tuple(int(v) for v in words[2:6])
        elif words[0] == "game":
            counters = {words[i]: words[i + 1] for i in range(1, len(words) - 1, 2)}
    return {"cards": cards, "areas": areas, "game": counters}


def wait_layout(path, wanted, timeout=10.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        layout = read_layout(path)
        if layout and wanted(layout):
            return layout
        time.sleep(0.02)
    return None


def click_card(game, layout, card):
    place, rect = layout["cards"][card]
    if not rect:
        return False
    x, y, w, h = rect
    # A pyramid card shows its top part above the row in front of it.
    point = (x + w // 2, y + h // 8 if place == "pyramid" else y + h // 2)
    xdotool(game.display, ["mousemove", "--window", game.window, str(point[0]), str(point[1]), "click", "1"])
    return True


def play_line(game, dump, moves):
    """Plays the moves by clicks, each once the table shows the last; False
    when one does not take."""
    for number, move in enumerate(moves):
        layout = wait_layout(dump, lambda t: t["cards"])
        if not layout:
            return False
        if move == ("stock",):
            stock = int(layout["game"].get("stock", "0"))
            x, y, w, h = layout["areas"]["stock"]
            xdotool(game.display, ["mousemove", "--window", game.window, str(x + w // 2), str(y + h // 2), "click", "1"])
            taken = wait_layout(dump, lambda t: int(t["game"].get("stock", "0")) < stock)
        else:
            for card in move:
                if not click_card(game, layout, card):
                    return False
                time.sleep(0.05)
            if number == len(moves) - 1:
                return True  # the win: the dance keeps the table from settling in the dump
            taken = wait_layout(dump, lambda t: all(t["cards"][c][0] == "removed" for c in move))
        if not taken:
            return False
        time.sleep(0.3)  # the next click is no double click
    return True


def measure_victory_window(build, display, work, report):
    """A 1920 x 1080 window wins its deal by the solver's line; then the
    dance's frames per second and 95th percentile of the frame intervals."""
    names = ("victory_window_fps", "victory_window_p95_ms")
    moves = solver_line(build, VICTORY_SEED, 2)
    if not moves:
        for name in names:
            report.skip(name, f"no solver line for seed {VICTORY_SEED}")
        return True
    data = work / "victory"
    dump = data / "layout.txt"
    game = Game(build, display, data, size=VICTORY_WINDOW, seed=VICTORY_SEED, extra=["--layout-dump", str(dump)])
    try:
        game.start()
        if game.wait_first_frame(timeout=20.0) is None or not game.find_window():
            for name in names:
                report.skip(name, "no window")
            return False
        progress(f"winning seed {VICTORY_SEED} at {VICTORY_WINDOW[0]}x{VICTORY_WINDOW[1]} by {len(moves)} moves")
        if not play_line(game, dump, moves):
            for name in names:
                report.skip(name, "the solver's line did not play through")
            return False
        time.sleep(1.5)  # the victory menu opens, the dance begins
        times = []
        last = game.last_frame()
        deadline = time.monotonic() + DANCE_SECONDS
        while time.monotonic() < deadline:
            now = game.last_frame()
            if now and last and now[0] > last[0]:
                times.append((now[0] - last[0], now[1]))
            last = now
            time.sleep(0.001)
        if len(times) < 10:
            for name in names:
                report.skip(name, f"the dance drew too few frames ({len(times)} reports)")
            return False
        frames = sum(count for count, _ in times[1:])
        seconds = (times[-1][1] - times[0][1]) / 1e9
        intervals = sorted((b[1] - a[1]) / 1e6 / b[0] for a, b in zip(times, times[1:]))
        report.add("victory_window_fps", frames / seconds, "frames/s")
        report.add("victory_window_p95_ms", intervals[len(intervals) * 95 // 100], "ms")
        return True
    finally:
        game.stop()


DESKTOP_LINES = ["window_size", "first_frame_ms", "rss_after_start_mib", "idle_cpu_fresh_pct",
                 "idle_frames_fresh", "hint_reminder_frames", "idle_cpu_after_play_pct", "idle_frames_after_play", "drag_cpu_pct",
                 "drag_frames"]


def run_desktop(build, report, work):
    program = build / "bin" / "pyramid"
    if not os.access(program, os.X_OK):
        for name in DESKTOP_LINES:
            report.skip(name, f"no {program}")
        return False
    server = Xvfb()
    problem = server.start()
    if problem:
        for name in DESKTOP_LINES:
            report.skip(name, problem)
        return True
    try:
        ok = measure_game(build, server.display, work, report)
        return measure_victory_window(build, server.display, work, report) and ok
    finally:
        server.stop()


def first_frame_ms(game):
    """Starts the game; milliseconds from the start to its first frame, or None."""
    game.start()
    first_ns = game.wait_first_frame(timeout=20.0)
    if first_ns is None:
        progress(f"pyramid showed no frame; its output is in {game.data_dir / 'log'}")
        return None
    return (first_ns - game.started_ns) / 1e6


def measure_game(build, display, work, report):
    # The first frame: the median of three fresh starts, the last of which goes on.
    starts = []
    for attempt in range(FIRST_FRAME_STARTS - 1):
        probe = Game(build, display, work / f"start{attempt + 1}")
        starts.append(first_frame_ms(probe))
        probe.stop()
    game = Game(build, display, work / "game")
    try:
        starts.append(first_frame_ms(game))
        if None in starts:
            for name in DESKTOP_LINES:
                report.skip(name, "no frame shown")
            return False
        report.add("window_size", f"{WINDOW[0]}x{WINDOW[1]}", "px")
        report.add("first_frame_ms", sorted(starts)[len(starts) // 2], "ms")
        return measure_started_game(game, report)
    finally:
        game.stop()


def measure_started_game(game, report):
    game.settle()
    report.add("rss_after_start_mib", resident_mib(game.process.pid), "MiB")

    progress(f"idle for {IDLE_SECONDS:g} s")
    cpu, frames = measure_while(game, IDLE_SECONDS)
    report.add("idle_cpu_fresh_pct", cpu, "%")
    report.add("idle_frames_fresh", frames, "frames")

    have_xdotool = shutil.which("xdotool") is not None and game.find_window()
    if not have_xdotool:
        for name in DESKTOP_LINES[5:]:
            report.skip(name, "no xdotool or no window")
        return True
    progress("playing a few moves")
    for place in (TWO_OF_DIAMONDS, JACK_OF_HEARTS, STOCK, STOCK, STOCK, UNDO, STOCK):
        game.tap(place)
    last_tap = time.monotonic()
    # The hint button's reminder blink (HINT_REMINDER_SECONDS after the last
    # touch) is the game's own, not idling: counted apart, before the idle.
    reminder_frames = game.frames()[1]
    time.sleep(max(0.0, last_tap + HINT_REMINDER_SECONDS - time.monotonic()))
    game.settle()
    report.add("hint_reminder_frames", game.frames()[1] - reminder_frames, "frames")
    progress(f"idle for {IDLE_SECONDS:g} s after play")
    cpu, frames = measure_while(game, IDLE_SECONDS)
    report.add("idle_cpu_after_play_pct", cpu, "%")
    report.add("idle_frames_after_play", frames, "frames")

    progress(f"dragging a card for {DRAG_SECONDS:g} s")
    cpu, frames = measure_while(game, DRAG_SECONDS, lambda: game.drag(DRAGGED_CARD, 400, DRAG_SECONDS))
    report.add("drag_cpu_pct", cpu, "%")
    report.add("drag_frames", frames, "frames")
    if game.process.poll() is not None:
        return False
    progress("resizing the window")
    measure_resizes(game, report)
    measure_exit(game, report)
    return True


# --- the peer, AisleRiot's Pyramid, through the peer kit ------------------------------

PEER_KIT = Path(os.environ.get("PEER_BENCH", "/work/shared/peer-bench"))
PEER_PROGRAM = Path("/usr/games/sol")
# The kit's drags for AisleRiot: each card of the bottom row to the felt and back.
PEER_DRAG = "/".join(f"{x},0.833,0.5,0.2" for x in (0.079, 0.219, 0.359, 0.499, 0.639, 0.779, 0.919))
# Our line -> the kit's key for the same figure, and the factor to our unit.
PEER_LINES = {
    "first_full_screen_ms": ("t_full_ms", 1.0, "ms"),
    "rss_after_start_mib": ("idle_rss_kb", 1 / 1024, "MiB"),
    "idle_cpu_fresh_pct": ("idle_app_cpu_pct", 1.0, "%"),
    "drag_cpu_pct": ("drag_app_cpu_pct", 1.0, "%"),
    "resize_cpu_s": ("resize_app_cpu_s", 1.0, "CPU-s"),
    "resize_repaint_ms": ("resize_latency_ms", 1.0, "ms"),
    "exit_ms": ("shutdown_ms", 1.0, "ms"),
}


def free_display():
    for number in range(140, 240):
        if not Path(f"/tmp/.X{number}-lock").exists() and not Path(f"/tmp/.X11-unix/X{number}").exists():
            return f":{number}"
    return None


def run_peer(report, work):
    """One run of the peer kit on AisleRiot's "Thirteen": its figures as peer.NAME lines."""
    names = [f"peer.{name}" for name in PEER_LINES]
    kit = PEER_KIT / "bench.sh"
    display = free_display()
    missing = [str(p) for p in (kit, PEER_PROGRAM) if not p.exists()] + ([] if display else ["a free display"])
    if missing:
        for name in names:
            report.skip(name, "no " + ", ".join(missing))
        return True
    progress("measuring AisleRiot's Thirteen through the peer kit (about a minute)")
    env = dict(os.environ, PEER_BENCH_WORK=str(work / "peer-kit"))
    out = work / "peer"
    with open(work / "peer.log", "w") as log:
        built = subprocess.run(["bash", str(PEER_KIT / "build.sh")], env=env, stdout=log, stderr=subprocess.STDOUT)
        if built.returncode == 0:
            subprocess.run(["bash", str(kit), "--runs", "1", "--display", display, "--out", str(out), "--",
                            f"aisleriot-thirteen:drag={PEER_DRAG}", str(PEER_PROGRAM), "-v", "thirteen"],
                           env=env, stdout=log, stderr=subprocess.STDOUT, timeout=900)
    values = {}
    try:
        for line in (out / "aisleriot-thirteen" / "run01" / "result.txt").read_text().splitlines():
            key, _, value = line.partition("=")
            values[key] = value
    except OSError:
        pass
    for name, (key, factor, unit) in PEER_LINES.items():
        try:
            report.add(f"peer.{name}", float(values[key]) * factor, unit)
        except (KeyError, ValueError):
            report.skip(f"peer.{name}", f"the kit gave no {key} (its log: {work / 'peer.log'})")
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", type=Path, help="a Release build with bin/ and res/")
    parser.add_argument("--min-time", default="0.2", help="Google Benchmark's minimum time per benchmark")
    parser.add_argument("--no-benchmarks", action="store_true", help="only the real program's figures")
    parser.add_argument("--no-desktop", action="store_true", help="only the benchmark programs' figures")
    parser.add_argument("--no-peer", action="store_true", help="not AisleRiot's figures beside ours")
    args = parser.parse_args()
    build = args.build.resolve()
    report = Report()
    ok = True
    # Logs, benchmark results and the game's data folder, kept for a look afterwards.
    work = build / "bench-report"
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    if not args.no_desktop:
        ok = run_desktop(build, report, work) and ok
        if not args.no_peer:
            ok = run_peer(report, work) and ok
    if not args.no_benchmarks:
        ok = run_benchmarks(build, report, args.min_time, work) and ok
    missed = report.missed_targets()
    for name, value, wanted in missed:
        progress(f"target missed: {name} is {value:g}, wants {wanted}")
    if missed:
        progress("where the time and memory go, and what would close the gaps: README.md, Performance")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
