# Run by SuiteTests.cmake after a build: lists the test suites of PROGRAM and writes OUT, the
# CTest file with one test a suite (NAME running --gtest_filter=NAME.*), each run in
# WORKING_DIRECTORY with TIMEOUT seconds.
execute_process(COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 ${PROGRAM} --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} could not list its tests (${result}):\n${listing}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line IN LISTS lines)
    # A suite's line is its name and a dot, with a parameterised suite's type after a '#';
    # its tests follow, indented.
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( +#.*)?$")
        set(suite "${CMAKE_MATCH_1}")
        string(APPEND script
            "add_test([==[${suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
            "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==] TIMEOUT ${TIMEOUT})\n")
        # The suites that open windows load and unload the GL driver with each context: its
        # leaks are found after it is gone, and only a full unwinding of each allocation
        # names the libraries the suppressions know.
        if(suite MATCHES "^(WinTest|WindowedGdxTest)$")
            string(APPEND script
                "set_tests_properties([==[${suite}]==] PROPERTIES ENVIRONMENT [==[ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:fast_unwind_on_malloc=0]==])\n")
        endif()
    endif()
endforeach()
if(script STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} listed no tests:\n${listing}")
endif()
file(WRITE "${OUT}" "${script}")
