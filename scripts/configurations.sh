#!/usr/bin/env bash
# Builds the project in the usual CMake configurations with Debian's compilers, warnings as errors,
# each into build-configs/COMPILER-TYPE/. With RUN_TESTS=1 each build's tests are run too.
# Usage: scripts/configurations.sh [COMPILER-TYPE ...]   (default: every pair of
#        gcc|clang and Debug|Release|RelWithDebInfo|MinSizeRel; e.g. gcc-Release clang-Debug)
# Extra CMake arguments for every build may be given in CMAKE_EXTRA.
set -euo pipefail
cd "$(dirname "$0")/.."

configurations=("$@")
if ((${#configurations[@]} == 0)); then
    for compiler in gcc clang; do
        for type in Debug Release RelWithDebInfo MinSizeRel; do
            configurations+=("$compiler-$type")
        done
    done
fi

for configuration in "${configurations[@]}"; do
    compiler=${configuration%%-*}
    type=${configuration#*-}
    case $compiler in
        gcc) cxx=g++ ;;
        clang) cxx=clang++ ;;
        *) echo "configurations: unknown compiler \"$compiler\" in $configuration (gcc or clang)" >&2; exit 2 ;;
    esac
    case $type in
        Debug | Release | RelWithDebInfo | MinSizeRel) ;;
        *) echo "configurations: unknown build type \"$type\" in $configuration" \
                "(Debug, Release, RelWithDebInfo or MinSizeRel)" >&2; exit 2 ;;
    esac
    dir=build-configs/$configuration
    echo "configurations: $configuration in $dir"
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DCMAKE_CXX_COMPILER="$cxx" \
        -DTESSARY_WERROR=ON ${CMAKE_EXTRA:-} >/dev/null
    cmake --build "$dir"
    if [ "${RUN_TESTS:-0}" = 1 ]; then
        ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
    fi
done
