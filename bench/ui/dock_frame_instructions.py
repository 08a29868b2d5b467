#!/usr/bin/env python3
"""Instructions of one GUI frame with and without the dock layer, counted by callgrind.

Timings of BM_DockFrame and BM_PlainFrame scatter on a shared machine by more than the share the
dock layer adds; instruction counts do not. Each benchmark runs once under callgrind with its
cache and branch simulation; the cost of the calls from the benchmark's loop to dockFrame or
plainFrame (the warm-up frames are called from elsewhere) divided by their number is the frame's
count. Beside the instructions the table gives callgrind's cycle estimate, which also weighs the
simulated cache misses (10 cycles a first-level miss, 100 a last-level one) and mispredicted
branches (10 cycles).

    bench/ui/dock_frame_instructions.py build-test/bench/bench_ui
"""
import os
import re
import subprocess
import sys
import tempfile


def estimated_cycles(e):
    misses_l1 = e.get("I1mr", 0) + e.get("D1mr", 0) + e.get("D1mw", 0)
    misses_ll = e.get("ILmr", 0) + e.get("DLmr", 0) + e.get("DLmw", 0)
    mispredicted = e.get("Bcm", 0) + e.get("Bim", 0)
    return e["Ir"] + 10 * misses_l1 + 100 * misses_ll + 10 * mispredicted


def loop_frame_cost(profile, caller, callee):
    """(calls, inclusive events by name) of the calls from `caller` to `callee` in a profile
    written with --compress-strings=no."""
    calls = 0
    names = []
    cost = {}
    current = None
    target = None
    pending = False
    with open(profile) as f:
        for line in f:
            if line.startswith("events:"):
                names = line.split()[1:]
            elif line.startswith("fn="):
                current = line[3:].strip()
            elif line.startswith("cfn="):
                target = line[4:].strip()
            elif line.startswith("calls="):
                pending = caller in (current or "") and callee in (target or "")
                if pending:
                    calls += int(line.split("=")[1].split()[0])
            elif pending:
                # The line after calls= holds the position and the inclusive costs of those calls.
                for name, value in zip(names, line.split()[1:]):
                    cost[name] = cost.get(name, 0) + int(value)
                pending = False
    return calls, cost


def measure(binary, benchmark, caller, callee):
    with tempfile.TemporaryDirectory() as tmp:
        profile = os.path.join(tmp, "callgrind.out")
        subprocess.run(["valgrind", "--tool=callgrind", "--cache-sim=yes", "--branch-sim=yes",
                        "--compress-strings=no", "--compress-pos=no",
                        "--callgrind-out-file=" + profile, binary, "--benchmark_filter=^" + benchmark + "$",
                        "--benchmark_min_time=1"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        calls, cost = loop_frame_cost(profile, caller, callee)
    if calls == 0:
        sys.exit("no calls from %s to %s in %s" % (caller, callee, benchmark))
    return cost["Ir"] / calls, estimated_cycles(cost) / calls, calls


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    binary = sys.argv[1]
    print("| layout | instructions: dock / plain frame | share | estimated cycles: dock / plain | share |")
    print("|---|---|---|---|---|")
    for arg, name in (("0", "default"), ("1", "twenty docked, four floating")):
        dock, dock_cycles, n_dock = measure(binary, "BM_DockFrame/" + arg, "BM_DockFrame", "dockFrame")
        plain, plain_cycles, n_plain = measure(binary, "BM_PlainFrame/" + arg, "BM_PlainFrame", "plainFrame")
        print("| %s (%d / %d frames) | %.0f / %.0f | %+.1f %% | %.0f / %.0f | %+.1f %% |"
              % (name, n_dock, n_plain, dock, plain, 100.0 * (dock / plain - 1.0), dock_cycles, plain_cycles,
                 100.0 * (dock_cycles / plain_cycles - 1.0)))


if __name__ == "__main__":
    main()
