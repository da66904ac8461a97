#!/usr/bin/env bash
# The Windows show's frames as its window shows them equal the Linux frames of the same
# clock: the real show (window, WGL context, shaders, main loop) runs under Wine's
# virtual desktop at 1920x1080 on a scripted clock held at chosen frames; each frame is
# grabbed from the display and held against the Linux capture tool's frame of that
# clock position (offscreen, 1920x1080). The moments: the swarm and the field clouds
# (25 s), the bunny picture (114.85 s), the title picture (192.5 s); the pictures are
# made with gluBuild2DMipmaps, Wine's own glu32 on Windows and libGLU on Linux.
# The Linux build folder comes from QUENVARRA_LINUX_BUILD_DIR (./test sets it).
source "$QUENVARRA_SOURCE_DIR/tests/win32/e2e/lib.bash"
: "${DISPLAY:?}"
e2e_scratch win-screenshot
work=$WORK
linux=${QUENVARRA_LINUX_BUILD_DIR:-}
capture=$linux/quenvarra-capture
[ -x "$capture" ] || { fail "no Linux capture tool (QUENVARRA_LINUX_BUILD_DIR=${linux:-unset})"; finish; }
for f in bunny.tga TEX.tga; do
  [ -s "$linux/data/$f" ] || cmake --build "$linux" --target data >/dev/null || { fail "no default data"; finish; }
done

# Pixels that differ between two pictures of the frame's size (ImageMagick's count, which
# it prints in exponent notation from a million on).
pixels_differing() {
  compare -metric AE "$1" -size "$size" "$2" null: 2>&1 | awk '{ printf "%d", $1 }'
}

frames=(1500 6891 11550)
size=1920x1080
desktop=quenvarra-shot-$$

# Linux: the capture's frames, drawn without any display.
for frame in "${frames[@]}"; do
  (unset DISPLAY && exec "$capture" --png "$work/linux" --data "$linux/data" --size "$size" \
    --from "$frame" --to "$frame" --quiet) || fail "Linux capture of frame $frame"
done

# Windows: the show in a virtual desktop the size of the frame, held at each frame in turn.
mkdir "$work/show" "$work/windows"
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
  shot=$work/windows/frame_$frame.png
  import -window "$x_desktop" -crop "$area" +repage "$shot" || fail "no screenshot of frame $frame"
  touch "$work/show/release_$frame"

  linux_frame=$(printf '%s/linux/frame_%06d.png' "$work" "$frame")
  # Two black frames would agree too: the frame must show the show.
  lit=$(pixels_differing "$linux_frame" "xc:black")
  check "frame $frame shows the show ($lit pixels lit)" [ "$lit" -gt 20000 ]
  differing=$(pixels_differing "$shot" "$linux_frame")
  largest=$(compare -metric PAE "$shot" "$linux_frame" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
  echo "frame $frame: $differing pixels differ, largest channel difference $(awk -v p="$largest" 'BEGIN { printf "%.0f", p * 255 }')"
  check "frame $frame under Wine equals the Linux frame" [ "$differing" = 0 ]
done

for _ in $(seq 120); do
  tr -d '\r' <"$work/stderr" | grep -q '^ended after' && break
  sleep 0.25
done
ended=$(tr -d '\r' <"$work/stderr" | grep '^ended after')
check "the show ended by itself after one frame past the end ($ended)" [ "$ended" = "ended after $((${#frames[@]} + 1)) frames" ]
finish
