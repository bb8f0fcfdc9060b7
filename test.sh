#!/usr/bin/env bash
# Configures, builds and runs every test three times: a plain optimised build,
# one under AddressSanitizer and UndefinedBehaviorSanitizer, and one that
# takes the portable plain code paths instead of the x86-64 fast paths.
# The build folders are build, build-asan and build-plain, or with
# SKYLAG_BUILD_DIR=name: name, name-asan and name-plain.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc 2>/dev/null || echo 2)
dir=${SKYLAG_BUILD_DIR:-build}

run() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run "$dir" -DSKYLAG_BENCH=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
  run "$dir-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKYLAG_SANITIZE=ON
run "$dir-plain" -DSKYLAG_PLAIN_PATHS=ON
