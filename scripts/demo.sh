#!/usr/bin/env bash
# The first run, saying each step as it goes: installs the Debian packages that building and drawing
# need and that are missing, builds the tool and the renderer (not the tests and benchmarks) into
# build-demo/, checks the bundled examples and draws them all on one page, then says where it is.
# An example that cannot be drawn gets an error box on the page, and the script ends with status 1.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=build-demo
started=$SECONDS
say() { echo "demo: $*"; }

# Packages that only the tests, benchmarks, fuzzers and the browser test need.
not_for_drawing=" clang libclang-rt-14-dev clang-format libgtest-dev libgmock-dev libbenchmark-dev \
nlohmann-json3-dev unicode-data bzip2 chromium nodejs npm librsvg2-dev librsvg2-bin fonts-dejavu-core \
curl nghttp2-client nghttp2-server libpng-dev "
missing=()
while read -r pkg; do
    [[ -z $pkg || $pkg == \#* || $not_for_drawing == *" $pkg "* ]] && continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done <scripts/packages.txt
if ((${#missing[@]})); then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    say "installing ${#missing[@]} Debian packages: ${missing[*]}"
    say "  reading the package lists (apt-get update)"
    "${sudo_cmd[@]}" apt-get update -qq
    say "  downloading and unpacking (apt-get install)"
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" |
        grep --line-buffered -E '^(Get:|Unpacking|Setting up)' | sed -u 's/^/demo:    /' || true
    still=()
    for pkg in "${missing[@]}"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || still+=("$pkg")
    done
    if ((${#still[@]})); then
        say "could not install ${still[*]}" >&2
        exit 1
    fi
else
    say "the Debian packages it needs are installed"
fi

say "configuring in $build_dir/ (CMake, Ninja; the tool and the renderer, no tests or benchmarks)"
mkdir -p "$build_dir"
if ! cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARY_TESTS=OFF \
    -DTESSARY_BENCH=OFF >"$build_dir/configure.log" 2>&1; then
    cat "$build_dir/configure.log" >&2
    say "configuring failed; the whole output is in $build_dir/configure.log" >&2
    exit 1
fi

say "building (each line is one step of the build, [done/all])"
cmake --build "$build_dir" 2>&1 | sed -u -E \
    -e 's#^(\[[0-9]+/[0-9]+\]) Building CXX object (.*)/CMakeFiles/[^/]*\.dir/(.*)\.o$#\1 compiling \2/\3#' \
    -e 's#^(\[[0-9]+/[0-9]+\]) Building CXX object (CMakeFiles/[^/]*\.dir/)?(.*)\.o$#\1 compiling \3#' \
    -e 's#^(\[[0-9]+/[0-9]+\]) Linking CXX [a-z ]+ (.*)$#\1 linking \2#' -e 's#^#demo:   #'
tool=$build_dir/tessary-live-activity

say "checking every example (decode, encode again, hash; warnings)"
if "$tool" check examples/*.json >"$build_dir/check.json"; then
    say "  every example decodes; the report is in $build_dir/check.json"
else
    say "  some examples do not decode; the report is in $build_dir/check.json, their errors are on the page"
fi

say "drawing every example in every presentation"
status=0
page=$("$tool" demo) || status=$?
if [ -z "$page" ]; then
    say "drawing failed (status $status)" >&2
    exit "$status"
fi
say "done in $((SECONDS - started)) s"
[ "$status" -eq 0 ] || say "some examples could not be drawn: their errors are in their boxes on the page"
echo "Open file://$(realpath "$page")"
exit "$status"
