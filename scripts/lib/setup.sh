# What every script does first: get the dependencies, then build. Sourced, not run.

set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/scripts/lib/packages.sh"
source "$root/scripts/lib/sdl3.sh"

setup_for_build() {
    if on_debian; then
        packages_install "${build_packages[@]}"
        sdl_provide
    else
        prerequisites_check
    fi
}

setup_for_tests() {
    setup_for_build
    if on_debian; then
        packages_install "${test_packages[@]}"
    else
        prerequisites_check gtest benchmark
    fi
}

# build PRESET [TARGET...]: configures on first use; with no target, builds everything.
build() {
    local preset=$1
    shift
    [[ -f $root/build/$preset/build.ninja ]] || cmake -S "$root" --preset "$preset" >&2
    cmake --build "$root/build/$preset" --target "${@:-all}" >&2
}

# Tests are left out of a build that was configured before their libraries were installed.
build_with_tests() {
    grep -qsx 'KERFUFFLE_TESTS:BOOL=ON' "$root/build/$1/CMakeCache.txt" ||
        cmake -S "$root" --preset "$1" -DKERFUFFLE_TESTS=ON >&2
    build "$@"
}
