# One function per kind of target. Every library, program, test and test plug-in of the tree is
# made through these, so flags, visibility, version tags and test wiring stay the same everywhere.
include(GenerateExportHeader)

set(TALVOR_MODULE_VERSION "0.15.0.1")
string(TIMESTAMP TALVOR_BUILD_DATE "%d.%m.%Y" UTC)

# Flags every target of the tree gets.
function(talvor_common_flags target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wno-unused-parameter
        $<$<CONFIG:Release>:-O2>
        # __FILE__ becomes "./source/<dir>/<file>.cpp": the throw-site form of the error model.
        -fmacro-prefix-map=${CMAKE_CURRENT_SOURCE_DIR}/=./)
    if(TALVOR_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()

# Embeds "$VER: <name> <version> (<date>) <comment>" and the build-type marker into a target.
function(talvor_version_tag target comment)
    string(MAKE_C_IDENTIFIER "${target}" TAG_SYMBOL)
    set(TAG_MARKER "$VER: ")
    set(TAG_NAME "${target}")
    set(TAG_VERSION "${TALVOR_MODULE_VERSION}")
    set(TAG_DATE "${TALVOR_BUILD_DATE}")
    set(TAG_COMMENT "${comment}")
    set(BUILD_MARKER "$BUILD: ")
    if(CMAKE_BUILD_TYPE STREQUAL "Debug")
        set(BUILD_TYPE "debug")
    else()
        set(BUILD_TYPE "release")
    endif()
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_tag.cpp)
    configure_file(${CMAKE_SOURCE_DIR}/cmake/version_tag.cpp.in ${out} @ONLY)
    target_sources(${target} PRIVATE ${out})
endfunction()

# add_module_library(<name> EXPORT_BASE <MACRO_BASE> SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...]
#                    [OPTIONS ...] [COMMENT text])
# A shared library with hidden visibility; <MACRO_BASE>_EXPORT marks what it exports.
function(add_module_library name)
    cmake_parse_arguments(ARG "" "EXPORT_BASE;COMMENT" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS;OPTIONS" ${ARGN})
    add_library(${name} SHARED ${ARG_SOURCES})
    talvor_common_flags(${name})
    set_target_properties(${name} PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        POSITION_INDEPENDENT_CODE ON)
    set(export_dir ${CMAKE_CURRENT_BINARY_DIR}/export)
    generate_export_header(${name} BASE_NAME ${ARG_EXPORT_BASE}
        EXPORT_FILE_NAME ${export_dir}/${name}_export.h)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include ${export_dir}
                                        PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/source)
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    target_compile_options(${name} PRIVATE ${ARG_OPTIONS})
    talvor_version_tag(${name} "${ARG_COMMENT}")
    if(TALVOR_HEADER_CHECK)
        talvor_header_check(${name})
    endif()
endfunction()

# Compiles every public header of <target> on its own, so each one includes what it uses.
function(talvor_header_check target)
    file(GLOB_RECURSE headers RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/include
         CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/include/*.h)
    set(check_sources "")
    foreach(h ${headers})
        string(MAKE_C_IDENTIFIER "${h}" id)
        set(src ${CMAKE_CURRENT_BINARY_DIR}/header_check/${id}.cpp)
        if(NOT EXISTS ${src})
            file(WRITE ${src} "#include \"${h}\"\n")
        endif()
        list(APPEND check_sources ${src})
    endforeach()
    if(check_sources)
        add_library(${target}_header_check OBJECT ${check_sources})
        target_link_libraries(${target}_header_check PRIVATE ${target})
    endif()
endfunction()

# add_module_test(<name> SOURCES ... DEPS ... [DATA_DIR dir])
# One GoogleTest program per library; every test is registered with CTest.
function(add_module_test name)
    cmake_parse_arguments(ARG "" "DATA_DIR" "SOURCES;DEPS" ${ARGN})
    if(NOT TALVOR_BUILD_TESTS)
        return()
    endif()
    add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/testMain.cpp)
    talvor_common_flags(${name})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock Threads::Threads)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    if(ARG_DATA_DIR)
        target_compile_definitions(${name} PRIVATE TEST_DATA_DIR="${ARG_DATA_DIR}")
    endif()
    target_compile_definitions(${name} PRIVATE TEST_BINARY_DIR="$<TARGET_FILE_DIR:${name}>")
    talvor_version_tag(${name} "test")
    # Tests ask for impossible allocations on purpose: the sanitizer must return null for them
    # as malloc does, instead of aborting.
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 300
                         ENVIRONMENT "ASAN_OPTIONS=allocator_may_return_null=1")
endfunction()

# add_module_program(<name> SOURCES ... DEPS ...)
function(add_module_program name)
    cmake_parse_arguments(ARG "" "COMMENT" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    talvor_common_flags(${name})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    talvor_version_tag(${name} "${ARG_COMMENT}")
endfunction()

# add_test_plugin(<name> SOURCES ... DEPS ...): a shared library loaded only by tests.
function(add_test_plugin name)
    cmake_parse_arguments(ARG "" "COMMENT" "SOURCES;DEPS" ${ARGN})
    add_library(${name} MODULE ${ARG_SOURCES})
    talvor_common_flags(${name})
    set_target_properties(${name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testplugins)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    talvor_version_tag(${name} "${ARG_COMMENT}")
endfunction()
