#!/usr/bin/env bash
# live_sound.sh on PipeWire's PulseAudio service (a server of its own, started here with a
# display of its own): a short run, as the full-length run on PulseAudio covers drift.
# Run by hand, not by the suite: on this loaded two-core machine PipeWire's null sink hands
# its monitor each cycle ahead of playing it and its timing figures wander by tens of
# milliseconds, so the recorder's start stamp is uncertain by as much (one of six runs
# read -40 ms); the sound itself had no gap in those six runs.
set -o pipefail
: "${QUENVARRA_SOURCE_DIR:?}" "${QUENVARRA_BUILD_DIR:?}"
command -v pipewire-pulse >/dev/null || { echo "FAIL: pipewire-pulse is not installed" >&2; exit 1; }
source "$QUENVARRA_SOURCE_DIR/scripts/services.sh"
QUENVARRA_AUDIO_SERVER=pipewire services_start
trap services_stop EXIT
pactl info | grep -q 'on PipeWire' || { echo "FAIL: no PipeWire server" >&2; exit 1; }
LIVE_SOUND_SECONDS=${LIVE_SOUND_SECONDS:-20} bash "$QUENVARRA_SOURCE_DIR/tests/e2e/sound/live_sound.sh"
