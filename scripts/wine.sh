#!/usr/bin/env bash
# Runs the Windows build's programs under Wine, in a prefix kept inside the Windows build
# folder (made once: a cold start of a fresh prefix takes 20 to 35 s).
#   scripts/wine.sh start        makes the prefix when missing and keeps its server running
#   scripts/wine.sh stop         stops that server (and every program still in the prefix)
#   scripts/wine.sh run EXE ...  runs a Windows program in the prefix, with its exit status
# Source it to get wine_env, which exports the prefix's environment. The build folder is
# QUENVARRA_WIN_BUILD_DIR, else QUENVARRA_BUILD_DIR, else build-win next to this script.

wine_env() {
  local build=${QUENVARRA_WIN_BUILD_DIR:-${QUENVARRA_BUILD_DIR:-$(dirname "${BASH_SOURCE[0]}")/../build-win}}
  export WINEPREFIX
  WINEPREFIX=$(realpath -m "$build/wineprefix")
  export WINEARCH=win64
  # Wine's own diagnostics off; no offer to install its .NET and HTML engines.
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  # Wine's PulseAudio stream asks for small buffers; its mixing thread, starved by the
  # show's software rendering on a busy machine, then drops 5 to 30 ms pieces. A longer
  # buffer on the server keeps the sound whole (the show's own buffers are 0.7 s).
  export PULSE_LATENCY_MSEC=${PULSE_LATENCY_MSEC:-200}
}

wine_start() {
  wine_env
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1 || return 1
    # Sound through PulseAudio alone: no ALSA sequencer on our machines, so no MIDI
    # input from Wine's own drivers either.
    wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d pulse /f >/dev/null 2>&1
    wineserver -w
  fi
  # A server that stays up: each program then starts in a fraction of a second. Wine's
  # own background services start with the first program and stay as long as the server;
  # start them here with nothing to write to, or they would hold the output pipes of
  # whichever test started them.
  wineserver -p </dev/null >/dev/null 2>&1
  wine wineboot </dev/null >/dev/null 2>&1
}

wine_stop() {
  wine_env
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  return 0
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  case ${1:-} in
    start) wine_start ;;
    stop) wine_stop ;;
    run)
      shift
      wine_env
      exec wine "$@"
      ;;
    *)
      echo "usage: $0 start|stop|run EXE [ARGS...]" >&2
      exit 2
      ;;
  esac
fi
