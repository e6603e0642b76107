# One function per kind of target. Every library, program, test and test plug-in of the tree is
# made through these, so flags, visibility, version tags and test wiring stay the same everywhere.
include(GenerateExportHeader)

set(TALVOR_MODULE_VERSION "0.15.0.1")
# The build date in the form the tags have always carried ("Feb  3 2011"), independent of the
# locale; SOURCE_DATE_EPOCH makes it reproducible.
string(TIMESTAMP _talvor_month "%m" UTC)
string(TIMESTAMP _talvor_day "%d" UTC)
string(TIMESTAMP _talvor_year "%Y" UTC)
string(REGEX REPLACE "^0" "" _talvor_month "${_talvor_month}")
math(EXPR _talvor_month "${_talvor_month} - 1")
set(_talvor_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET _talvor_months ${_talvor_month} _talvor_month)
string(REGEX REPLACE "^0" " " _talvor_day "${_talvor_day}")
set(TALVOR_BUILD_DATE "${_talvor_month} ${_talvor_day} ${_talvor_year}")

# Flags every target of the tree gets.
function(talvor_common_flags target)
    # A compiler cache with a base directory hands the compiler the source path relative to the
    # build folder, so that form is mapped too.
    file(RELATIVE_PATH _talvor_relative_source "${CMAKE_CURRENT_BINARY_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wno-unused-parameter
        $<$<CONFIG:Release>:-O2>
        # __FILE__ becomes "./source/<dir>/<file>.cpp": the throw-site form of the error model.
        -fmacro-prefix-map=${CMAKE_CURRENT_SOURCE_DIR}/=./
        -fmacro-prefix-map=${_talvor_relative_source}/=./)
    if(TALVOR_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()

# talvor_version_tag(<target> <comment> [TAG_NAME name] [VERSION a.b.c.d] [DATE date]
#                    [BUILD_FLAGS type [flag...]])
# Embeds the version tag "$VER: <name> <version> (<date>) <comment>" and the build-type marker
# "$BUILD: <type>[ <flag>...]" into a target; the module-information code reads both back from
# the file. The name defaults to the target's name without a trailing "_<digits>" (tarkel_0015
# is tagged "tarkel"), the version to the modules' version and the date to the build date. The type is "debug" or "release" (default: from the build type); the flags
# are any of "prerelease", "patched", "private" and "special".
function(talvor_version_tag target comment)
    cmake_parse_arguments(ARG "" "TAG_NAME;VERSION;DATE" "BUILD_FLAGS" ${ARGN})
    if(ARG_TAG_NAME)
        set(TAG_NAME "${ARG_TAG_NAME}")
    else()
        string(REGEX REPLACE "_[0-9]+$" "" TAG_NAME "${target}")
    endif()
    set(flags ${ARG_BUILD_FLAGS})
    if(NOT flags)
        string(TOLOWER "${CMAKE_BUILD_TYPE}" build_type)
        if(build_type STREQUAL "debug")
            set(flags debug)
        else()
            set(flags release)
        endif()
    endif()
    list(GET flags 0 type)
    if(NOT type MATCHES "^(debug|release)$")
        message(FATAL_ERROR "${target}: the build type must be debug or release, not '${type}'")
    endif()
    foreach(flag ${flags})
        if(NOT flag MATCHES "^(debug|release|prerelease|patched|private|special)$")
            message(FATAL_ERROR "${target}: unknown build flag '${flag}'")
        endif()
    endforeach()
    string(JOIN " " BUILD_FLAGS ${flags})
    set(TAG_VERSION "${TALVOR_MODULE_VERSION}")
    if(ARG_VERSION)
        set(TAG_VERSION "${ARG_VERSION}")
    endif()
    set(TAG_DATE "${TALVOR_BUILD_DATE}")
    if(ARG_DATE)
        set(TAG_DATE "${ARG_DATE}")
    endif()
    set(TAG_COMMENT "${comment}")
    foreach(var TAG_NAME TAG_COMMENT)
        string(REPLACE "\\" "\\\\" ${var} "${${var}}")
        string(REPLACE "\"" "\\\"" ${var} "${${var}}")
    endforeach()
    # Targets with the same tag share one generated file, so two links of the same code differ
    # in nothing but what the linker itself varies.
    string(SHA1 hash "${TAG_NAME}|${TAG_VERSION}|${TAG_DATE}|${TAG_COMMENT}|${BUILD_FLAGS}")
    string(SUBSTRING "${hash}" 0 12 hash)
    string(MAKE_C_IDENTIFIER "${TAG_NAME}" tag_file)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/version_tags/${tag_file}_${hash}.cpp)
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

