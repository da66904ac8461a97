#!/usr/bin/env bash
# The Windows show's sound under Wine (ACM decoding, waveOut through Wine's PulseAudio
# driver into the null sink), measured as live_sound.sh measures the Linux show: the timed
# recorder of the Linux build settles first, the Windows show then plays for
# LIVE_SOUND_SECONDS (default 20) under two busy loops, and the recording is compared with
# the decoded soundtrack against the origin the show reports (tests/win32's
# show_reporting_origin.exe, on the performance counter, which under Wine is the host's
# raw monotonic clock). Same limits and failure lines as live_sound.sh. Run by hand, with
# the services and the Wine prefix started here:
#   QUENVARRA_SOURCE_DIR=. QUENVARRA_LINUX_BUILD_DIR=build QUENVARRA_WIN_BUILD_DIR=build-win \
#     tests/e2e/sound/live_sound_wine.sh
# LIVE_SOUND_WINE_LATENCY=default leaves out the 200 ms server buffer that the Windows
# tests ask of Wine's PulseAudio driver (PULSE_LATENCY_MSEC in scripts/wine.sh), as a
# desktop's Wine runs.
set -o pipefail
: "${QUENVARRA_SOURCE_DIR:?}" "${QUENVARRA_LINUX_BUILD_DIR:?}" "${QUENVARRA_WIN_BUILD_DIR:?}"
linux_build=$QUENVARRA_LINUX_BUILD_DIR
export QUENVARRA_BUILD_DIR=$QUENVARRA_WIN_BUILD_DIR
export QUENVARRA_WIN_TESTS_DIR=${QUENVARRA_WIN_TESTS_DIR:-$QUENVARRA_WIN_BUILD_DIR/tests/win32}
show_exe=$QUENVARRA_WIN_TESTS_DIR/show_reporting_origin.exe
[ -f "$show_exe" ] || { echo "FAIL: build show_reporting_origin in $QUENVARRA_WIN_BUILD_DIR" >&2; exit 1; }
source "$QUENVARRA_SOURCE_DIR/scripts/services.sh"
services_start
"$QUENVARRA_SOURCE_DIR/scripts/wine.sh" start || { echo "FAIL: Wine did not start" >&2; services_stop; exit 1; }
source "$QUENVARRA_SOURCE_DIR/tests/win32/e2e/lib.bash"
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/sound.bash"
e2e_on_exit '"$QUENVARRA_SOURCE_DIR/scripts/wine.sh" stop; services_stop'
e2e_scratch live-sound-wine
seconds=${LIVE_SOUND_SECONDS:-20}

default_data_ready "$linux_build" >/dev/null || exit 1
cp "$linux_build"/data/{Pellimoor.mp3,bunny.tga,TEX.tga} "$WORK"/
ffmpeg -v error -i "$WORK/Pellimoor.mp3" -f f32le -ac 2 -ar 44100 "$WORK/track.f32" || exit 1
for _ in $(seq "${LIVE_SOUND_BUSY:-2}"); do
  bash -c 'while :; do :; done' &
  e2e_track $!
done

live_sound_record_start "$linux_build" || exit 1
latency=()
[ "${LIVE_SOUND_WINE_LATENCY:-}" = default ] && latency=(-u PULSE_LATENCY_MSEC)
(cd "$WORK" && exec env "${latency[@]}" wine "$show_exe") >"$WORK/origin.txt" 2>"$WORK/show.err" &
show=$!
e2e_track "$show"
wait_for_probe 60 window >/dev/null || { fail "no show window"; cat "$WORK/show.err"; exit 1; }
for _ in $(seq 40); do
  window=$(x_show_window)
  [ -n "$window" ] && break
  sleep 0.25
done
[ -n "$window" ] || { fail "no X window for the show"; exit 1; }
sleep "$seconds"
end_with_escape "$window" "$show" 60
[ "$EXIT_STATUS" = 0 ] || fail "the show ended with $EXIT_STATUS"
live_sound_judge "$linux_build" "$seconds"
finish
