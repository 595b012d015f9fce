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
of one core; resident memory is VmRSS once the deal has settled.

  tools/bench-report.py BUILD_DIR [--min-time SECONDS] [--no-benchmarks] [--no-desktop]
"""

import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

WINDOW = (1280, 800)
SEED = 5
IDLE_SECONDS = 10.0
DRAG_SECONDS = 5.0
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
    "victory_frame_median_ms": 4.0,
}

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
        return [(name, self.values[name], limit) for name, limit in TARGETS.items()
                if name in self.values and not self.values[name] < limit]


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
    """An X server of our own on a free display; stopped on exit."""

    def __init__(self):
        self.process = None
        self.display = None

    def start(self):
        if not shutil.which("Xvfb"):
            return "no Xvfb"
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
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

    def __init__(self, build, display, data_dir):
        self.build = build
        self.display = display
        self.data_dir = data_dir
        self.frames_file = data_dir / "frames"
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
            [str(self.build / "bin" / "pyramid"), "--size", f"{WINDOW[0]}x{WINDOW[1]}", "--data-dir",
             str(self.data_dir), "--seed", str(SEED)],
            env=env, stdout=log, stderr=subprocess.STDOUT)
        log.close()

    def frames(self):
        """(first frame's time in ns, frames drawn) from the report file, or None."""
        try:
            words = self.frames_file.read_text().split()
        except OSError:
            return None
        if len(words) != 4:
            return None
        return int(words[1]), int(words[3])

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
        deadline = time.monotonic() + timeout
        last = self.frames()
        quiet_since = time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.1)
            now = self.frames()
            if now != last:
                last = now
                quiet_since = time.monotonic()
            elif time.monotonic() - quiet_since >= quiet:
                return True
        return False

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
        return [str(round(fraction[0] * WINDOW[0])), str(round(fraction[1] * WINDOW[1]))]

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


DESKTOP_LINES = ["window_size", "first_frame_ms", "rss_after_start_mib", "idle_cpu_fresh_pct",
                 "idle_frames_fresh", "idle_cpu_after_play_pct", "idle_frames_after_play", "drag_cpu_pct",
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
        return measure_game(build, server.display, work, report)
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
    game.settle()
    progress(f"idle for {IDLE_SECONDS:g} s after play")
    cpu, frames = measure_while(game, IDLE_SECONDS)
    report.add("idle_cpu_after_play_pct", cpu, "%")
    report.add("idle_frames_after_play", frames, "frames")

    progress(f"dragging a card for {DRAG_SECONDS:g} s")
    cpu, frames = measure_while(game, DRAG_SECONDS, lambda: game.drag(DRAGGED_CARD, 400, DRAG_SECONDS))
    report.add("drag_cpu_pct", cpu, "%")
    report.add("drag_frames", frames, "frames")
    return game.process.poll() is None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", type=Path, help="a Release build with bin/ and res/")
    parser.add_argument("--min-time", default="0.2", help="Google Benchmark's minimum time per benchmark")
    parser.add_argument("--no-benchmarks", action="store_true", help="only the real program's figures")
    parser.add_argument("--no-desktop", action="store_true", help="only the benchmark programs' figures")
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
    if not args.no_benchmarks:
        ok = run_benchmarks(build, report, args.min_time, work) and ok
    missed = report.missed_targets()
    for name, value, limit in missed:
        progress(f"target missed: {name} is {value:g}, wants under {limit:g}")
    if missed:
        progress("where the time and memory go, and what would close the gaps: README.md, Performance")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
