# Shared by the capture e2e scripts: paths, a scratch folder, and small checks that
# print what went wrong. Source it; it sets CAPTURE, WORK and counts failures in FAILED.
set -uo pipefail
BUILD=${QUENVARRA_BUILD_DIR:?QUENVARRA_BUILD_DIR must point at the build folder}
SOURCE=${QUENVARRA_SOURCE_DIR:?QUENVARRA_SOURCE_DIR must point at the source folder}
CAPTURE=$BUILD/quenvarra-capture
WORK=$(mktemp -d /tmp/quenvarra-capture-e2e.XXXXXX)
FAILED=0
trap 'rm -rf "$WORK"' EXIT
[ -x "$CAPTURE" ] || { echo "missing $CAPTURE"; exit 1; }

fail() { echo "FAIL: $*"; FAILED=$((FAILED + 1)); }
pass() { echo "ok: $*"; }
check() {  # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
# Runs the capture with no display at all, as on a server.
capture() { (unset DISPLAY WAYLAND_DISPLAY; exec "$CAPTURE" "$@"); }
# Number of pixels that differ between two pictures (ImageMagick).
pixels_differing() { compare -metric AE "$1" "$2" null: 2>&1 >/dev/null | cut -d' ' -f1; }
finish() {
  if [ "$FAILED" -ne 0 ]; then echo "$FAILED check(s) failed"; exit 1; fi
  echo "all checks passed"; exit 0
}
# A soundtrack of our own for tests that must not depend on the default data: silent for
# the first 2 s, then a loud tone, so a test can tell which part of it a video took.
make_tone() {  # make_tone FILE SECONDS
  ffmpeg -v error -y -f lavfi \
    -i "aevalsrc='if(gte(t,2),0.5*sin(2*PI*330*t),0)':s=44100:d=$2" -ac 2 "$1"
}
# Loudest sample of a file's sound in dB (ffmpeg volumedetect); -91 for silence.
max_volume() {
  ffmpeg -v info -i "$1" -vn -af volumedetect -f null - 2>&1 | sed -n 's/.*max_volume: \(.*\) dB.*/\1/p'
}
# The show's default data folder, made by the build's data target when it is missing.
show_data() {
  cmake --build "$BUILD" --target data >/dev/null || { echo "cannot make the default data" >&2; return 1; }
  echo "$BUILD/data"
}
# Waits up to 300 s for a shell test to hold, so a signal lands once work is under way.
wait_until() {
  for _ in $(seq 3000); do eval "$1" && return 0; sleep 0.1; done
  return 1
}
