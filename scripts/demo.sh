#!/usr/bin/env bash
# Set-up, build, a check of the bundled examples, and their gallery page.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh >/dev/null
build/tessary-live-activity check examples/*.json
page=$(build/tessary-live-activity demo)
echo "demo: every example in every presentation, timers ticking: open file://$(realpath "$page")"
