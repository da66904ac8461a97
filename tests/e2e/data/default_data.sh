#!/usr/bin/env bash
# The default data written by make_data: the same bytes on every run; a soundtrack that an
# independent decoder (ffmpeg) reads as 44.1 kHz stereo of at least 198 s, never silent for
# long, below full scale, at a sensible loudness, with its drum on the show's beat and its
# accents where the script has them; pictures that ImageMagick reads at the right size,
# upright, with the intended transparency.
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/e2e.bash"
set -eo pipefail
build=$BUILD
make_data=$build/tools/data/make_data
measure=$build/tests/soundtrack_measure
e2e_scratch data
work=$WORK
# check_value NAME VALUE OP LIMIT: a numeric comparison with a readable failure.
check_value() {
  if awk -v v="$2" -v l="$4" -v op="$3" 'BEGIN {
      ok = (op == ">=") ? v >= l : (op == "<=") ? v <= l : (op == ">") ? v > l : (op == "<") ? v < l : v == l
      exit !(ok && v != "") }'; then
    echo "ok   $1 = $2 ($3 $4)"
  else
    fail "$1 = $2, expected $3 $4"
  fi
}

mkdir "$work/a" "$work/b"
start=$(date +%s.%N)
"$make_data" "$work/a"
end=$(date +%s.%N)
echo "generation took $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }') s (wall clock)"
"$make_data" "$work/b" >/dev/null
for f in Pellimoor.mp3 bunny.tga TEX.tga; do
  [ -s "$work/a/$f" ] || fail "$f was not written"
  cmp -s "$work/a/$f" "$work/b/$f" || fail "$f differs between two runs"
done
cd "$work/a"

# ---- soundtrack ----
read -r codec rate channels duration <<<"$(ffprobe -v error -select_streams a:0 \
  -show_entries stream=codec_name,sample_rate,channels:format=duration -of default=nw=1:nk=1 \
  Pellimoor.mp3 | tr '\n' ' ')"
[ "$codec" = mp3 ] || fail "codec is $codec"
[ "$rate" = 44100 ] || fail "sample rate is $rate"
[ "$channels" = 2 ] || fail "channels: $channels"
check_value ffprobe_duration "$duration" ">=" 198

# A second decoder (sox, through libmad) reads it as well.
sox_stat=$(sox Pellimoor.mp3 -n stat 2>&1)
check_value sox_length "$(awk -F: '/^Length/ { print $2 + 0 }' <<<"$sox_stat")" ">=" 198
check_value sox_max_amplitude "$(awk -F: '/^Maximum amplitude/ { print $2 + 0 }' <<<"$sox_stat")" "<" 0.95
check_value sox_min_amplitude "$(awk -F: '/^Minimum amplitude/ { print $2 + 0 }' <<<"$sox_stat")" ">" -0.95

