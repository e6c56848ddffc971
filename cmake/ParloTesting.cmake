# SPDX-License-Identifier: GPL-3.0-or-later
include(GoogleTest)
find_package(GTest REQUIRED)

# Headers nearly every test includes: precompiled once per test program
# when its sources are compiled one by one.
set(PARLO_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h> <algorithm> <filesystem> <functional>
    <map> <memory> <optional> <string> <string_view> <vector>)

# parlo_add_test(NAME <target> SOURCES <files...> [LIBS <targets...>]
#                [HEADERS <headers to precompile besides PARLO_TEST_HEADERS...>])
# Builds one GoogleTest executable and registers each of its tests with CTest.
# GUI tests choose Qt's offscreen platform themselves (tests/app/window_fixture.cpp),
# because gtest_discover_tests splits a multi-entry ENVIRONMENT property.
function(parlo_add_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;HEADERS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main
                          parlo_warnings)
    # A unity build parses them once per program anyway.
    if(NOT PARLO_UNITY_BUILD)
        target_precompile_headers(${T_NAME} PRIVATE ${PARLO_TEST_HEADERS} ${T_HEADERS})
    endif()
    # The code under test is built as the configuration says; the tests
    # themselves need no more than -Og, which compiles them in half the time
    # of -O2 and keeps what _FORTIFY_SOURCE needs.
    target_compile_options(${T_NAME} PRIVATE $<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:-Og>)
    target_compile_definitions(${T_NAME} PRIVATE
        PARLO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" PARLO_BIN_DIR="${PARLO_BIN_DIR}")
    set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "PARLO_BIN_DIR=${PARLO_BIN_DIR}" TIMEOUT 300)
endfunction()
