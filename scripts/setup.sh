#!/usr/bin/env bash
# Installs the Debian packages that are missing, then configures and builds into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t wanted < <(grep -v '^#' scripts/packages.txt | grep -v '^$')
# Node and npm run the browser and push client tests; Debian's packages only where no Node is installed already.
if ! command -v node >/dev/null; then
    wanted+=(nodejs npm)
elif ! command -v npm >/dev/null; then
    wanted+=(npm)
fi
missing=()
for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The browser test's own npm packages (tests/browser/package-lock.json); without them it is left out.
if [ ! -d tests/browser/node_modules ] && command -v npm >/dev/null; then
    npm ci --prefix tests/browser --no-audit --no-fund --loglevel=error >/dev/null || {
        rm -rf tests/browser/node_modules
        echo "setup: npm ci in tests/browser failed; the browser test is left out" >&2
    }
fi

# The push client tests' npm packages (tests/push_clients/package-lock.json); without them those tests
# are skipped.
if [ ! -d tests/push_clients/node_modules ] && command -v npm >/dev/null; then
    npm ci --prefix tests/push_clients --no-audit --no-fund --loglevel=error >/dev/null || {
        rm -rf tests/push_clients/node_modules
        echo "setup: npm ci in tests/push_clients failed; the push client tests are skipped" >&2
    }
fi

build_dir=${BUILD_DIR:-build}
# Warnings are errors in the project's own builds; a plain CMake build leaves them warnings.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" -DTESSARY_WERROR=ON ${CMAKE_EXTRA:-}
cmake --build "$build_dir"
