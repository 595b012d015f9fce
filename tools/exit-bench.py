#!/usr/bin/env python3
"""How long `pyramid` takes from SIGTERM to its end, over many starts.

Each round starts every given program (round-robin, so a noisy machine
weighs on all alike) in a 1280 x 800 window on a display of its own Xvfb,
waits for the first frame and for the table to settle, optionally turns the
stock once (the save then has a change to write) and resizes the window
(--resize), sends SIGTERM and times
the process's end. The saved game must be there and whole afterwards, or
the round counts as a failure. Prints, per program, the median, 90th
percentile and largest of the times, and the load.

  tools/exit-bench.py [--runs N] [--turn] [--resize] [--strace DIR] [--display :N] PROGRAM_OR_BUILD...

A build folder stands for its bin/pyramid and res/. --strace runs each
program's last round under `strace -f -tt` and keeps the trace in DIR (that
round's time is not counted).
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

WINDOW = "1280x800"
SEED = 5
SETTINGS = ('<?xml version="1.0"?>\n<settings version="1"><bool key="showtutorial" value="true"/>'
            '<int key="varLevel" value="2"/></settings>')
SAVE = "game_Ketrolav2.dat"


def progress(text):
    print(text, file=sys.stderr, flush=True)


def program_of(argument):
    path = Path(argument).resolve()
    if path.is_dir():
        return path / "bin" / "pyramid", path / "res"
    return path, path.parent.parent / "res"


def start_xvfb():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end, "rb") as pipe:
        number = pipe.readline().strip()
    if not number:
        server.kill()
        sys.exit("exit-bench: Xvfb did not start")
    return server, f":{number.decode()}"


def frame_report(path):
    try:
        words = path.read_text().split()
        return {words[i]: int(words[i + 1]) for i in range(0, len(words) - 1, 2)}
    except (OSError, ValueError):
        return {}


def wait_settled(process, frames_file, quiet=1.0, timeout=20.0):
    """True once a frame was shown and none followed for `quiet` seconds."""
    deadline = time.monotonic() + timeout
    last, since = None, time.monotonic()
    while time.monotonic() < deadline and process.poll() is None:
        seen = frame_report(frames_file).get("frames")
        if seen != last:
            last, since = seen, time.monotonic()
        elif seen and time.monotonic() - since >= quiet:
            return True
        time.sleep(0.02)
    return False


def play(display, pid, resize):
    """Turns the stock once (a change for the save to write), and with
    `resize` makes the window larger and back (as the bench-report does)."""
    env = dict(os.environ, DISPLAY=display)
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid)], env=env,
                           capture_output=True, text=True, timeout=10).stdout.split()
    if not found:
        return
    words = ["windowactivate", "--sync", found[0], "key", "--window", found[0], "space"]
    if resize:
        words += ["sleep", "0.5", "windowsize", found[0], "1600", "1000", "sleep", "0.5",
                  "windowsize", found[0], *WINDOW.split("x")]
    subprocess.run(["xdotool"] + words, env=env, capture_output=True, timeout=20)


def traced_program(strace_pid):
    """The program strace runs (its child of that name)."""
    for _ in range(100):
        for child in Path(f"/proc/{strace_pid}/task/{strace_pid}/children").read_text().split():
            if Path(f"/proc/{child}/comm").read_text().strip() == "pyramid":
                return int(child)
        time.sleep(0.01)
    sys.exit("exit-bench: strace started no pyramid")


def terminated_ms(process, pid, timeout_s=10.0):
    """Sends SIGTERM to pid; milliseconds until `process` has ended and is
    reaped (a blocking wait, not a poll), or None after timeout_s."""
    watchdog = threading.Timer(timeout_s, process.kill)
    watchdog.start()
    try:
        start = time.monotonic_ns()
        os.kill(pid, signal.SIGTERM)
        process.wait()
        elapsed = (time.monotonic_ns() - start) / 1e6
    finally:
        watchdog.cancel()
    return None if process.returncode == -signal.SIGKILL else elapsed


def resident_mib(pid):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) / 1024.0
    return 0.0


def one_round(program, res, display, work, turn, resize, trace=None):
    """(milliseconds from SIGTERM to the end, or a string saying what failed;
    the resident memory in MiB just before the signal, or None)."""
    resident = []
    result = measured_round(program, res, display, work, turn, resize, trace, resident)
    return result, (resident[0] if resident else None)


def measured_round(program, res, display, work, turn, resize, trace, resident):
    data = Path(tempfile.mkdtemp(dir=work))
    (data / "settings.xml").write_text(SETTINGS)
    frames = data / "frames"
    env = dict(os.environ, DISPLAY=display, PYRAMID_RES_DIR=str(res), PYRAMID_REPORT_FRAMES=str(frames))
    env.pop("SDL_VIDEODRIVER", None)
    libraries = program.parent.parent / "lib"
    if libraries.is_dir():  # a copied build finds its own libraries first
        env["LD_LIBRARY_PATH"] = str(libraries)
    command = [str(program), "--size", WINDOW, "--data-dir", str(data), "--seed", str(SEED)]
    if trace:
        command = ["strace", "-f", "-tt", "-o", str(trace)] + command
    with open(data / "log", "w") as log:
        process = subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT)
    try:
        if not wait_settled(process, frames):
            return "never settled"
        pid = traced_program(process.pid) if trace else process.pid
        if turn or resize:
            play(display, pid, resize)
            if not wait_settled(process, frames, quiet=0.5):
                return "never settled after the turn"
        resident.append(resident_mib(pid))
        elapsed = terminated_ms(process, pid)
        if elapsed is None:
            return "still running 10 s after SIGTERM"
        saved = data / SAVE
        if not saved.exists() or saved.stat().st_size == 0:
            return "no saved game"
        if process.returncode != 0 and not trace:
            return f"exit status {process.returncode}"
        return elapsed
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        shutil.rmtree(data, ignore_errors=True)


def quantile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(len(ordered) * share))]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("programs", nargs="+", help="pyramid programs or build folders")
    parser.add_argument("--runs", type=int, default=30)
    parser.add_argument("--turn", action="store_true", help="turn the stock once before the signal")
    parser.add_argument("--resize", action="store_true", help="also resize the window and back before it")
    parser.add_argument("--strace", type=Path, help="keep a trace of each program's last round here")
    parser.add_argument("--display", help="an X server already running (else one of its own)")
    args = parser.parse_args()
    programs = [program_of(p) for p in args.programs]
    server, display = (None, args.display) if args.display else start_xvfb()
    work = Path(tempfile.mkdtemp(prefix="exit-bench-"))
    times = {str(p): [] for p, _ in programs}
    failures = {str(p): [] for p, _ in programs}
    memory = {str(p): [] for p, _ in programs}
    progress(f"load before: {os.getloadavg()}")
    try:
        for number in range(args.runs):
            for program, res in programs:
                result, mib = one_round(program, res, display, work, args.turn, args.resize)
                if mib is not None:
                    memory[str(program)].append(mib)
                (times if isinstance(result, float) else failures)[str(program)].append(result)
            progress(f"round {number + 1}/{args.runs}")
        if args.strace:
            args.strace.mkdir(parents=True, exist_ok=True)
            for index, (program, res) in enumerate(programs):
                result, _ = one_round(program, res, display, work, args.turn, args.resize,
                                      trace=args.strace / f"exit{index}.trace")
                progress(f"traced round of {program}: {result}")
    finally:
        if server:
            server.terminate()
            server.wait()
        shutil.rmtree(work, ignore_errors=True)
    print(f"load after: {' '.join(f'{v:.2f}' for v in os.getloadavg())}")
    ok = True
    for program, _ in programs:
        values = times[str(program)]
        if values:
            print(f"{program}: exit_ms median {quantile(values, 0.5):.1f} p90 {quantile(values, 0.9):.1f} "
                  f"max {max(values):.1f} min {min(values):.1f} over {len(values)} runs; "
                  f"resident {quantile(memory[str(program)] or [0.0], 0.5):.0f} MiB")
        for failure in failures[str(program)]:
            print(f"{program}: failed: {failure}")
            ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