# add_module_static_library(<name> SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...] [OPTIONS ...])
# A static library that a program and its tests link alike (the workbench's algorithms and scene
# objects). It embeds no version tag: the program it is linked into carries exactly one, its own.
function(add_module_static_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS;OPTIONS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    talvor_common_flags(${name})
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                        PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/source)
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    target_compile_options(${name} PRIVATE ${ARG_OPTIONS})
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

# add_module_test(<name> SOURCES ... DEPS ... [DATA_DIR dir] [TEST_PROPERTIES prop value ...]
#                 [CHECK_SCRIPT file [CHECK_ARGS -Dvar=value ...]])
# One GoogleTest program per library; every test is registered with CTest, with the extra CTest
# properties given (a RESOURCE_LOCK for tests that share a file beside the program). With
# CHECK_SCRIPT, the program is one CTest test instead: the CMake script runs it (as PROGRAM,
# with CHECK_ARGS) and judges its exit code and output, for a program whose pass is more than
# its tests passing (a leak it must report at exit).
function(add_module_test name)
    cmake_parse_arguments(ARG "" "DATA_DIR;CHECK_SCRIPT" "SOURCES;DEPS;TEST_PROPERTIES;CHECK_ARGS"
                          ${ARGN})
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
    if(ARG_CHECK_SCRIPT)
        add_test(NAME ${name}
                 COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${name}> ${ARG_CHECK_ARGS}
                         -P ${ARG_CHECK_SCRIPT})
        set(env "ASAN_OPTIONS=allocator_may_return_null=1")
        if(TALVOR_SANITIZE)
            talvor_sanitizer_options(env)
        endif()
        set_tests_properties(${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "${env}"
                                                ${ARG_TEST_PROPERTIES})
        return()
    endif()
    # Tests ask for impossible allocations on purpose: the sanitizer must return null for them
    # as malloc does, instead of aborting.
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 300
                         ENVIRONMENT "ASAN_OPTIONS=allocator_may_return_null=1"
                         ${ARG_TEST_PROPERTIES})
    if(TALVOR_SANITIZE)
        talvor_sanitizer_environment(${name})
    endif()
endfunction()

# The sanitizers' options of the tests, as a list of "VARIABLE=value" in <out_var>. A leak
# found at exit ends the program with LeakSanitizer's exit code 23.
function(talvor_sanitizer_options out_var)
    set(${out_var}
        "ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1"
        "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
        "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0:exitcode=23"
        PARENT_SCOPE)
endfunction()

