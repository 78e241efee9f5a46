#!/usr/bin/env bash
# Set-up, build, and the main job over the bundled examples.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh >/dev/null
exec build/tessary-live-activity check examples/*.json
