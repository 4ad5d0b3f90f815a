#!/usr/bin/env python3
"""Shows the progress of the ermod run in the current folder (soln or refs) and ends when
ermod ends. Started without arguments beside ermod by ermod.sh, which puts ermod's process
id into ERMOD_PID; without it, an ermod started by the same shell is looked for."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rsutil  # noqa: E402


def ermod_pid():
    pid = rsutil.pid_from_environment("ERMOD_PID")
    if pid is not None:
        return pid
    for name in ("ermod", "mpirun", "mpiexec"):
        pids = rsutil.sibling_pids(name)
        if pids:
            return pids[0]
    return None


def main():
    pid = ermod_pid()
    folder = os.path.basename(os.getcwd())
    if pid is None:
        print("[progress] ermod is not running in %s" % folder, flush=True)
        return 0
    # A short run may be over before this script is up: the process its shell started has
    # then ended (and may be reaped already), which is an end like any other.
    if rsutil.process_alive(pid):
        print("[progress] ermod runs in %s (process %d)" % (folder, pid), flush=True)
    state = {"offset": 0}

    def tick(elapsed, report):
        lines, state["offset"] = rsutil.new_lines("progress.tt", state["offset"])
        for line in lines:
            print("[progress] " + line, flush=True)
        if report:
            print("[progress] %s elapsed, %d energy files" % (
                rsutil.elapsed_text(elapsed),
                rsutil.count_files("engsln.") + rsutil.count_files("engref.")), flush=True)

    elapsed = rsutil.wait_while(lambda: rsutil.process_alive(pid), tick)
    # What ermod wrote after the last look.
    tick(elapsed, False)
    print("[progress] ermod ended in %s after %s" % (folder, rsutil.elapsed_text(elapsed)),
          flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
