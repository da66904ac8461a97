#!/usr/bin/env bash
# The Windows show draws the Linux frames of the same clock, pixel for pixel, in its
# window and where nobody looks:
# 1. The real show (window, WGL context, shaders, main loop) runs under Wine's virtual
#    desktop at 1920x1080 on a scripted clock held at chosen frames; each frame is grabbed
#    from the display.
# 2. The offscreen path (window_init_offscreen, a pbuffer) draws the same frames.
# Both are held against the Linux capture tool's frames (offscreen, 1920x1080). The
# moments: the swarm and the field clouds (25 s); the bunny picture early in its swing
# (113.4 s), a narrow card that samples the smaller mipmap levels, which
# gluBuild2DMipmaps makes (Wine's own glu32 on Windows, libGLU on Linux); the title
# pictures (192.5 s). The Linux build folder comes from QUENVARRA_LINUX_BUILD_DIR (./test
# sets it).
source "$QUENVARRA_SOURCE_DIR/tests/win32/e2e/lib.bash"
: "${DISPLAY:?}"
e2e_scratch win-frames
work=$WORK
linux=${QUENVARRA_LINUX_BUILD_DIR:-}
capture=$linux/quenvarra-capture
[ -x "$capture" ] || { fail "no Linux capture tool (QUENVARRA_LINUX_BUILD_DIR=${linux:-unset})"; finish; }
default_data_ready "$linux" >/dev/null || { fail "no default data"; finish; }

frames=(1500 6804 11550)
width=1920
height=1080
size=${width}x$height
desktop=quenvarra-frames-$$

# Pixels that differ between two pictures of the frame's size (ImageMagick's count, which
# it prints in exponent notation from a million on).
pixels_differing() {
  compare -metric AE "$1" -size "$size" "$2" null: 2>&1 | awk '{ printf "%d", $1 }'
}
# The largest difference of one channel between two pictures, 0 to 255.
largest_difference() {
  compare -metric PAE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\))/\1/' | awk '{ printf "%.0f", $1 * 255 }'
}
# Holds the Windows frames of one path (folder, file suffix) against the Linux frames.
compare_frames() {
  local path=$1 dir=$2 suffix=$3 frame windows linux_frame differing
  for frame in "${frames[@]}"; do
    windows=$(printf '%s/frame_%06d.%s' "$dir" "$frame" "$suffix")
    linux_frame=$(printf '%s/linux/frame_%06d.png' "$work" "$frame")
    [ -s "$windows" ] || { fail "$path: no frame $frame"; continue; }
    differing=$(pixels_differing "$windows" "$linux_frame")
    if [ "$differing" = 0 ]; then
      pass "$path: frame $frame equals the Linux frame"
    else
      fail "$path: frame $frame: $differing pixels differ from the Linux frame, by up to $(largest_difference "$windows" "$linux_frame") in a channel"
    fi
  done
}

# Linux: the capture's frames, drawn without any display, while Wine starts up.
(
  for frame in "${frames[@]}"; do
    (unset DISPLAY && exec "$capture" --png "$work/linux" --data "$linux/data" --size "$size" \
      --from "$frame" --to "$frame" --quiet) || echo "Linux capture of frame $frame failed" >&2
  done
) &
linux_capture=$!
e2e_track "$linux_capture"

# 1. In the window: the show in a virtual desktop the size of the frame, held at each
# frame in turn until its screenshot is taken.
mkdir "$work/show" "$work/window" "$work/offscreen"
cp "$linux/data/bunny.tga" "$linux/data/TEX.tga" "$work/show/"
start_windows_program "$work/show" "$work/stderr" \
  wine explorer "/desktop=$desktop,$size" "$QUENVARRA_WIN_TESTS_DIR/show_held_at_frames.exe" "${frames[@]}"
x_desktop=""
for frame in "${frames[@]}"; do
  line=""
  for _ in $(seq 480); do
    line=$(tr -d '\r' <"$work/stderr" | grep "^presented $frame ")
    [ -n "$line" ] && break
    sleep 0.25
  done
  [ -n "$line" ] || { fail "frame $frame was not presented within 120 s: $(cat "$work/stderr")"; break; }
  area=${line##* }
  check "frame $frame fills the virtual desktop ($area)" [ "$area" = "$size+0+0" ]
  [ -n "$x_desktop" ] || x_desktop=$(xdotool search --name "^$desktop - Wine desktop\$" | head -1)
  import -window "$x_desktop" -crop "$area" +repage "$work/window/frame_$(printf %06d "$frame").png" ||
    fail "no screenshot of frame $frame"
  touch "$work/show/release_$frame"
done
for _ in $(seq 120); do
  tr -d '\r' <"$work/stderr" | grep -q '^ended after' && break
  sleep 0.25
done
ended=$(tr -d '\r' <"$work/stderr" | grep '^ended after')
check "the show ended by itself after one frame past the end ($ended)" \
  [ "$ended" = "ended after $((${#frames[@]} + 1)) frames" ]

# 2. Offscreen, at the frame's size.
(cd "$work/show" && wine "$QUENVARRA_WIN_TESTS_DIR/offscreen_frames.exe" ../offscreen "$width" "$height" \
  "${frames[@]}") 2>"$work/offscreen.err" || fail "offscreen_frames: $(grep -v '^ALSA lib ' "$work/offscreen.err")"

wait "$linux_capture"
for frame in "${frames[@]}"; do
  # Two black frames would agree too: the frame must show the show.
  lit=$(pixels_differing "$(printf '%s/linux/frame_%06d.png' "$work" "$frame")" "xc:black")
  check "Linux frame $frame shows the show ($lit pixels lit)" [ "$lit" -gt 20000 ]
done
compare_frames "in the window" "$work/window" png
compare_frames "offscreen" "$work/offscreen" ppm
finish
