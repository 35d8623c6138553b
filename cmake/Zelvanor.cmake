# Helpers shared by the subsystem libraries and the tests.

# zvn_add_subsystem(<target> DEPS <libs...> [PCH <header>])
# Builds one static library from every source file in the current folder.
# A subsystem without sources yet is an interface library, so that its users
# can already link it.
function(zvn_add_subsystem target)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(sources)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
        target_link_libraries(${target} PUBLIC zvn_wx ${ARG_DEPS})
        target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src/wx_pch.h)
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
        target_link_libraries(${target} INTERFACE zvn_wx ${ARG_DEPS})
    endif()
endfunction()

# zvn_add_test_suite(<name> LIBS <libs...>)
# One test executable per folder, built from every source in it, with tests
# discovered when CTest runs (so that building needs no display).
function(zvn_add_test_suite name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE zvn_test_support ${ARG_LIBS})
    target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/test_pch.h)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        PROPERTIES ENVIRONMENT "ZVN_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
                   TIMEOUT 120)
endfunction()
