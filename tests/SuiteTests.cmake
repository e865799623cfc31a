# One CTest test for each test suite (a TEST's first name) of a GoogleTest program, running
# that suite's tests in one process. A process of the sanitised build costs about half a
# second to start and to leave (loading the libraries, the leak check's scan of the
# program's globals): paid once a suite, not once a test.
#   qx_add_suite_tests(TARGET TIMEOUT)
# After each build of TARGET the program lists its tests; ctest reads the list it leaves.
function(qx_add_suite_tests target timeout)
    set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${target}> -D OUT=${list_file}
                -D WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR} -D TIMEOUT=${timeout}
                -P ${CMAKE_CURRENT_SOURCE_DIR}/SuiteTestsList.cmake
        BYPRODUCTS ${list_file}
        VERBATIM)
    file(WRITE "${include_file}"
        "if(EXISTS \"${list_file}\")\n"
        "    include(\"${list_file}\")\n"
        "else()\n"
        "    add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
