#!/usr/bin/env bash
# The tests again, built with clang (the other compiler than scripts/test.sh's), AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=build-sanitize BUILD_TYPE=Debug \
    CMAKE_EXTRA="-DCMAKE_CXX_COMPILER=clang++ -DTESSARY_SANITIZE=ON -DTESSARY_BENCH=OFF" scripts/setup.sh
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)"
