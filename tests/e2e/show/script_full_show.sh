#!/usr/bin/env bash
# The real show under Xvfb with the real soundtrack ends by itself after 198 s, exit 0.
set -uo pipefail
source "$QUENVARRA_SOURCE_DIR/scripts/data.sh"
data_dir="$QUENVARRA_BUILD_DIR/data"
default_data_ready "$QUENVARRA_BUILD_DIR" >/dev/null || exit 1
cd "$data_dir"
start=$(date +%s)
timeout 300 "$QUENVARRA_BUILD_DIR/quenvarra"
status=$?
elapsed=$(( $(date +%s) - start ))
echo "quenvarra exited with $status after $elapsed s"
[ "$status" -eq 0 ] || exit 1
# The show ends on the sample clock just after 198 s: not earlier, and not much later
# (start-up and the last frame on llvmpipe take a few seconds).
[ "$elapsed" -ge 198 ] && [ "$elapsed" -le 240 ]
