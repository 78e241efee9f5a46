#!/usr/bin/env bash
# Rewrites the golden files from what the code builds now. Read `git diff` before committing them.
# Every test binary that keeps golden files rewrites them when TESSARY_UPDATE_GOLDEN=1.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
cmake --build "$build_dir" --target tests_extension --parallel "${JOBS:-$(nproc)}"
TESSARY_UPDATE_GOLDEN=1 "$build_dir/tests/tests_extension" --gtest_filter='GoldenDumps.*'
git status --short -- tests/extension/golden
if cmake --build "$build_dir" --target tests_render --parallel "${JOBS:-$(nproc)}"; then
    TESSARY_UPDATE_GOLDEN=1 "$build_dir/tests/tests_render" --gtest_filter='GoldenSvgs.*'
    git status --short -- tests/render/svg/golden
fi
echo "update-goldens: now read the diff: git diff -- tests/extension/golden tests/render/svg/golden"
