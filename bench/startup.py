#!/usr/bin/env python3
"""Startup benchmark: the lesson program against a bare Qt window.

Runs two already built programs alternately, each run in a fresh temporary folder (empty unless
--seed is given) as its current directory, on one Xvfb display started for the whole run:

  bare     bench/bare_window.cpp     a QMainWindow with a menu bar and a list
  lesson   bench/lesson_startup.cpp  the lesson program's own startup (app::runLesson)

Both print "first_paint_ns=<CLOCK_MONOTONIC ns>" once their window has been painted for the
first time, and quit. For every run this measures

  time    from just before the program is spawned to its reported first paint
  memory  the peak resident set size of the process (ru_maxrss from wait4)

and prints the medians, the median of the per-round ratios lesson/bare and PASS/FAIL against the
targets: time ratio <= 1.25, memory ratio <= 1.5. Exit code 0 when both targets are met, 1 when
one is missed, 2 when the programs could not be measured.

Defaults are the binaries of the release tree (bench/run builds them):
  build/release/bench/bare_window and build/release/bench/lesson_startup
Without a configuration file in its folder the lesson stops at a message box before its window is
painted, so pass --seed with a folder holding one (bench/run writes one with the teacher's tool,
lesson-config, at the lesson's shipped values).
"""

import argparse
import os
import pathlib
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

REPO = pathlib.Path(__file__).resolve().parent.parent
TIME_TARGET = 1.25
MEMORY_TARGET = 1.5


class BenchError(Exception):
    pass


def start_xvfb(workdir):
    """Starts Xvfb on a display it picks itself; returns (process, display)."""
    if shutil.which("Xvfb") is None:
        raise BenchError("Xvfb is not installed (apt-get install xvfb, or use bench/run)")
    read_end, write_end = os.pipe()
    log = open(os.path.join(workdir, "xvfb.log"), "wb")
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=log, stderr=log)
    os.close(write_end)
    with os.fdopen(read_end) as reader:
        number = reader.readline().strip()
    log.close()
    if not number.isdigit():
        server.kill()
        server.wait()
        raise BenchError("Xvfb did not report a display; see its log: "
                         + pathlib.Path(workdir, "xvfb.log").read_text(errors="replace"))
    return server, ":" + number


def run_once(binary, env, seed, timeout_s):
    """Runs one program to its first paint; returns (seconds to first paint, peak RSS in KiB)."""
    with tempfile.TemporaryDirectory(prefix="lesson-bench-") as cwd:
        if seed is not None:
            shutil.copytree(seed, cwd, dirs_exist_ok=True)
        out_path = os.path.join(cwd, ".bench-stdout")
        err_path = os.path.join(cwd, ".bench-stderr")
        with open(out_path, "wb") as out, open(err_path, "wb") as err:
            started_ns = time.monotonic_ns()
            child = subprocess.Popen([binary], cwd=cwd, env=env, stdout=out, stderr=err,
                                     stdin=subprocess.DEVNULL)
            deadline = time.monotonic() + timeout_s
            while True:
                pid, status, usage = os.wait4(child.pid, os.WNOHANG)
                if pid == child.pid:
                    break
                if time.monotonic() > deadline:
                    child.send_signal(signal.SIGKILL)
                    os.wait4(child.pid, 0)
                    child.returncode = -signal.SIGKILL
                    raise BenchError(f"{binary} showed no painted window within {timeout_s} s "
                                     "(a startup message box waiting for an answer?)")
                time.sleep(0.005)
            child.returncode = os.waitstatus_to_exitcode(status)
        output = pathlib.Path(out_path).read_text(errors="replace")
        painted = [line.split("=", 1)[1] for line in output.splitlines()
                   if line.startswith("first_paint_ns=")]
        if child.returncode != 0 or not painted:
            raise BenchError(f"{binary} exited with {child.returncode} without reporting a paint:\n"
                             + pathlib.Path(err_path).read_text(errors="replace"))
        return (int(painted[0]) - started_ns) / 1e9, usage.ru_maxrss


def main():
    parser = argparse.ArgumentParser(
        description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bare", default=str(REPO / "build/release/bench/bare_window"),
                        help="the bare window program (default: %(default)s)")
    parser.add_argument("--lesson", default=str(REPO / "build/release/bench/lesson_startup"),
                        help="the lesson startup program (default: %(default)s)")
    parser.add_argument("-n", "--runs", type=int, default=15,
                        help="measured runs of each program (default: %(default)s)")
    parser.add_argument("--warmup", type=int, default=1,
                        help="unmeasured runs of each first, to fill the file cache "
                             "(default: %(default)s)")
    parser.add_argument("--seed", metavar="FOLDER",
                        help="copy this folder's files into every fresh run folder "
                             "(for example a teacher's configuration file)")
    parser.add_argument("--timeout", type=float, default=60.0,
                        help="seconds one run may take before it counts as hung "
                             "(default: %(default)s)")
    args = parser.parse_args()
    if args.runs < 1:
        parser.error("--runs must be at least 1")

    programs = {"bare": os.path.abspath(args.bare), "lesson": os.path.abspath(args.lesson)}
    for name, path in programs.items():
        if not os.access(path, os.X_OK):
            print(f"startup.py: the {name} program {path} is missing; build it first "
                  "(bench/run does)", file=sys.stderr)
            return 2

    with tempfile.TemporaryDirectory(prefix="lesson-bench-x-") as workdir:
        try:
            server, display = start_xvfb(workdir)
        except BenchError as error:
            print(f"startup.py: {error}", file=sys.stderr)
            return 2
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
        env.pop("WAYLAND_DISPLAY", None)
        try:
            results = {"bare": [], "lesson": []}
            for round_number in range(args.warmup + args.runs):
                # Alternate which program goes first so neither always runs on a warmer machine.
                order = ("bare", "lesson") if round_number % 2 == 0 else ("lesson", "bare")
                measured = {name: run_once(programs[name], env, args.seed, args.timeout)
                            for name in order}
                if round_number >= args.warmup:
                    for name in order:
                        results[name].append(measured[name])
        except BenchError as error:
            print(f"startup.py: {error}", file=sys.stderr)
            return 2
        finally:
            server.terminate()
            server.wait()

    def median(name, index):
        return statistics.median(sample[index] for sample in results[name])

    time_ratio = statistics.median(
        lesson[0] / bare[0] for lesson, bare in zip(results["lesson"], results["bare"]))
    memory_ratio = statistics.median(
        lesson[1] / bare[1] for lesson, bare in zip(results["lesson"], results["bare"]))
    time_ok = time_ratio <= TIME_TARGET
    memory_ok = memory_ratio <= MEMORY_TARGET

    print(f"startup benchmark: {args.runs} runs of each program on Xvfb {display}, "
          f"{args.warmup} warm-up run(s) of each not counted")
    print(f"  bare window     first paint {median('bare', 0) * 1000:8.1f} ms   "
          f"peak RSS {median('bare', 1) / 1024:7.1f} MiB   (medians)")
    print(f"  lesson startup  first paint {median('lesson', 0) * 1000:8.1f} ms   "
          f"peak RSS {median('lesson', 1) / 1024:7.1f} MiB   (medians)")
    print(f"  time   lesson/bare {time_ratio:5.2f}  target <= {TIME_TARGET:.2f}  "
          f"{'PASS' if time_ok else 'FAIL'}")
    print(f"  memory lesson/bare {memory_ratio:5.2f}  target <= {MEMORY_TARGET:.2f}  "
          f"{'PASS' if memory_ok else 'FAIL'}")
    return 0 if time_ok and memory_ok else 1


if __name__ == "__main__":
    sys.exit(main())
