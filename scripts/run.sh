#!/bin/sh
# Installs what the build needs, builds the program and starts it on the local account sets.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMO_TESTS=OFF
cmake --build build
exec build/bin/VelmoERP "$@"
