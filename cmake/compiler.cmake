# Language level, warnings and instrumentation, the same for every target.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

# Tables name only the fields that a row sets, which -Wextra would otherwise report.
add_compile_options(-Wall -Wextra -Wno-missing-field-initializers)

# GCC 12 sees overlapping copies in `"text" + std::string` where there are none (its bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL GNU AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options(-Wno-restrict)
endif()

# A fused multiply-add rounds once instead of twice, and peers would drift apart.
add_compile_options(-ffp-contract=off)

# Nothing reads errno after a math call. Saying so lets a square root be one instruction.
add_compile_options(-fno-math-errno)

if(KERFUFFLE_SANITIZE)
    set(sanitizers -fsanitize=address,undefined,float-cast-overflow)
    add_compile_options(${sanitizers} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(${sanitizers})
endif()
if(KERFUFFLE_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

find_program(CCACHE ccache)
if(CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE})
endif()