ffmpeg -v error -i Pellimoor.mp3 -f f32le -ac 2 -ar 44100 decoded.f32
# The beat of the swell: 6.5 s + n / 0.7195 s, up to 120 s.
"$measure" decoded.f32 --beats 6.5 1.3898540653 120 >figures.txt
cat figures.txt
fig() { awk -v k="$1" '$1 == k { print $2 }' figures.txt; }
check_value decoded_duration "$(fig duration)" ">=" 198
check_value peak_dbfs "$(fig peak_dbfs)" "<" -0.5
check_value rms_dbfs "$(fig rms_dbfs)" ">=" -22
check_value rms_dbfs "$(fig rms_dbfs)" "<=" -13
check_value longest_quiet_seconds "$(fig longest_quiet_seconds)" "<=" 2
beats=$(fig beats)
check_value beats "$beats" "==" 82
check_value beats_aligned "$(fig beats_aligned)" ">=" "$((beats * 9 / 10))"
check_value beat_offset_max_ms "$(fig beat_offset_max_ms)" "<=" 30
# Control: the same measure on a grid a quarter beat late finds (almost) nothing, so the
# alignment above is not an artefact of the measure.
shifted=$("$measure" decoded.f32 --beats 6.5 1.3898540653 120 --shift 0.35 | awk '$1 == "beats_aligned" { print $2 }')
check_value shifted_grid_aligned "$shifted" "<=" "$((beats / 5))"
# Accents: the high band jumps at the tremor bursts, the section changes and the blow-up.
for a in 10 21.5 32.6 77.2 111.5 61 80 111 191; do check_value "accent_$a" "$(fig "accent_$a")" ">=" 3; done
# ... while at calm moments of the music the same measure finds no jump.
for a in 27 45.3 90 140 170; do check_value "calm_$a" "$(fig "accent_$a")" "<" 2; done
# The build as the camera closes in, and the blow-up, are louder than the calm before.
check_value build_rise "$(awk -v a="$(fig rms_186.5_189.5)" -v b="$(fig rms_150_155)" 'BEGIN { print a - b }')" ">=" 4
check_value blow_up_rise "$(awk -v a="$(fig rms_191_198)" -v b="$(fig rms_120_150)" 'BEGIN { print a - b }')" ">=" 4
# The music ends with the picture: near silence in the show's last second, nothing new
# from 197.5 s on (no window of 50 ms louder than the one before), silence after 198 s.
check_value ending_rms_197_198 "$(fig rms_197_198)" "<=" -30
check_value ending_late_rise_db "$(fig late_rise_db)" "<=" 3
check_value after_show_end_rms "$(fig rms_198_end)" "<" -60
# The show's own decoder reads the whole piece and puts the beats on the same samples:
# the start is not delayed by the encoder's padding.
if "$build/tests/soundtrack_through_decoder" Pellimoor.mp3 decoded_by_show.f32 >decoded_by_show.txt 2>decoded_by_show.log; then
  "$measure" decoded_by_show.f32 --beats 6.5 1.3898540653 120 >decoded_by_show_figures.txt
  show_fig() { awk -v k="$1" '$1 == k { print $2 }' decoded_by_show_figures.txt; }
  check_value show_decoder_duration "$(show_fig duration)" ">=" 198
  check_value show_decoder_beats_aligned "$(show_fig beats_aligned)" ">=" "$((beats * 9 / 10))"
  check_value show_decoder_beat_offset_max_ms "$(show_fig beat_offset_max_ms)" "<=" 30
else
  cat decoded_by_show.log >&2
  fail "the show's decoder could not play Pellimoor.mp3"
fi
# Integrated loudness (EBU R 128) by ffmpeg's own meter.
lufs=$(ffmpeg -hide_banner -nostats -i Pellimoor.mp3 -af ebur128 -f null - 2>&1 |
  awk '/Integrated loudness/ { getline; print $2 }')
check_value integrated_lufs "$lufs" ">=" -20
check_value integrated_lufs "$lufs" "<=" -14

