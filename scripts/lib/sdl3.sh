# Provides SDL3: the system's where there is one, else a private static build. Sourced, not run.

# CMakeLists.txt looks in the same place.
sdl_cache=${XDG_CACHE_HOME:-$HOME/.cache}/kerfuffle
sdl_prefix=$sdl_cache/sdl3

sdl_available() {
    [[ -f $sdl_prefix/.complete ]] || pkg-config --atleast-version=3.2 sdl3
}

debian_mirror() {
    apt-get indextargets --format '$(REPO_URI)' 'Label: Debian' 'Component: main' | sed -n 1p
}

# Debian 12 has no SDL3, so this takes Debian 13's source package. The lists and the cache are
# private to the folder $1: the system's own apt set-up stays as it is.
sdl_source_fetch() {
    local work=$1 mirror
    mirror=$(debian_mirror)
    if [[ -z $mirror ]]; then
        as_root apt-get update -qq
        mirror=$(debian_mirror)
    fi
    mkdir -p "$work"/{lists/partial,cache,sources.list.d}
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror trixie main" \
        >"$work/sources.list"
    local options=(
        -qq -o APT::Sandbox::User="$(id -un)"
        -o Dir::Etc::SourceList="$work/sources.list" -o Dir::Etc::SourceParts="$work/sources.list.d"
        -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache"
    )
    apt-get "${options[@]}" update
    (cd "$work" && apt-get "${options[@]}" source libsdl3 >fetch.log)
}

sdl_build() {
    local work=$sdl_cache/sdl3-build
    packages_install "${sdl_build_packages[@]}"
    say "Building SDL3 into $sdl_prefix (once, about a minute)"
    rm -rf "$work" "$sdl_prefix"
    sdl_source_fetch "$work"
    cmake -S "$work"/libsdl3-*/ -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$sdl_prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
        -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST_LIBRARY=OFF -DSDL_VULKAN=OFF -DSDL_GPU=OFF \
        -DSDL_RENDER_GPU=OFF -DSDL_CAMERA=OFF >"$work/configure.log"
    cmake --build "$work/build" --target install >"$work/build.log"
    # SDL's tray code has two global variables named like GLib's functions. Linked statically they
    # would take the functions' place, and the first network request would crash.
    objcopy --localize-symbol=g_object_ref --localize-symbol=g_object_ref_sink \
        "$sdl_prefix"/lib*/libSDL3.a
    touch "$sdl_prefix/.complete"
    rm -rf "$work"
}

sdl_provide() {
    if sdl_available; then
        return 0
    elif grep -qsx 'VERSION_ID="12"' /etc/os-release; then
        sdl_build
    else
        packages_install libsdl3-dev
    fi
}
