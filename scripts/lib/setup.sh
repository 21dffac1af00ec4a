# What every script does first: get the dependencies, then build. Sourced, not run.

set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/scripts/lib/packages.sh"
source "$root/scripts/lib/sdl3.sh"

game_libraries=('sdl3 >= 3.2' gl stb)

setup_for_server() {
    if on_debian; then
        packages_install "${server_packages[@]}"
    else
        prerequisites_check
    fi
}

setup_for_build() {
    if on_debian; then
        packages_install "${server_packages[@]}" "${game_packages[@]}"
        sdl_provide
    else
        prerequisites_check "${game_libraries[@]}"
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
    if on_debian; then
        setup_for_build
        packages_install "${test_packages[@]}"
    else
        prerequisites_check "${game_libraries[@]}" gtest gmock benchmark
    fi
}

# configured PRESET OPTION: whether that build is ready to run, with that CMake option on.
configured() {
    local folder=$root/build/$1
    [[ -f $folder/build.ninja ]] && grep -qs "^$2:BOOL=ON$" "$folder/CMakeCache.txt"
}

# build PRESET [TARGET...]: configures on first use; with no target, builds everything.
build() {
    local preset=$1
    shift
    configured "$preset" KERFUFFLE_GAME || cmake -S "$root" --preset "$preset" >&2
    cmake --build "$root/build/$preset" --target "${@:-all}" >&2
}

# Tests are left out of a build that was configured before their libraries were installed.
build_with_tests() {
    configured "$1" KERFUFFLE_TESTS || cmake -S "$root" --preset "$1" -DKERFUFFLE_TESTS=ON >&2
    build "$@"
}

# The game is left out until something asks for it, so a machine that only serves needs no SDL.
build_server() {
    [[ -f $root/build/release/build.ninja ]] ||
        cmake -S "$root" --preset release -DKERFUFFLE_GAME=OFF -DKERFUFFLE_TESTS=OFF >&2
    cmake --build "$root/build/release" --target kerfuffle-server >&2
}
