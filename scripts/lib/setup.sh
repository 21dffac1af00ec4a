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

# The transport is tested against another WebRTC implementation, which runs under Node.js.
interop_peer_provide() {
    local folder=$root/tests/interop
    [[ $folder/node_modules/.package-lock.json -nt $folder/package-lock.json ]] && return 0
    command -v node >/dev/null || packages_install nodejs
    command -v npm >/dev/null || packages_install npm
    if ! command -v npm >/dev/null; then
        say "Without Node.js and npm the interoperability tests are skipped"
        return 0
    fi
    say "Installing the peer for the interoperability tests"
    (cd "$folder" && npm ci --ignore-scripts --no-audit --no-fund >&2)
}

setup_for_tests() {
    setup_for_build
    if on_debian; then
        packages_install "${test_packages[@]}"
    else
        prerequisites_check gtest gmock benchmark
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
