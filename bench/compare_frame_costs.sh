#!/usr/bin/env bash
# Compares what a frame costs in two builds of the show, measured in one run so that both
# see the same machine: a base commit (default bc22850, the state with whole draws skipped
# only) and the working tree (HEAD with its changes).
#
#   bench/compare_frame_costs.sh [BASE_COMMIT] [WORK_DIR]
#
# Each build lives in WORK_DIR (default build-compare/): the base's sources from
# `git archive`, the working tree's from its own folder. The base gets this tree's frame
# benchmark sources (bench/script_frame_gl.cpp, show_moments.*, show_snapshot.*), so both
# measure the same moments the same way. Measured, base and new taken in turns:
#   frame CPU   the process's CPU time for the frame at each of the twenty tracked
#               moments (bench_script_frame_gl, BM_TrackedMoment), summed over all twenty
#               and over the last three (192.5, 195, 197 s); ROUNDS rounds (default 2),
#               the median sum of each build;
#   live fps    frames presented per second in the show's own window over the whole show
#               (bench_show_live, 198 s a build);
#   capture     frames per second of quenvarra-capture writing PNGs at 1920x1080, the
#               whole show at 2 frames a second of show time (397 frames).
# Prints each figure and the ratios new / base (for times base / new: above 1 is faster).
# Takes about 12 minutes on an idle two-core machine once both builds exist (the first
# build of each adds a few minutes, less with ccache). Needs Xvfb and the packages of
# ./test (scripts/services.sh starts the display and the sound server).
set -euo pipefail
cd "$(dirname "$0")/.."
base=${1:-bc22850}
work=${2:-$PWD/build-compare}
rounds=${ROUNDS:-2}
jobs=${JOBS:-2}
mkdir -p "$work"
work=$(cd "$work" && pwd)
launchers=()
command -v ccache >/dev/null &&
  launchers=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
targets=(bench_script_frame_gl bench_show_live quenvarra-capture)

# The base's sources with this tree's frame benchmark sources laid over them.
rm -rf "$work/base-src"
mkdir -p "$work/base-src"
git archive "$base" | tar -x -C "$work/base-src"
cp bench/script_frame_gl.cpp bench/show_moments.cpp bench/show_moments.h \
  bench/show_snapshot.cpp bench/show_snapshot.h "$work/base-src/bench/"

build() {  # source dir, build dir
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launchers[@]}" >/dev/null
  cmake --build "$2" -j"$jobs" --target "${targets[@]}" >/dev/null ||
    { echo "building in $2 failed" >&2; exit 1; }
}
echo "building $base in $work/base and the working tree in $work/new"
build "$work/base-src" "$work/base"
build "$PWD" "$work/new"
# The show's data (music and pictures) from the working tree's generator, the same for both.
cmake --build "$work/new" -j"$jobs" --target data >/dev/null
rm -rf "$work/base/data"
cp -r "$work/new/data" "$work/base/data"

source scripts/services.sh
services_start
trap services_stop EXIT
results="$work/results"
rm -rf "$results"
mkdir -p "$results"

# Frame CPU at the twenty moments: ms summed over all and over the last three.
frame_sums() {  # benchmark JSON
  python3 - "$1" <<'EOF'
import json, sys
runs = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("run_type") != "aggregate"]
print(f'{sum(b["cpu_time"] for b in runs):.1f} {sum(b["cpu_time"] for b in runs if b["seconds"] >= 192):.1f}')
EOF
}
for round in $(seq 1 "$rounds"); do
  for which in base new; do
    "$work/$which/bench/bench_script_frame_gl" --benchmark_filter='BM_TrackedMoment/' \
      --benchmark_format=json >"$results/frames_${which}_$round.json" 2>/dev/null
    echo "frame CPU round $round $which: $(frame_sums "$results/frames_${which}_$round.json") ms (all 20, last 3)"
  done
done

for which in base new; do
  QUENVARRA_DATA_DIR="$work/$which/data" "$work/$which/bench/bench_show_live" \
    --benchmark_format=json >"$results/live_$which.json" 2>/dev/null
done

for which in base new; do
  rm -rf "$results/png_$which"
  mkdir -p "$results/png_$which"
  start=$(date +%s.%N)
  (unset DISPLAY && "$work/$which/quenvarra-capture" --png "$results/png_$which" \
    --data "$work/$which/data" --size 1920x1080 --fps 2 >/dev/null 2>&1)
  end=$(date +%s.%N)
  frames=$(find "$results/png_$which" -name 'frame_*.png' | wc -l)
  echo "$frames $start $end" >"$results/capture_$which.txt"
  rm -rf "$results/png_$which"
done

python3 - "$results" "$rounds" "$base" <<'EOF'
import json, statistics, sys
results, rounds, base = sys.argv[1], int(sys.argv[2]), sys.argv[3]
def sums(which):
    all_, last = [], []
    for r in range(1, rounds + 1):
        runs = [b for b in json.load(open(f"{results}/frames_{which}_{r}.json"))["benchmarks"]
                if b.get("run_type") != "aggregate"]
        all_.append(sum(b["cpu_time"] for b in runs))
        last.append(sum(b["cpu_time"] for b in runs if b["seconds"] >= 192))
    return statistics.median(all_), statistics.median(last)
def live(which):
    return json.load(open(f"{results}/live_{which}.json"))["benchmarks"][0]["fps"]
def capture(which):
    frames, start, end = open(f"{results}/capture_{which}.txt").read().split()
    return int(frames) / (float(end) - float(start))
b_all, b_last = sums("base")
n_all, n_last = sums("new")
rows = [
    ("frame CPU, 20 moments (ms)", b_all, n_all, b_all / n_all),
    ("frame CPU, 192.5-197 s (ms)", b_last, n_last, b_last / n_last),
    ("live frames per second", live("base"), live("new"), live("new") / live("base")),
    ("capture 1920x1080 PNG fps", capture("base"), capture("new"), capture("new") / capture("base")),
]
print(f"\n{'':30} {base:>10} {'new':>10} {'ratio':>7}")
for name, b, n, r in rows:
    print(f"{name:30} {b:10.2f} {n:10.2f} {r:6.2f}x")
EOF
