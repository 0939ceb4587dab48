#!/usr/bin/env python3
"""Instructions per call of a benchmark pair's two pass functions, counted by callgrind.

Wall-clock ratios are noisy on a shared machine; instruction counts are not. Run a benchmark
executable under callgrind and print, for each pair of out-of-line pass functions named on the
command line, the instructions per call (inclusive) and their ratio (hand-written / framework):

    tools/bench_instructions.py build-bench/bench_byte_buffer_message \
        HandWritePass,ProjectWritePass HandReadPass,ProjectReadPass

A name matches every function whose name contains it followed by "(" (arguments or templates
may follow). Extra arguments after "--" go to the benchmark (a --benchmark_filter, say).
"""
import os
import re
import subprocess
import sys
import tempfile


def parse(path):
    names, calls, cost = {}, {}, {}
    pending = None
    with open(path, errors="replace") as f:
        for line in f:
            m = re.match(r"(c?fn)=\((\d+)\)(?: (.*))?", line)
            if m:
                if m.group(3):
                    names[m.group(2)] = m.group(3).strip()
                if m.group(1) == "cfn":
                    pending = m.group(2)
                continue
            m = re.match(r"calls=(\d+)", line)
            if m and pending is not None:
                calls[pending] = calls.get(pending, 0) + int(m.group(1))
                target = pending
                nxt = next(f)
                parts = nxt.split()
                if len(parts) >= 2:
                    cost[target] = cost.get(target, 0) + int(parts[1])
                continue
    return names, calls, cost


def per_call(fragment, names, calls, cost):
    total_calls = total_cost = 0
    for fid, name in names.items():
        if fragment + "(" in name or fragment + "<" in name:
            total_calls += calls.get(fid, 0)
            total_cost += cost.get(fid, 0)
    return (total_cost / total_calls, total_calls) if total_calls else (None, 0)


def main():
    args = sys.argv[1:]
    extra = []
    if "--" in args:
        i = args.index("--")
        args, extra = args[:i], args[i + 1:]
    if len(args) < 2:
        print(__doc__)
        return 2
    exe, pairs = args[0], [p.split(",") for p in args[1:]]
    out = tempfile.mktemp(prefix="callgrind.", dir="/tmp")
    subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, exe,
                    "--benchmark_repetitions=1", "--benchmark_min_time=0.05"] + extra,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    names, calls, cost = parse(out)
    os.unlink(out)
    for hand, project in pairs:
        h, hn = per_call(hand, names, calls, cost)
        p, pn = per_call(project, names, calls, cost)
        if h is None or p is None:
            print(f"{hand} / {project}: not found (calls {hn}, {pn})")
            continue
        print(f"{hand} {h:,.0f} instr/call, {project} {p:,.0f} instr/call: ratio {h / p:.2f}x")
    return 0


if __name__ == "__main__":
    sys.exit(main())
