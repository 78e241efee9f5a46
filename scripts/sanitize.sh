#!/usr/bin/env bash
# The tests again, built with clang (the other compiler than scripts/test.sh's), AddressSanitizer and
# UndefinedBehaviorSanitizer. The same build holds the libFuzzer targets (scripts/fuzz.sh runs them), so
# the harness is compiled with clang once for both.
#
# The browser tests and the package's install test are left out here: they check what the page and the
# package look like, which scripts/test.sh already checks, and under the sanitizers they only draw the
# same pages several times slower. The commands they drive run under the sanitizers in the other tests.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/clang-build.sh
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)" -E '_browser$|^package_install$'
