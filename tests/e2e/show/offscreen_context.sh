#!/usr/bin/env bash
# The show's context opened through the offscreen driver, at sizes other than the
# window's, with no display at all: the way tools render frames nobody watches.
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/show_process.bash"
for size in "1920 1080" "640 360"; do
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 120 "$BUILD/tests/offscreen_context" $size ||
    fail "offscreen context at $size"
done
finish
