#!/usr/bin/python3
"""Plots where a frame's points go and what the frame costs over the show, from the JSON
output of bench_frame_points:

  build/bench/bench_frame_points --benchmark_out=points.json --benchmark_out_format=json
  bench/plot_frame_costs.py points.json frame_costs.png

Top: per tracked moment, the points the draws send with whole clouds and trimmed to the
points that can pass, and the sprites the geometry stage emits (log scale). Bottom: the
frame's process CPU time with whole clouds and trimmed. Prints the table it plots."""
import json
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def moments(path):
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    table = {}
    for r in runs:
        if not r["name"].startswith("BM_FramePoints/") or r.get("error_occurred"):
            continue
        row = table.setdefault(r["seconds"], {})
        kind = "trimmed" if r["trimmed"] else "whole"
        row[kind + "_points"] = r["points_sent"]
        row[kind + "_ms"] = r["cpu_time"]
        row["sprites"] = r["sprites"]
    return sorted((s, row) for s, row in table.items() if "whole_ms" in row and "trimmed_ms" in row)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: plot_frame_costs.py POINTS.json OUT.png")
    rows = moments(sys.argv[1])
    if not rows:
        sys.exit("no BM_FramePoints results in " + sys.argv[1])
    t = [s for s, _ in rows]
    col = lambda key: [row[key] for _, row in rows]  # noqa: E731
    print("seconds  whole_points  trimmed_points  sprites  whole_ms  trimmed_ms  ratio")
    for s, row in rows:
        print(f"{s:7.1f}  {row['whole_points']:12.0f}  {row['trimmed_points']:14.0f}  "
              f"{row['sprites']:7.0f}  {row['whole_ms']:8.1f}  {row['trimmed_ms']:10.1f}  "
              f"{row['whole_ms'] / row['trimmed_ms']:5.2f}")
    whole, trimmed = sum(col("whole_ms")), sum(col("trimmed_ms"))
    print(f"summed: whole {whole:.0f} ms, trimmed {trimmed:.0f} ms, ratio {whole / trimmed:.2f}; "
          f"points {sum(col('whole_points')) / 1e6:.2f} M -> {sum(col('trimmed_points')) / 1e6:.2f} M, "
          f"sprites {sum(col('sprites')) / 1e6:.2f} M")

    fig, (top, bottom) = plt.subplots(2, 1, sharex=True, figsize=(9, 7))
    top.plot(t, col("whole_points"), "o-", label="points sent, whole clouds")
    top.plot(t, col("trimmed_points"), "s-", label="points sent, trimmed (can pass)")
    top.plot(t, col("sprites"), "^-", label="sprites emitted")
    top.set_yscale("log")
    top.set_ylabel("per frame")
    top.legend(loc="lower left", fontsize="small")
    top.grid(True, which="both", alpha=0.3)
    bottom.plot(t, col("whole_ms"), "o-", label="whole clouds")
    bottom.plot(t, col("trimmed_ms"), "s-", label="trimmed")
    bottom.set_ylabel("frame CPU (ms, all threads)")
    bottom.set_xlabel("show time (s)")
    bottom.legend(loc="upper left", fontsize="small")
    bottom.grid(True, alpha=0.3)
    fig.suptitle("Where a frame's points go (llvmpipe, 1200x675)")
    fig.tight_layout()
    fig.savefig(sys.argv[2], dpi=90)


if __name__ == "__main__":
    main()
