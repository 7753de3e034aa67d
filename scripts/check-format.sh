#!/bin/sh
# Fails when a C++ file of ours is not formatted as .clang-format says; prints what differs.
# With --fix, formats them in place instead.
set -eu
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--fix" ]; then
    git ls-files -z '*.h' '*.cpp' | xargs -0 clang-format -i
    exit 0
fi
git ls-files -z '*.h' '*.cpp' | xargs -0 clang-format --dry-run --Werror
