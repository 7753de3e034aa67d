#!/bin/sh
# Makes the operating manual's pictures (manual/images/*.png) again from the program's real
# windows: builds the picture program into the test build (same flags as the tests, so the
# compile cache serves it) and runs it on Qt's offscreen platform, which paints the windows
# with the same fonts and style as a desktop does, without a display.
# Usage: scripts/manual-shots.sh [build folder [--gtest_filter=ManualShots.Name]]
# (default folder: build-test). Commit the changed pictures; the build installs them with the
# manual.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build-test}
[ $# -gt 0 ] && shift

scripts/deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMO_SANITIZE=ON -DVELMO_MANUAL_SHOTS=ON
cmake --build "$build" --target manual_shots
ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen "$build/bin/manual_shots" "$@"
