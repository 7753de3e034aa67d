#!/bin/sh
# Installs what the build needs, builds everything with the sanitizers and runs every test.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMO_SANITIZE=ON
cmake --build build-test
cd build-test
exec ctest --output-on-failure --timeout 300 -j "$(nproc)"
