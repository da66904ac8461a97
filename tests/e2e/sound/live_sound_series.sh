#!/usr/bin/env bash
# live_sound_series.sh [RUNS]: RUNS (default 10) consecutive short live-sound runs
# (live_sound.sh with LIVE_SOUND_SECONDS, default 20) under two busy loops, on a sound server
# of their own: PulseAudio, or PipeWire with its PulseAudio service when
# QUENVARRA_AUDIO_SERVER=pipewire. Prints one line per run (start offset, drift, gaps, the
# show's own output account, the load) and a summary line; status 1 when any run failed.
# Each run's whole output is kept in the folder named at the end. A run of 20 s takes about
# 30 s in all, so ten take about five minutes.
#   LIVE_SOUND_BUSY=N              N busy loops instead of two
#   QUENVARRA_AUDIO_SERVER_LOG=verbose  PulseAudio's own log kept next to the runs' output
# QUENVARRA_SOURCE_DIR and QUENVARRA_BUILD_DIR default to this checkout and its build/.
set -o pipefail
here=$(cd "$(dirname "$0")" && pwd)
export QUENVARRA_SOURCE_DIR=${QUENVARRA_SOURCE_DIR:-$(cd "$here/../../.." && pwd)}
export QUENVARRA_BUILD_DIR=${QUENVARRA_BUILD_DIR:-$QUENVARRA_SOURCE_DIR/build}
runs=${1:-10}
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "usage: live_sound_series.sh [RUNS]" >&2; exit 2; }
export LIVE_SOUND_SECONDS=${LIVE_SOUND_SECONDS:-20} LIVE_SOUND_BUSY=${LIVE_SOUND_BUSY:-2}
# The show's output reports its underflows and shortfalls on stderr (live_sound.sh shows it).
export QUENVARRA_AUDIO_REPORT=1
server=${QUENVARRA_AUDIO_SERVER:-pulseaudio}
for program in tests/show_reporting_origin tests/sink_recorder tests/live_sound_measure; do
  [ -x "$QUENVARRA_BUILD_DIR/$program" ] ||
    { echo "live_sound_series: build $program first (in $QUENVARRA_BUILD_DIR)" >&2; exit 2; }
done

source "$QUENVARRA_SOURCE_DIR/scripts/services.sh"
QUENVARRA_AUDIO_SERVER=$server services_start
logs=$(mktemp -d /tmp/quenvarra-live-sound-series.XXXXXX)
trap '[ -f "$QUENVARRA_SERVICES_DIR/pulse.log" ] && cp "$QUENVARRA_SERVICES_DIR/pulse.log" "$logs/"; services_stop' EXIT
if [ "$server" = pipewire ]; then
  pactl info | grep -q 'on PipeWire' || { echo "live_sound_series: no PipeWire server" >&2; exit 1; }
fi

value() { awk -v k="$1" '$1 == k { v = $2 } END { print v }' "$2"; }
began=$(date +%s)
passed=0 gapped=0 underflowed=0
starts=() drifts=()
for run in $(seq "$runs"); do
  out=$logs/run-$run.txt
  load=$(cut -d' ' -f1 /proc/loadavg)
  run_began=$(date +%s)
  if bash "$QUENVARRA_SOURCE_DIR/tests/e2e/sound/live_sound.sh" >"$out" 2>&1; then
    verdict=pass passed=$((passed + 1))
  else
    verdict=FAIL
  fi
  start=$(value offset_ms_1 "$out") drift=$(value drift_ms "$out")
  gaps=$(value dropouts "$out") gap_ms=$(value dropout_ms "$out")
  where=$(value dropouts_at_ms "$out")
  account=$(sed -n 's/^audio: //p' "$out" | tail -1)
  underflows=$(sed -n 's/^audio: underflows \([0-9]*\).*/\1/p' "$out" | tail -1)
  [ "${gaps:-0}" != 0 ] && gapped=$((gapped + 1))
  [ "${underflows:-0}" != 0 ] && underflowed=$((underflowed + 1))
  [ -n "$start" ] && starts+=("$start")
  [ -n "$drift" ] && drifts+=("$drift")
  printf 'run %d %s: start %s ms, drift %s ms, gaps %s (%s ms%s), load %s, %d s\n' "$run" \
    "$verdict" "${start:-?}" "${drift:-?}" "${gaps:-?}" "${gap_ms:-?}" "${where:+ at $where}" \
    "$load" $(($(date +%s) - run_began))
  echo "  output: ${account:-no account from the show}"
  [ "$verdict" = pass ] || sed -n 's/^FAIL: /  failed: /p' "$out"
done

range() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { if (NR) printf "%s..%s", lo, hi; else printf "none" }'; }
printf 'summary: %s, %d runs of %d s under %d busy loops: %d passed; start %s ms, drift %s ms; gaps in %d runs, underflows in %d runs; %d s in all; output in %s\n' \
  "$server" "$runs" "$LIVE_SOUND_SECONDS" "$LIVE_SOUND_BUSY" "$passed" "$(range "${starts[@]}")" \
  "$(range "${drifts[@]}")" "$gapped" "$underflowed" $(($(date +%s) - began)) "$logs"
[ "$passed" = "$runs" ]
