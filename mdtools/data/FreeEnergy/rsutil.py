"""Helpers shared by the free-energy support scripts (ERmod and BAR jobs).

The scripts run under the local bash or on a remote host, with Python 3 and its standard
library only, and are imported from the folder they were copied into.
"""

import os
import time


def process_alive(pid):
    """True while the process runs; a zombie (ended, not yet reaped) counts as ended."""
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    try:
        with open("/proc/%d/stat" % pid) as f:
            stat = f.read()
        return stat[stat.rindex(")") + 2] != "Z"
    except (OSError, ValueError, IndexError):
        return True


def sibling_pids(name):
    """Ids of the processes called `name` that share this process's parent (from /proc)."""
    parent = os.getppid()
    found = []
    try:
        entries = os.listdir("/proc")
    except OSError:
        return found
    for entry in entries:
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        open_paren, close_paren = stat.find("("), stat.rfind(")")
        fields = stat[close_paren + 2:].split()
        if stat[open_paren + 1:close_paren] == name and len(fields) > 1 \
                and int(fields[1]) == parent:
            found.append(int(entry))
    return found


def pid_from_environment(variable):
    """The process id held by the environment variable, or None."""
    try:
        return int(os.environ.get(variable, ""))
    except ValueError:
        return None


def new_lines(path, offset):
    """The complete lines added to the file since byte `offset`, and the new offset."""
    try:
        with open(path, "rb") as f:
            f.seek(offset)
            data = f.read()
    except OSError:
        return [], offset
    end = data.rfind(b"\n") + 1
    text = data[:end].decode("utf-8", "replace")
    return text.splitlines(), offset + end


def count_files(prefix):
    """How many files in the current folder start with `prefix`."""
    try:
        return sum(1 for name in os.listdir(".") if name.startswith(prefix))
    except OSError:
        return 0


def elapsed_text(seconds):
    """Seconds as h:mm:ss."""
    seconds = int(seconds)
    return "%d:%02d:%02d" % (seconds // 3600, seconds // 60 % 60, seconds % 60)


def wait_while(alive, on_tick, interval=0.5, report_every=30.0):
    """Calls on_tick(elapsed, report) every `interval` seconds while alive() holds; report is
    True about every `report_every` seconds. Returns the elapsed seconds."""
    start = time.time()
    last_report = start
    while alive():
        now = time.time()
        report = now - last_report >= report_every
        if report:
            last_report = now
        on_tick(now - start, report)
        time.sleep(interval)
    return time.time() - start
