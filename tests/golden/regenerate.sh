#!/usr/bin/env bash
# Renders the golden frames of the script's GL tests again from the current code and
# stores them as tests/golden/*.png. Look at every picture before committing it.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target gl_tests
source scripts/services.sh
services_start
trap services_stop EXIT
QUENVARRA_REGENERATE_GOLDENS=1 build/tests/gl_tests --gtest_filter='ScriptFrames.GoldenFrames'
