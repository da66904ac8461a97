# The base of every e2e script: the build and source folders, a scratch folder, processes
# to stop at the end, and failures counted with a readable line each. Source it first;
# finish ends the script with the right status. It brings scripts/data.sh
# (default_data_ready) too.
#   WORK          scratch folder, removed at exit (e2e_scratch NAME makes it)
#   e2e_track PID a background process to stop at exit (killed, then reaped)
#   e2e_on_exit CMD  one more clean-up step, run before the processes are stopped
#   fail / pass / check DESCRIPTION COMMAND... / finish
set -u
BUILD=${QUENVARRA_BUILD_DIR:?QUENVARRA_BUILD_DIR must point at the build folder}
SOURCE=${QUENVARRA_SOURCE_DIR:?QUENVARRA_SOURCE_DIR must point at the source folder}
source "$SOURCE/scripts/data.sh"

E2E_FAILED=0
E2E_PIDS=()
E2E_EXIT_STEPS=()
WORK=""

fail() {
  echo "FAIL: $*" >&2
  E2E_FAILED=$((E2E_FAILED + 1))
}
pass() { echo "ok: $*"; }
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
# Ends the script: status 1 when any check failed.
finish() {
  if [ "$E2E_FAILED" -ne 0 ]; then
    echo "$(basename "$0" .sh): $E2E_FAILED check(s) failed" >&2
    exit 1
  fi
  echo "$(basename "$0" .sh): all passed"
  exit 0
}

# Makes the scratch folder WORK, named after the test.
e2e_scratch() {
  WORK=$(mktemp -d "/tmp/quenvarra-$1.XXXXXX")
}
e2e_track() { E2E_PIDS+=("$1"); }
e2e_on_exit() { E2E_EXIT_STEPS+=("$1"); }

e2e_cleanup() {
  local step pid
  for step in "${E2E_EXIT_STEPS[@]}"; do eval "$step"; done
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null; done
  [ -n "$WORK" ] && rm -rf "$WORK"
  return 0
}
trap e2e_cleanup EXIT
