#!/usr/bin/env bash
# The live seek as an author meets it: quenvarra-tune plays the show at the default size
# (1200x675) with its soundtrack on the test services (Xvfb, PulseAudio null sink), is
# given seeks of every kind, and prints each one's time from the key's handling to picture
# and sound resumed, as the tune reports it ("seek to frame N: T ms"), then the median and
# the worst. Snapshots are taken as the show plays, so the seeks back start from one (up
# to 299 frames simulated) and the seeks forward into unplayed show simulate up to 5 s.
# Takes about 90 s. Run from the source folder, on an idle machine for the goal's figure:
#   tools/tune/measure_seek.sh [BUILD_DIR]
set -u
build=${1:-build}
cd "$(dirname "$0")/../.." || exit 1
[ -x "$build/quenvarra-tune" ] || { echo "no $build/quenvarra-tune (cmake --build $build --target quenvarra-tune)" >&2; exit 1; }
[ -s "$build/data/Pellimoor.mp3" ] || cmake --build "$build" --target data >/dev/null || exit 1
source scripts/services.sh
services_start
out=$(mktemp)
trap 'kill "$tune" 2>/dev/null; wait "$tune" 2>/dev/null; services_stop; rm -f "$out"' EXIT
(cd "$build/data" && exec ../quenvarra-tune --from 20 --no-readout) >"$out" 2>/dev/null &
tune=$!
window=""
for _ in $(seq 600); do
  window=$(xdotool search --name '^Quenvarra!$' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no tune window" >&2; exit 1; }
key() { xdotool windowfocus --sync "$window" 2>/dev/null; xdotool key "$1"; sleep 6; }
sleep 12  # played from 20 s on: snapshots at 25 and 30 s
for k in Left Left Right Right Next Prior Left Right Home Next Next Prior; do key "$k"; done
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key Escape
wait "$tune"
grep '^seek to frame' "$out"
grep '^seek to frame' "$out" | sed 's/.*: \([0-9]*\) ms.*/\1/' | sort -n |
  awk '{ v[NR] = $1 } END { if (NR) printf "%d seeks: median %d ms, worst %d ms (goal: 500 ms)\n", NR, v[int((NR + 1) / 2)], v[NR] }'
