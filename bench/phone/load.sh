#!/usr/bin/env bash
# The phone under load beside nghttpd, by hand (not part of ctest; a run takes a few minutes):
#   bench/phone/load.sh [--executable build/tessary-live-activity] [--runs 3] [--requests 100000]
#                       [--activities 10000] [--server-cores 4,5] [--client-cores 6,7]
# Needs node, h2load (nghttp2-client), nghttpd (nghttp2-server) and taskset. The servers (the phone,
# nghttpd) and h2load are pinned to two cores each; the driver, which also times pushes to the change
# feed, to a core of its own (PROBE_CORES, default 3). The figures and how to read them are in
# docs/phone.md ("Load").
set -euo pipefail
cd "$(dirname "$0")/../.."
for tool in node h2load nghttpd taskset; do
    command -v "$tool" >/dev/null || {
        echo "load.sh: $tool is missing (scripts/setup.sh installs nghttp2-client and nghttp2-server)" >&2
        exit 1
    }
done
exec taskset -c "${PROBE_CORES:-3}" node bench/phone/load.mjs "$@"
