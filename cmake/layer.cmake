# kerfuffle_layer(NAME [DETERMINISTIC] [USES layer...] [PUBLIC library...] [PRIVATE library...])
#
# Makes the library kerfuffle_NAME from the folder src/NAME. Each layer exports an include
# directory that holds nothing but a link to its own folder, so an #include of a layer that is not
# named under USES does not compile.
function(kerfuffle_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "DETERMINISTIC" "" "USES;PUBLIC;PRIVATE")
    set(target kerfuffle_${name})
    set(folder ${PROJECT_SOURCE_DIR}/src/${name})

    set(include_dir ${PROJECT_BINARY_DIR}/layers/${name})
    file(MAKE_DIRECTORY ${include_dir})
    file(CREATE_LINK ${folder} ${include_dir}/${name} SYMBOLIC)

    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    list(REMOVE_ITEM sources ${folder}/main.cpp)
    if(NOT sources)
        file(CONFIGURE OUTPUT ${include_dir}/empty.cpp CONTENT "")
        set(sources ${include_dir}/empty.cpp)
    endif()
    add_library(${target} STATIC ${sources})

    list(TRANSFORM arg_USES PREPEND kerfuffle_)
    target_include_directories(${target} PUBLIC ${include_dir})
    target_link_libraries(${target} PUBLIC ${arg_USES} ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
    if(arg_DETERMINISTIC)
        target_compile_options(${target} PRIVATE -Wdouble-promotion)
    endif()
endfunction()
