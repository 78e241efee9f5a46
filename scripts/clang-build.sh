#!/usr/bin/env bash
# The clang build that scripts/sanitize.sh and scripts/fuzz.sh share, in build-sanitize/: Debug, with
# AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's coverage, the tests and the fuzz targets.
# A second call only builds what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=build-sanitize BUILD_TYPE=Debug \
    CMAKE_EXTRA="-DCMAKE_CXX_COMPILER=clang++ -DTESSARY_SANITIZE=ON -DTESSARY_FUZZ=ON -DTESSARY_BENCH=OFF" scripts/setup.sh