# In the sanitizer build, the tests of <name> run with the sanitizers' options: undefined
# behaviour stops the test with a stack, and LeakSanitizer skips the reports listed in
# cmake/lsan.supp (leaks inside system libraries). The tests are only known when CTest runs
# the discovery, and one ENVIRONMENT value of gtest_discover_tests cannot hold a list, so a
# CTest include file run after the discovery sets the variables on the discovered tests.
function(talvor_sanitizer_environment name)
    talvor_sanitizer_options(env)
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${name}_sanitizer_env.cmake)
    file(WRITE ${file}
         "if(${name}_TESTS)\n"
         "    set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${env}\")\n"
         "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()

# add_module_program(<name> SOURCES ... DEPS ... [COMMENT text] [TAG_NAME name] [VERSION a.b.c.d]
#                    [DATE date])
# A program; TAG_NAME, VERSION and DATE go to its version tag (see talvor_version_tag).
function(add_module_program name)
    cmake_parse_arguments(ARG "" "COMMENT;TAG_NAME;VERSION;DATE" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    talvor_common_flags(${name})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    set(tag_args "")
    foreach(arg TAG_NAME VERSION DATE)
        if(ARG_${arg})
            list(APPEND tag_args ${arg} "${ARG_${arg}}")
        endif()
    endforeach()
    talvor_version_tag(${name} "${ARG_COMMENT}" ${tag_args})
endfunction()

# add_module_benchmark(<name> SOURCES ... DEPS ...)
# A Google Benchmark program (only with TALVOR_BUILD_BENCHMARKS): speed and memory figures are
# measured here, never in tests.
function(add_module_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    talvor_common_flags(${name})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark_main Threads::Threads)
    talvor_version_tag(${name} "benchmark")
endfunction()

# add_test_plugin(<name> SOURCES ... [DEPS ...] [COMMENT text] [SHARED] [SUBDIR dir]
#                 [TAG_NAME name] [BUILD_FLAGS type [flag...]])
# A library loaded only by tests, in <build>/testplugins (or its subfolder <dir>), without a
# "lib" prefix. SHARED makes a "lib<name>.so" that other test plug-ins link against. TAG_NAME and
# BUILD_FLAGS go to the version tag (see talvor_version_tag).
function(add_test_plugin name)
    cmake_parse_arguments(ARG "SHARED" "COMMENT;SUBDIR;TAG_NAME" "SOURCES;DEPS;BUILD_FLAGS" ${ARGN})
    set(out_dir ${CMAKE_BINARY_DIR}/testplugins)
    if(ARG_SUBDIR)
        set(out_dir ${out_dir}/${ARG_SUBDIR})
    endif()
    if(ARG_SHARED)
        add_library(${name} SHARED ${ARG_SOURCES})
    else()
        add_library(${name} MODULE ${ARG_SOURCES})
        set_target_properties(${name} PROPERTIES PREFIX "")
    endif()
    talvor_common_flags(${name})
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden
        LIBRARY_OUTPUT_DIRECTORY ${out_dir})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    set(tag_args "")
    if(ARG_TAG_NAME)
        list(APPEND tag_args TAG_NAME ${ARG_TAG_NAME})
    endif()
    if(ARG_BUILD_FLAGS)
        list(APPEND tag_args BUILD_FLAGS ${ARG_BUILD_FLAGS})
    endif()
    talvor_version_tag(${name} "${ARG_COMMENT}" ${tag_args})
endfunction()

# talvor_embed_file(<target> <symbol> <file>)
# Compiles the bytes of <file> into <target> as `const unsigned char <symbol>[]` and
# `const std::size_t <symbol>_size` (in namespace `embedded`, not exported): texts a library
# carries inside itself, such as XML schemas. The source is generated at configure time, and a
# change of <file> configures again.
function(talvor_embed_file target symbol file)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    file(READ ${file} hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR EMBED_SIZE "${digits} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," EMBED_BYTES "${hex}")
    string(REGEX REPLACE "((0x..,){16})" "\\1\n    " EMBED_BYTES "${EMBED_BYTES}")
    set(EMBED_SYMBOL ${symbol})
    get_filename_component(EMBED_FILE ${file} NAME)
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp CONTENT
"// Generated from @EMBED_FILE@ by talvor_embed_file; do not edit.
#include <cstddef>

namespace embedded {

extern const unsigned char @EMBED_SYMBOL@[];
extern const std::size_t @EMBED_SYMBOL@_size;
const unsigned char @EMBED_SYMBOL@[] = {
    @EMBED_BYTES@ 0x00
};
const std::size_t @EMBED_SYMBOL@_size = @EMBED_SIZE@;

} // namespace embedded
" @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp)
endfunction()