# ---- pictures ----
# Header: uncompressed true colour (type 2), no id field, no colour map, 32 bits, 8 alpha
# bits, origin bit clear (bottom row first); then exactly the pixels.
header_of() { od -An -tu1 -N18 "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }
[ "$(header_of bunny.tga)" = "0 0 2 0 0 0 0 0 0 0 0 0 0 2 0 2 32 8" ] || fail "bunny.tga header: $(header_of bunny.tga)"
[ "$(header_of TEX.tga)" = "0 0 2 0 0 0 0 0 0 0 0 0 0 4 0 4 32 8" ] || fail "TEX.tga header: $(header_of TEX.tga)"
[ "$(stat -c %s bunny.tga)" = $((18 + 512 * 512 * 4)) ] || fail "bunny.tga size $(stat -c %s bunny.tga)"
[ "$(stat -c %s TEX.tga)" = $((18 + 1024 * 1024 * 4)) ] || fail "TEX.tga size $(stat -c %s TEX.tga)"
[ "$(identify -format '%w %h %[channels]' bunny.tga)" = "512 512 srgba" ] ||
  fail "bunny.tga reads as $(identify -format '%w %h %[channels]' bunny.tga)"
[ "$(identify -format '%w %h %[channels]' TEX.tga)" = "1024 1024 srgba" ] ||
  fail "TEX.tga reads as $(identify -format '%w %h %[channels]' TEX.tga)"

# Alpha at points of the upright picture (-auto-orient applies the stored row order;
# x from the left, y from the top).
alpha_at() { convert "$1" -auto-orient -format "%[fx:p{$2,$3}.a]" info:; }
for corner in "0 0" "511 0" "0 511" "511 511"; do
  check_value "bunny_corner_alpha($corner)" "$(alpha_at bunny.tga $corner)" "==" 0
done
check_value bunny_centre_alpha "$(alpha_at bunny.tga 256 256)" ">=" 0.99
# Upright: the space above the bunny's back (upper left) is empty, the haunch below it
# (lower left) is solid. Upside down, both would be the other way round.
check_value bunny_upper_left_alpha "$(alpha_at bunny.tga 128 128)" "<=" 0.01
check_value bunny_lower_left_alpha "$(alpha_at bunny.tga 128 384)" ">=" 0.99

# TEX.tga, upright: the bottom 0.35 holds the two strips, t = 0 to 0.175 (rows 845 to 1023
# from the top) the title, t = 0.175 to 0.35 (rows 666 to 844) the credits; above, nothing.
alpha_stat() { convert TEX.tga -auto-orient -crop "$1" +repage -alpha extract -format "%[fx:$2]" info:; }
check_value tex_above_strips_max_alpha "$(alpha_stat 1024x665+0+0 maxima)" "==" 0
check_value tex_title_max_alpha "$(alpha_stat 1024x178+0+846 maxima)" ">=" 0.99
check_value tex_credits_max_alpha "$(alpha_stat 1024x178+0+667 maxima)" ">=" 0.99
# The texts read upright and unmirrored: each strip's letters (alpha above one half,
# trimmed) match ImageMagick's own rendering of the same words, stretched to the same box,
# much better than that rendering turned upside down or mirrored.
# Normalised root-mean-square difference of two pictures (compare exits 1 when they differ).
rmse() { { compare -metric RMSE "$1" "$2" null: 2>&1 || true; } | sed 's/.*(\(.*\))/\1/'; }
orientation_check() {  # NAME CROP FONT SIZE TEXT
  convert TEX.tga -auto-orient -crop "$2" +repage -alpha extract -threshold 50% -trim +repage "$1.png"
  local box
  box=$(identify -format '%wx%h' "$1.png")
  convert -background black -fill white -font "$3" -pointsize "$4" -gravity center label:"$5" \
    -threshold 50% -trim +repage -resize "$box!" "$1-reference.png"
  local upright flipped mirrored
  upright=$(rmse "$1.png" "$1-reference.png")
  convert "$1-reference.png" -flip "$1-flipped.png"
  convert "$1-reference.png" -flop "$1-mirrored.png"
  flipped=$(rmse "$1.png" "$1-flipped.png")
  mirrored=$(rmse "$1.png" "$1-mirrored.png")
  echo "$1: difference upright $upright, upside down $flipped, mirrored $mirrored"
  check_value "$1_upright_vs_upside_down" "$(awk -v a="$upright" -v b="$flipped" 'BEGIN { print a / b }')" "<" 0.8
  check_value "$1_upright_vs_mirrored" "$(awk -v a="$upright" -v b="$mirrored" 'BEGIN { print a / b }')" "<" 0.8
}
fonts=/usr/share/fonts/truetype/dejavu
orientation_check title 1024x178+0+846 "$fonts/DejaVuSans-Bold.ttf" 132 "Quenvarra"
orientation_check credits 1024x178+0+667 "$fonts/DejaVuSans.ttf" 40 \
  "$(printf 'code & sound: the Quenvarra team\npictures drawn by our own code\nthank you for watching')"

finish
