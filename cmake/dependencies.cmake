# The outside libraries, each as an imported target.

find_package(Threads REQUIRED)
find_package(simdjson REQUIRED CONFIG)
find_package(OpenSSL REQUIRED)

find_package(PkgConfig REQUIRED)
pkg_check_modules(glib REQUIRED IMPORTED_TARGET glib-2.0)
pkg_check_modules(soup REQUIRED IMPORTED_TARGET libsoup-3.0)
pkg_check_modules(nice REQUIRED IMPORTED_TARGET nice)
pkg_check_modules(usrsctp REQUIRED IMPORTED_TARGET usrsctp)

if(NOT KERFUFFLE_GAME)
    return()
endif()

# Where scripts/lib/sdl3.sh puts SDL3 on a system that has none.
if("$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(private_sdl $ENV{HOME}/.cache/kerfuffle/sdl3)
else()
    set(private_sdl $ENV{XDG_CACHE_HOME}/kerfuffle/sdl3)
endif()
find_package(SDL3 3.2 REQUIRED CONFIG PATHS ${private_sdl})

pkg_check_modules(stb REQUIRED IMPORTED_TARGET stb)
