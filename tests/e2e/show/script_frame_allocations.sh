#!/usr/bin/env bash
# No heap allocation in the frame path after start-up (300 frames without GL, 300 with).
set -euo pipefail
exec "$QUENVARRA_BUILD_DIR/tests/script_frame_allocations"
