# The Debian packages that each job needs, and how they are installed. Sourced, not run.

# The server needs only these; every other job needs them too.
server_packages=(
    g++ cmake ninja-build pkg-config libsimdjson-dev
    libsoup-3.0-dev glib-networking ca-certificates libnice-dev libssl-dev libusrsctp-dev
)

game_packages=(libgl-dev libgl1-mesa-dri libstb-dev)

# iproute2 and util-linux: tests that put addresses on the loopback of a network namespace; nftables:
# tests that filter what reaches a client there.
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev libegl1 xvfb xauth xdotool openssl iproute2 util-linux nftables
)

check_packages=(clang clang-format clang-tidy libclang-rt-dev)

# Only for scripts/make-resources.
asset_packages=(python3-pil python3-numpy vorbis-tools)

# Only where SDL3 has to be built from source.
sdl_build_packages=(
    dpkg-dev debian-archive-keyring
    libx11-dev libxext-dev libxcursor-dev libxi-dev libxfixes-dev libxrandr-dev libxss-dev
    libwayland-dev wayland-protocols libxkbcommon-dev libdecor-0-dev libegl-dev
    libasound2-dev libpulse-dev libpipewire-0.3-dev libudev-dev libdbus-1-dev
)

say() { printf '==> %s\n' "$*" >&2; }

on_debian() { grep -qsx 'ID=debian' /etc/os-release; }

as_root() {
    if ((EUID == 0)); then "$@"; else sudo "$@"; fi
}

# Installs those of the named packages that are missing. Asks for sudo only if there are any.
packages_install() {
    on_debian || return 0
    local installed package missing=()
    installed=$(dpkg-query -W -f '${db:Status-Status} ${Package}\n' "$@" 2>/dev/null || true)
    for package in "$@"; do
        grep -qxF "installed $package" <<<"$installed" || missing+=("$package")
    done
    ((${#missing[@]} > 0)) || return 0

    say "Installing ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

library_present() {
    if [[ $1 == stb ]]; then # only headers, of which pkg-config may know nothing
        [[ -f /usr/include/stb/stb_vorbis.h || -f /usr/include/stb_vorbis.h ]] && return 0
    fi
    pkg-config --exists "$1" 2>/dev/null
}

# Away from Debian nothing is installed: this names what the user has to get. The arguments are
# the libraries that are needed beyond the server's, by their pkg-config names.
prerequisites_check() {
    local tool library missing=()
    for tool in c++ cmake ninja pkg-config; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    for library in simdjson libsoup-3.0 nice openssl usrsctp "$@"; do
        library_present "$library" || missing+=("$library")
    done
    ((${#missing[@]} > 0)) || return 0

    say "Install these with your package manager (libraries with their headers), then try again:"
    printf '      %s\n' "${missing[@]}" >&2
    return 1
}
