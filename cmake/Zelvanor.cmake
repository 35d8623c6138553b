# Helpers shared by the subsystem libraries and the tests.

# Precompiled headers: one per kind of target, built once by a target of its
# own and reused by every target of that kind. A header made per target cost
# as much CPU as a dozen units, and each is a file of 100-200 MB that every
# unit maps. Kinds: base (subsystems without windows, benchmarks), gui (window
# subsystems, the application), test and test_gui (test programs).
# A reusing target must compile with the same flags as the maker, or the
# compiler ignores the header (-Winvalid-pch says so).
set(ZVN_PCH_HEADER_base ${PROJECT_SOURCE_DIR}/src/pch_base.h)
set(ZVN_PCH_HEADER_gui ${PROJECT_SOURCE_DIR}/src/pch_gui.h)
set(ZVN_PCH_HEADER_test ${PROJECT_SOURCE_DIR}/tests/support/pch_test.h)
set(ZVN_PCH_HEADER_test_gui ${PROJECT_SOURCE_DIR}/tests/support/pch_test_gui.h)

# The test programs' own units need neither full optimisation nor full debug
# information (the libraries they test keep both), and are most of the build.
# -Og compiles a fifth faster than -O1 and still debugs well.
set(ZVN_TEST_COMPILE_OPTIONS "$<$<CONFIG:RelWithDebInfo>:-Og;-g1>")

