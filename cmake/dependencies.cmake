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

# stb is a set of headers that hold their own code. Debian ships it compiled as well; where a
# system doesn't, it is compiled here.
find_path(STB_INCLUDE_DIR stb_vorbis.h PATH_SUFFIXES stb REQUIRED)
find_library(STB_LIBRARY stb)
if(STB_LIBRARY)
    add_library(stb_decoders INTERFACE)
    target_link_libraries(stb_decoders INTERFACE ${STB_LIBRARY})
else()
    file(CONFIGURE OUTPUT stb.cpp CONTENT "#include <stb_image.h>\n#include <stb_vorbis.h>\n")
    add_library(stb_decoders STATIC ${PROJECT_BINARY_DIR}/stb.cpp)
    target_compile_definitions(stb_decoders PRIVATE STB_IMAGE_IMPLEMENTATION)
    target_compile_options(stb_decoders PRIVATE -w)
    target_include_directories(stb_decoders PRIVATE ${STB_INCLUDE_DIR})
endif()
target_include_directories(stb_decoders SYSTEM INTERFACE ${STB_INCLUDE_DIR})
