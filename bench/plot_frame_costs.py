#!/usr/bin/python3
"""Plots where a frame's points go and what the frame costs over the show, from the JSON
output of bench_frame_points:

  build/bench/bench_frame_points --benchmark_out=points.json --benchmark_out_format=json
  bench/plot_frame_costs.py points.json frame_costs.png

Top: per tracked moment, the points the draws send with whole clouds and trimmed to the
points that can pass (for each group count measured), and the sprites the geometry stage
emits (log scale). Bottom: the frame's process CPU time for each. Prints the table it
plots and the sums over all moments and over the last three."""
import json
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def moments(path):
    """Per moment: for each form ("whole", or the group count of the trimmed draws) the
    points sent and the frame CPU; and the sprites emitted."""
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    table = {}
    for r in runs:
        if not r["name"].startswith("BM_FramePoints/") or r.get("error_occurred"):
            continue
        row = table.setdefault(r["seconds"], {})
        groups = int(r["groups"])
        row[groups] = (r["points_sent"], r["cpu_time"])
        row["sprites"] = r["sprites"]
    return sorted((s, row) for s, row in table.items() if 0 in row and len(row) > 2)


def label(groups):
    return "whole clouds" if groups == 0 else f"trimmed, {groups} group{'s' if groups > 1 else ''}"


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: plot_frame_costs.py POINTS.json OUT.png")
    rows = moments(sys.argv[1])
    if not rows:
        sys.exit("no BM_FramePoints results in " + sys.argv[1])
    t = [s for s, _ in rows]
    forms = sorted(k for k in rows[0][1] if k != "sprites")
    points = lambda g: [row[g][0] for _, row in rows]  # noqa: E731
    cpu = lambda g: [row[g][1] for _, row in rows]  # noqa: E731
    sprites = [row["sprites"] for _, row in rows]
    print("seconds  " + "  ".join(f"{label(g):>24}" for g in forms) + "   sprites   (points / ms)")
    for s, row in rows:
        cells = "  ".join(f"{row[g][0]:13.0f} /{row[g][1]:7.1f}  " for g in forms)
        print(f"{s:7.1f}  {cells}  {row['sprites']:8.0f}")
    whole = sum(cpu(0))
    for g in forms:
        last = sum(c for s, c in zip(t, cpu(g)) if s >= 192) or 1.0
        whole_last = sum(c for s, c in zip(t, cpu(0)) if s >= 192)
        print(f"{label(g):24}: points {sum(points(g)) / 1e6:6.2f} M, frame CPU {sum(cpu(g)):6.0f} ms "
              f"({whole / sum(cpu(g)):.2f}x), 192.5-197 s {last:5.0f} ms ({whole_last / last:.2f}x)")
    print(f"sprites {sum(sprites) / 1e6:.2f} M")

    fig, (top, bottom) = plt.subplots(2, 1, sharex=True, figsize=(9, 7))
    marks = "osD^vx"
    for i, g in enumerate(forms):
        top.plot(t, points(g), marks[i % len(marks)] + "-", label="points sent, " + label(g))
        bottom.plot(t, cpu(g), marks[i % len(marks)] + "-", label=label(g))
    top.plot(t, sprites, "k*-", label="sprites emitted")
    top.set_yscale("log")
    top.set_ylabel("per frame")
    top.legend(loc="lower left", fontsize="small")
    top.grid(True, which="both", alpha=0.3)
    bottom.set_ylabel("frame CPU (ms, all threads)")
    bottom.set_xlabel("show time (s)")
    bottom.legend(loc="upper left", fontsize="small")
    bottom.grid(True, alpha=0.3)
    fig.suptitle("Where a frame's points go (llvmpipe, 1200x675)")
    fig.tight_layout()
    fig.savefig(sys.argv[2], dpi=90)


if __name__ == "__main__":
    main()
