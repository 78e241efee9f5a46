#!/usr/bin/env bash
# The Debian package as a user gets it: made by CPack, unpacked into a scratch root with dpkg-deb, and
# run from there, far from the build tree, so that the executable must find its renderer module and
# examples where the package put them.
# Usage: package_test.sh CPACK BUILD_DIR VERSION
set -euo pipefail
cpack=$1
build_dir=$2
version=$3
command -v dpkg-deb >/dev/null || { echo "package_test: dpkg-deb is missing"; exit 77; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package_test: $*" >&2; exit 1; }

"$cpack" --config "$build_dir/CPackConfig.cmake" -B "$scratch/package" -D CPACK_DEBIAN_COMPRESSION_TYPE=none \
    >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log"; fail "cpack failed"; }
deb=$(echo "$scratch"/package/*.deb)
[ -f "$deb" ] || fail "no .deb in $scratch/package"

depends=$(dpkg-deb -f "$deb" Depends)
for package in fonts-inter libc6 libharfbuzz0b; do
    [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] ||
        fail "Depends lacks $package: $depends"
done

root=$scratch/root
dpkg-deb -x "$deb" "$root"
executable=$root/usr/bin/tessary-live-activity
[ -x "$executable" ] || fail "no usr/bin/tessary-live-activity in the package"
docs=$root/usr/share/doc/tessary-live-activity
[ -f "$docs/README.md" ] || fail "no README.md in usr/share/doc/tessary-live-activity"
example=$docs/examples/clock-timer-running.json
[ -f "$example" ] || fail "no examples in usr/share/doc/tessary-live-activity/examples"

# Run from a folder with nothing in it, so that nothing is found by accident in the current folder.
cd "$scratch"
[ "$("$executable" --version)" = "$version" ] || fail "--version does not print $version"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
check=$("$executable" check --seed 1 "$example") || fail "check failed: $check"
[[ $check == *'"ok":true'* ]] || fail "check did not pass the example: $check"
svg=$("$executable" render "$example" --format svg --presentation lockScreen --at +1m) ||
    fail "render --format svg failed"
[[ $svg == '<svg'* && $svg == *'</svg>'* ]] || fail "render --format svg wrote no SVG document"
"$executable" render "$example" --format png --presentation minimal -o "$scratch/minimal.png" ||
    fail "render --format png failed"
[ "$(head -c 4 "$scratch/minimal.png" | tail -c 3)" = PNG ] || fail "render --format png wrote no PNG"
page=$("$executable" demo -o "$scratch/gallery") || fail "demo from the installed examples failed"
[ -s "$page" ] || fail "demo wrote no page"
echo "package_test: $(basename "$deb") installs and runs"
