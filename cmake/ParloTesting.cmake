include(GoogleTest)
find_package(GTest REQUIRED)

# parlo_add_test(NAME <target> SOURCES <files...> [LIBS <targets...>] [GUI])
# Builds one GoogleTest executable and registers each of its tests with CTest.
# GUI tests run on Qt's offscreen platform.
function(parlo_add_test)
    cmake_parse_arguments(T "GUI" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main
                          parlo_warnings)
    target_compile_definitions(${T_NAME} PRIVATE
        PARLO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" PARLO_BIN_DIR="${PARLO_BIN_DIR}")
    set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set(env "PARLO_BIN_DIR=${PARLO_BIN_DIR}")
    if(T_GUI)
        list(APPEND env "QT_QPA_PLATFORM=offscreen")
    endif()
    gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
endfunction()