# zvn_use_pch(<target> <kind>): <target> reuses the precompiled header of
# <kind>, whose maker is created on first use.
function(zvn_use_pch target kind)
    if(NOT ZVN_PCH)
        return()
    endif()
    set(maker zvn_pch_${kind})
    if(NOT TARGET ${maker})
        add_library(${maker} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch_stub.cpp)
        target_include_directories(${maker} PRIVATE ${PROJECT_SOURCE_DIR}/src)
        if(kind MATCHES "^test")
            target_include_directories(${maker} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
            target_link_libraries(${maker} PRIVATE zvn_wx GTest::gtest GTest::gmock)
            target_compile_options(${maker} PRIVATE ${ZVN_TEST_COMPILE_OPTIONS})
        else()
            target_link_libraries(${maker} PRIVATE zvn_wx)
        endif()
        target_precompile_headers(${maker} PRIVATE ${ZVN_PCH_HEADER_${kind}})
    endif()
    target_precompile_headers(${target} REUSE_FROM ${maker})
endfunction()

# zvn_add_subsystem(<target> DEPS <libs...> [GUI])
# Builds one static library from every source file in the current folder.
# A subsystem without sources yet is an interface library, so that its users
# can already link it. GUI: the subsystem's units are mostly windows.
function(zvn_add_subsystem target)
    cmake_parse_arguments(ARG "GUI" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(sources)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
        target_link_libraries(${target} PUBLIC zvn_wx ${ARG_DEPS})
        if(ARG_GUI)
            zvn_use_pch(${target} gui)
        else()
            zvn_use_pch(${target} base)
        endif()
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
        target_link_libraries(${target} INTERFACE zvn_wx ${ARG_DEPS})
    endif()
endfunction()

# zvn_test_target(<target> [GUI]): compile options and precompiled header of
# a test program or of code built only for the tests.
function(zvn_test_target target)
    cmake_parse_arguments(ARG "GUI" "" "" ${ARGN})
    target_compile_options(${target} PRIVATE ${ZVN_TEST_COMPILE_OPTIONS})
    if(ARG_GUI)
        zvn_use_pch(${target} test_gui)
    else()
        zvn_use_pch(${target} test)
    endif()
endfunction()

# Time limits that only catch a hang (CTest's time-outs of the tests here,
# the waits of the test harness in tests/support/TestLimits.h) are the time
# their test or step takes on a quiet machine times this scale. A machine at
# six times its cores' load runs each process at about a sixth of its quiet
# speed; the scale leaves room above that for quiet figures taken on a
# machine that was not quite quiet. A limit costs nothing while nothing
# hangs. A slower build (the sanitizers) may raise it.
set(ZVN_HANG_SCALE 10 CACHE STRING "Time limits of the tests that catch hangs, as a whole multiple of the quiet duration of what they wait for")
if(NOT ZVN_HANG_SCALE MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "ZVN_HANG_SCALE must be a whole number above 0, not '${ZVN_HANG_SCALE}'")
endif()

# zvn_hang_timeout(<test> <seconds>): the test, which takes at most that many
# seconds on a quiet machine, fails as hung only after that many times the scale.
function(zvn_hang_timeout test quiet)
    math(EXPR limit "${quiet} * ${ZVN_HANG_SCALE}")
    set_tests_properties(${test} PROPERTIES TIMEOUT ${limit})
endfunction()

# zvn_add_test_suite(<name> LIBS <libs...> [GUI] [ALONE <tests...>]
#                    [CASE_SECONDS <s>] [ALL_CASES_SECONDS <s>])
# One test executable per folder, built from every source in it, and its
# entries (zvn_add_test_entries). GUI: the suite drives windows.
function(zvn_add_test_suite name)
    cmake_parse_arguments(ARG "GUI" "CASE_SECONDS;ALL_CASES_SECONDS" "LIBS;ALONE" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE zvn_test_support ${ARG_LIBS})
    if(ARG_GUI)
        zvn_test_target(${name} GUI)
    else()
        zvn_test_target(${name})
    endif()
    set(entries)
    foreach(keyword ALONE CASE_SECONDS ALL_CASES_SECONDS)
        if(DEFINED ARG_${keyword})
            list(APPEND entries ${keyword} ${ARG_${keyword}})
        endif()
    endforeach()
    zvn_add_test_entries(${name} ${entries})
endfunction()

# zvn_add_test_entries(<program> [ALONE <tests...>] [CASE_SECONDS <s>]
#                      [ALL_CASES_SECONDS <s>])
# The CTest entries of a test program: its tests discovered when CTest runs
# (so that building needs no display), and all of them once more in one
# process. ALONE: tests that must not run beside any other test.
# CASE_SECONDS: the longest a case takes on a quiet machine (12 if not
# given); ALL_CASES_SECONDS: how long all of them take in one process there
# (60 if not given); each times the scale is its time-out. A case's is kept
# by the test program itself, in every entry (ZVN_CASE_SECONDS,
# tests/support/CaseTimeLimit.h), which then names the case that hung:
# CTest's time-out of an entry of one case comes a quiet duration later, and
# the run of all cases in one process has only the time-out of the whole run.
# (tests/scripts/case_limit_test.py checks that each kind of entry names a
# hung case.)
function(zvn_add_test_entries name)
    cmake_parse_arguments(ARG "" "CASE_SECONDS;ALL_CASES_SECONDS" "ALONE" ${ARGN})
    if(NOT ARG_CASE_SECONDS)
        set(ARG_CASE_SECONDS 12)
    endif()
    if(NOT ARG_ALL_CASES_SECONDS)
        set(ARG_ALL_CASES_SECONDS 60)
    endif()
    math(EXPR case_limit "${ARG_CASE_SECONDS} * ${ZVN_HANG_SCALE}")
    math(EXPR case_timeout "${case_limit} + ${ARG_CASE_SECONDS}")
    set(case_limit_variable "ZVN_CASE_SECONDS=set:${case_limit}")
    set(environment "ZVN_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
    set(filter "*")
    if(ARG_ALONE)
        list(JOIN ARG_ALONE ":" alone)
        set(filter "-${alone}")
    endif()
    # Listing the tests starts no toolkit: a program start of a second or so.
    math(EXPR discovery_timeout "6 * ${ZVN_HANG_SCALE}")
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT ${discovery_timeout}
        TEST_FILTER ${filter}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        PROPERTIES ENVIRONMENT ${environment}
                   ENVIRONMENT_MODIFICATION ${case_limit_variable}
                   TIMEOUT ${case_timeout})
    foreach(test ${ARG_ALONE})
        zvn_add_alone_test(${test} $<TARGET_FILE:${name}> --gtest_filter=${test})
        set_tests_properties(${test} PROPERTIES ENVIRONMENT ${environment}
                             ENVIRONMENT_MODIFICATION ${case_limit_variable} TIMEOUT ${case_timeout})
    endforeach()
    # The same cases once more in one process, as a developer runs the
    # program by hand: a case that passes alone but fails after the others
    # shows state that leaks from case to case, which the program may share
    # as well. Started first (its cost), so that it runs beside the rest.
    add_test(NAME ${name}.AllCasesInOneProcess COMMAND ${name} --gtest_filter=${filter}
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name}.AllCasesInOneProcess PROPERTIES ENVIRONMENT ${environment}
                         ENVIRONMENT_MODIFICATION ${case_limit_variable} COST 1000)
    zvn_hang_timeout(${name}.AllCasesInOneProcess ${ARG_ALL_CASES_SECONDS})
endfunction()

# zvn_add_alone_test(<test> <program> <arguments...>): one GoogleTest case
# run on its own, beside no other test. The case must have run and passed (a
# filter that matches no test would pass with nothing run) and the program
# must end with status 0; a skipped case counts as skipped. (A pass pattern
# alone would have CTest ignore the exit status.) A test suite gives it its
# own time-out for a case.
set(ZVN_ONE_CASE_RUNNER ${CMAKE_CURRENT_LIST_DIR}/../tests/support/run-one-case)
function(zvn_add_alone_test test)
    add_test(NAME ${test} COMMAND sh ${ZVN_ONE_CASE_RUNNER} ${ARGN} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${test} PROPERTIES RUN_SERIAL TRUE SKIP_RETURN_CODE 77)
    zvn_hang_timeout(${test} 12)
endfunction()
