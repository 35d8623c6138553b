"""One batch of checks by the real program, as a user runs it: build/zelvanor
with its window on the display given by the environment, a home folder of
its own holding its settings and item list, unattended (its message boxes
answered by themselves), ended through its kill file once every item has
reported. Every item must be due at start.

    run-program.py PROGRAM HOME PAGES

Prints one line of measurements for the caller:

    program checks=N unchanged=U updated=P errors=E startup_cpu=S batch_cpu=B
        batch_wall=W total_cpu=T wall=A peak_rss_kb=R

startup_cpu is the CPU from the start to the window on screen, batch_cpu the
CPU from then to the last check's result line in the log file (both read
from /proc, in the kernel's 10 ms ticks), total_cpu and peak_rss_kb the whole
process's, read through getrusage once it ended."""

import os
import re
import resource
import subprocess
import sys
import threading
import time

RESULT = re.compile(r"(\[Unchanged\]|<Updated>|\{Error\}): ")
TICK = os.sysconf("SC_CLK_TCK")


def process_cpu(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    # utime and stime, the 14th and 15th fields of the line.
    return (int(fields[11]) + int(fields[12])) / TICK


def results(log_path):
    counts = {"[Unchanged]": 0, "<Updated>": 0, "{Error}": 0}
    try:
        with open(log_path, encoding="utf-8", errors="replace") as log:
            for line in log:
                found = RESULT.search(line)
                if found:
                    counts[found.group(1)] += 1
    except FileNotFoundError:
        pass
    return counts


def main():
    program, home, pages = sys.argv[1], sys.argv[2], int(sys.argv[3])
    data = os.path.join(home, ".Zelvanor")
    log_path = os.path.join(home, "zelvanor.log")
    env = dict(os.environ)
    # The kill file is looked for once a second, not ten times as before:
    # each look wakes the whole window, which the program's own minute
    # between looks never does that often, and cost it more per check
    # than anything but the checks themselves.
    env.update(HOME=home, XDG_RUNTIME_DIR=os.path.join(home, "run"), ZELVANOR_UNATTENDED="1",
               ZELVANOR_KILL_FILE_INTERVAL_MS="1000", NO_AT_BRIDGE="1",
               # No desktop services: the keyring and notices stay out of the figures.
               DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/zvn-bench-has-no-session-bus")
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    if os.path.exists(log_path):
        os.remove(log_path)

    # Children ended before (a launcher's, say, that became this Python)
    # count in the figures too; the difference is the program's.
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    started = time.monotonic()
    child = subprocess.Popen([program], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    shown = threading.Event()
    output = []

    def read_output():
        for line in child.stdout:
            output.append(line)
            if "Zelvanor: main window shown" in line:
                shown.set()

    reader = threading.Thread(target=read_output, daemon=True)
    reader.start()
    try:
        if not shown.wait(120):
            raise RuntimeError("the window did not appear")
        startup_cpu = process_cpu(child.pid)
        shown_at = time.monotonic()
        deadline = shown_at + 60 + pages
        while sum(results(log_path).values()) < pages:
            if child.poll() is not None:
                raise RuntimeError("the program ended before the batch did")
            if time.monotonic() > deadline:
                raise RuntimeError("the batch did not end: %s" % results(log_path))
            time.sleep(0.05)
        batch_cpu = process_cpu(child.pid) - startup_cpu
        batch_wall = time.monotonic() - shown_at
        open(os.path.join(data, "Zelvanor.kill"), "w").close()
        child.wait(120)
    except BaseException:
        child.kill()
        child.wait()
        sys.stderr.write("".join(output[-20:]))
        raise
    wall = time.monotonic() - started
    reader.join(5)
    if child.returncode != 0:
        sys.stderr.write("".join(output[-20:]))
        raise RuntimeError("the program ended with status %d" % child.returncode)
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    counts = results(log_path)
    print("program checks=%d unchanged=%d updated=%d errors=%d startup_cpu=%.2f batch_cpu=%.2f batch_wall=%.2f "
          "total_cpu=%.3f wall=%.2f peak_rss_kb=%d" %
          (sum(counts.values()), counts["[Unchanged]"], counts["<Updated>"], counts["{Error}"], startup_cpu,
           batch_cpu, batch_wall, usage.ru_utime + usage.ru_stime - before.ru_utime - before.ru_stime, wall,
           usage.ru_maxrss))


if __name__ == "__main__":
    main()
