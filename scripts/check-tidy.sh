#!/bin/sh
# Fails when clang-tidy finds anything in our sources (.clang-tidy says which checks); prints what it found.
# Reads the compile database of a build folder that has been built (the moc files must exist) and
# configured with the benchmarks and the manual's picture maker, so that every source is checked:
#   cmake -S . -B build-test -DVELMO_BENCH=ON -DVELMO_MANUAL_SHOTS=ON && cmake --build build-test
#   scripts/check-tidy.sh build-test [jobs]
# The checks are written for clang-tidy 19 (scripts/deps.sh clang-tidy-19 installs it).
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
build=$(cd "${1:?usage: scripts/check-tidy.sh BUILD_DIR [JOBS]}" && pwd)
jobs=${2:-2}
database="$build/compile_commands.json"
if [ ! -f "$database" ]; then
    echo "no $database: configure that folder first" >&2
    exit 2
fi
if ! command -v run-clang-tidy-19 >/dev/null; then
    echo "clang-tidy 19 is missing: scripts/deps.sh clang-tidy-19" >&2
    exit 2
fi

# A source the database does not know would be passed over in silence.
missing=$(git ls-files 'src/*.cpp' 'tests/*.cpp' 'bench/*.cpp' 'tools/*.cpp' 'fuzz/*.cpp' | while read -r file; do
    grep -qF "\"file\": \"$root/$file\"" "$database" || echo "$file"
done)
if [ -n "$missing" ]; then
    echo "not in $database (configure with -DVELMO_BENCH=ON -DVELMO_MANUAL_SHOTS=ON):" >&2
    echo "$missing" >&2
    exit 2
fi

# clang 19 reports libstdc++ 12's own use of get_temporary_buffer inside std::stable_sort as
# deprecated; the -Werror builds of both compilers still catch a deprecated call of ours.
output=$(mktemp)
trap 'rm -f "$output"' EXIT
status=0
run-clang-tidy-19 -quiet -j "$jobs" -p "$build" -extra-arg=-Wno-deprecated-declarations \
    "^$root/(src|tests|bench|tools|fuzz)/" >"$output" 2>&1 || status=$?
if grep -qE ': (warning|error): ' "$output"; then
    grep -vE '^(\[ *[0-9]+/[0-9]+\]|[0-9]+ warnings? generated\.|Suppressed [0-9]+ warnings|Use -header-filter|Running clang-tidy for|$)' "$output"
    exit 1
fi
if [ "$status" -ne 0 ]; then
    cat "$output"
    exit "$status"
fi
echo "clang-tidy: no findings"
