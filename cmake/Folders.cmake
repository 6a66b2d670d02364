# folder_library(<target> DEPS <targets...>)
# Builds every .cpp directly inside the calling folder into one static library.
# Sub-folders are libraries of their own.
function(folder_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    # A library that links nothing (protocol/) lacks the platform layer's definitions that
    # the shared precompiled header was made with.
    if(ARG_DEPS)
      use_std_pch(${target})
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# folder_tests(<name> DEPS <targets...>)
# Builds every .cpp directly inside the calling test folder into one GoogleTest
# executable test_<name>, whose tests CTest lists one by one; its main is the test programs'
# own (tests/support/main: it ends the threads the tests left). The test program knows the
# source folder, the build folder and its own folder as TEST_SOURCE_DIR, TEST_BINARY_DIR and
# TEST_EXECUTABLE_DIR. Under CTest every test gets
# the entries of TEST_ENVIRONMENT; the test program knows them as TEST_ENVIRONMENT too,
# joined by '|'.
function(folder_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(environment "TZ=America/New_York;PYTHONDONTWRITEBYTECODE=1;${SANITIZER_ENV}")
  list(JOIN environment "|" joined_environment)
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} test_main GTest::gtest GTest::gmock)
  target_compile_definitions(test_${name} PRIVATE
    TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TEST_BINARY_DIR="${PROJECT_BINARY_DIR}"
    TEST_EXECUTABLE_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
    TEST_ENVIRONMENT="${joined_environment}")
  gtest_discover_tests(test_${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    TEST_LIST test_${name}_TESTS)
  # Not through gtest_discover_tests' PROPERTIES: it hands each entry of a list on as an
  # argument of its own, so ENVIRONMENT kept only its first entry. CTest reads this script
  # after the discovery's, which has listed the tests in test_<name>_TESTS by then.
  set(script ${CMAKE_CURRENT_BINARY_DIR}/test_${name}_environment.cmake)
  file(CONFIGURE OUTPUT ${script} @ONLY CONTENT [==[
foreach(test IN LISTS test_@name@_TESTS)
  set_tests_properties("${test}" PROPERTIES ENVIRONMENT [=[@environment@]=])
endforeach()
]==])
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
