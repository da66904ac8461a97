# Shared by the capture e2e scripts, on top of the e2e library (fail, pass, check, finish,
# the scratch folder WORK and the clean-up at exit): the capture tool and small helpers for
# its outputs. Source it; it sets CAPTURE and WORK.
source "$(dirname "${BASH_SOURCE[0]}")/e2e.bash"
set -o pipefail
e2e_scratch capture-e2e
CAPTURE=$BUILD/quenvarra-capture
[ -x "$CAPTURE" ] || { echo "missing $CAPTURE"; exit 1; }
# Runs the capture with no display at all, as on a server.
capture() { (unset DISPLAY WAYLAND_DISPLAY; exec "$CAPTURE" "$@"); }
# Number of pixels that differ between two pictures (ImageMagick).
pixels_differing() { compare -metric AE "$1" "$2" null: 2>&1 >/dev/null | cut -d' ' -f1; }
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
  default_data_ready "$BUILD" >/dev/null || { echo "cannot make the default data" >&2; return 1; }
  echo "$BUILD/data"
}
# Waits up to 300 s for a shell test to hold, so a signal lands once work is under way.
wait_until() {
  for _ in $(seq 3000); do eval "$1" && return 0; sleep 0.1; done
  return 1
}
