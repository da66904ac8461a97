#!/usr/bin/env bash
# Chunks rendered apart (--chunk K/N) join (--join) into the frames of one run: lossless
# chunks give the same decoded frames, frame for frame; H.264 chunks with the soundtrack
# give the right frame count, timestamps and duration and sound aligned to the clock.
# A join refuses a missing, doubled, damaged or foreign chunk and names it.
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/capture.bash"

probe() { ffprobe -v error "${@:2}" -of default=noprint_wrappers=1:nokey=1 "$1"; }
near() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= t) }'; }
frame_md5s() { ffmpeg -v error -i "$1" -map 0:v:0 -fps_mode passthrough -f framemd5 - | grep -v '^#' | awk '{ print $NF }'; }

mkdir -p "$WORK/data"
make_tone "$WORK/data/Pellimoor.mp3" 8
cd "$WORK" || exit 1

# 1. Lossless (x264 at crf 0): three chunks of frames 60-71 against one run of them.
small=(--data "$WORK/data" --size 160x90 --from 60 --to 71 --crf 0 --quiet)
for k in 1 2 3; do
  capture --mp4 "c$k.mp4" --chunk "$k/3" "${small[@]}" || fail "chunk $k/3"
done
capture --mp4 single.mp4 --no-audio "${small[@]}" || fail "single run"
for k in 1 2 3; do
  check "chunk $k is video only" [ "$(probe "c$k.mp4" -show_entries stream=codec_type | tr '\n' ' ')" = "video " ]
  check "chunk $k starts with a key frame" \
    [ "$(probe "c$k.mp4" -select_streams v:0 -show_entries packet=flags -read_intervals '%+#1' | head -1)" = "K_" ]
  check "chunk $k holds 4 frames" \
    [ "$(probe "c$k.mp4" -count_frames -select_streams v:0 -show_entries stream=nb_read_frames)" = 4 ]
done
check "chunk 2 names itself" \
  grep -q '^quenvarra-chunk 1;chunk=2/3;frames=64-67;range=60-71;size=160x90;fps=60;crf=0;data=[0-9a-f]\{16\};knobs=$' \
  <<<"$(probe c2.mp4 -show_entries format_tags=comment)"
capture --join joined.mp4 --data "$WORK/data" --quiet c3.mp4 c1.mp4 c2.mp4 || fail "join"
frame_md5s single.mp4 >single.md5
frame_md5s joined.mp4 >joined.md5
check "the single run has 12 frames" [ "$(wc -l <single.md5)" = 12 ]
check "joined lossless chunks equal the single run frame for frame" cmp -s single.md5 joined.md5
check "no temporary file is left" [ -z "$(find "$WORK" -name '*.part*')" ]

# 2. H.264 at the default quality with the sound: frames 90-149 (1.5 s to 2.5 s) in three
# chunks; the test tone starts at 2 s, so half a second into the joined video.
for k in 1 2 3; do
  capture --mp4 "h$k.mp4" --chunk "$k/3" --data "$WORK/data" --size 320x180 --from 90 --to 149 \
    --quiet || fail "H.264 chunk $k/3"
done
capture --join h.mp4 --data "$WORK/data" h2.mp4 h3.mp4 h1.mp4 2>join.err || fail "H.264 join: $(cat join.err)"
check "the join says what it made" grep -q "joined 3 chunks, frames 90 to 149 (1.000 s with sound)" join.err
frames=$(probe h.mp4 -count_frames -select_streams v:0 -show_entries stream=nb_read_frames)
check "joined H.264 has 60 frames ($frames)" [ "$frames" = 60 ]
check "joined H.264 runs at 60 fps" [ "$(probe h.mp4 -select_streams v:0 -show_entries stream=r_frame_rate)" = "60/1" ]
# Every frame at i/60 s: no gap or overlap where the chunks meet.
bad_pts=$(probe h.mp4 -select_streams v:0 -show_entries frame=pts_time | sort -g |
  awk '{ d = $1 - (NR - 1) / 60; if (d < 0) d = -d; if (d > 0.0005) n++ } END { print n + 0 }')
check "every frame's time is its index / 60 ($bad_pts off)" [ "$bad_pts" = 0 ]
vdur=$(probe h.mp4 -select_streams v:0 -show_entries stream=duration)
check "video lasts 1 s ($vdur)" near "$vdur" 1.0 0.001
check "sound starts at 0" near "$(probe h.mp4 -select_streams a:0 -show_entries stream=start_time)" 0 0.001
adur=$(probe h.mp4 -select_streams a:0 -show_entries stream=duration)
check "sound lasts 1 s ($adur)" near "$adur" 1.0 0.03
onset=$(ffmpeg -v info -i h.mp4 -vn -af silencedetect=noise=-40dB:d=0.1 -f null - 2>&1 |
  sed -n 's/.*silence_end: \([0-9.]*\).*/\1/p' | head -1)
check "the tone of 2 s is heard 0.5 s into frames 90-149 (at ${onset:-never} s)" near "${onset:-9}" 0.5 0.03

# 3. Refused joins: status 1, the culprit named, no output written.
capture --mp4 foreign.mp4 --chunk 2/3 --knobs "2:0.35(45) " "${small[@]}" || fail "foreign chunk"
ffmpeg -v error -i c2.mp4 -map 0 -c copy -frames:v 1 -map_metadata 0 cut.mp4 || fail "cut chunk"
while IFS='|' read -r chunks expected; do
  # shellcheck disable=SC2086
  err=$(capture --join refused.mp4 --no-audio $chunks 2>&1); status=$?
  if [ $status -eq 1 ] && grep -qF -- "$expected" <<<"$err" && [ ! -e refused.mp4 ]; then
    pass "join refused: $chunks"
  else
    fail "join of $chunks (status $status): $err"
  fi
done <<CASES
c1.mp4 c3.mp4|chunk 2/3 is missing
c1.mp4 c2.mp4 c2.mp4 c3.mp4|chunk 2/3 is given twice: $WORK/c2.mp4 and $WORK/c2.mp4
c1.mp4 foreign.mp4 c3.mp4|chunk $WORK/foreign.mp4 is from another capture: its knob line is '2:0.35(45) '
c1.mp4 c2.mp4 h3.mp4|chunk $WORK/h3.mp4 is from another capture: its range is 90-149
c1.mp4 single.mp4 c3.mp4|$WORK/single.mp4 is not a chunk of quenvarra-capture
c1.mp4 cut.mp4 c3.mp4|chunk $WORK/cut.mp4 holds 1 of its 4 frames
c1.mp4 none.mp4 c3.mp4|chunk $WORK/none.mp4 not found
CASES
finish
