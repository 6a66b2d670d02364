# The standard headers (and, for the tests, GoogleTest's) that most files include, compiled
# once per build instead of once in every file: they were most of the compile time of a
# typical object. Two precompiled headers serve the whole tree, one for the libraries
# (-fPIC) and one for the test programs (-fPIE, with GoogleTest): g++ refuses a
# precompiled header made with other code-generation options or other definitions of the
# macros it reads (the sound headers' _XOPEN_SOURCE among them), so only the targets that
# compile exactly as their donor does take it. The rest (the protocol library, the sample
# game modules, the programs' mains, the web views' browser) compile as before.
#
# Project headers stay out of them: a change to one would rebuild every object.

set(GAMECENTRE_PRECOMPILED_HEADERS
  <algorithm> <array> <atomic> <chrono> <condition_variable> <cstddef> <cstdint> <cstdio>
  <cstdlib> <cstring> <deque> <filesystem> <fstream> <functional> <list> <map> <memory>
  <mutex> <optional> <set> <span> <sstream> <string> <string_view> <thread> <type_traits>
  <unordered_map> <utility> <vector>)
set(GAMECENTRE_PRECOMPILED_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h>)

# A developer's ccache caches objects built with a precompiled header only under this
# sloppiness (it cannot see what the header's macros were); without it every such compile
# would miss. The setting rides on the launcher, so no one's ccache.conf has to change.
function(gamecentre_ccache_for_precompiled_headers)
  foreach(language C CXX)
    set(launcher "${CMAKE_${language}_COMPILER_LAUNCHER}")
    if(launcher MATCHES "(^|/)ccache$")
      set(CMAKE_${language}_COMPILER_LAUNCHER
          env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
          ${launcher} PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# <out> is TRUE when <target> uses <wanted>'s usage requirements, directly or through the
# libraries it links.
function(gamecentre_uses target wanted out)
  set(pending ${target})
  set(seen "")
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    if(current STREQUAL wanted)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${current})
      continue()
    endif()
    get_target_property(type ${current} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(usage ${current} INTERFACE_LINK_LIBRARIES)
    if(usage)
      list(APPEND links ${usage})
    endif()
    foreach(link IN LISTS links)
      string(REGEX REPLACE "^::@.*" "" link "${link}")
      if(link AND TARGET ${link})
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# The two donors, C++ only (the tree has no C source that would take them). Their usage requirements are those of a platform user (the sound headers'
# definitions, -pthread), of a test program as well for the second.
function(gamecentre_add_precompiled_headers)
  set(anchor ${PROJECT_SOURCE_DIR}/cmake/precompiled_anchor.cpp)
  add_library(precompiled_library OBJECT ${anchor})
  target_link_libraries(precompiled_library PRIVATE Threads::Threads sdl2_mixer_headers)
  target_precompile_headers(precompiled_library PRIVATE ${GAMECENTRE_PRECOMPILED_HEADERS})
  if(TARGET GTest::gtest)
    add_library(precompiled_test OBJECT ${anchor})
    # Compiled as the executables are, which CMake gives -fPIE.
    set_target_properties(precompiled_test PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(precompiled_test PRIVATE -fPIE)
    target_link_libraries(precompiled_test PRIVATE Threads::Threads sdl2_mixer_headers
                                                   GTest::gtest GTest::gmock)
    target_precompile_headers(precompiled_test PRIVATE ${GAMECENTRE_PRECOMPILED_HEADERS}
                                                      ${GAMECENTRE_PRECOMPILED_TEST_HEADERS})
  endif()
endfunction()

# Gives every target of <directory> and below that compiles as a donor does its donor's
# precompiled header.
function(gamecentre_share_precompiled_headers directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(folder_options DIRECTORY ${directory} PROPERTY COMPILE_OPTIONS)
  foreach(target IN LISTS targets)
    if(target MATCHES "^precompiled_")
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    get_target_property(options ${target} COMPILE_OPTIONS)
    if(NOT "${options}" STREQUAL "${folder_options}")
      continue()  # options of its own: the donor's header would not fit
    endif()
    gamecentre_uses(${target} sdl2_mixer_headers platform_user)
    if(NOT platform_user)
      continue()
    endif()
    if(type MATCHES "^(STATIC|OBJECT)_LIBRARY$")
      get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
      if(pic)
        set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM
                                                   precompiled_library)
      endif()
    elseif(type STREQUAL "EXECUTABLE" AND TARGET precompiled_test)
      gamecentre_uses(${target} GTest::gtest test_program)
      if(test_program)
        set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM
                                                   precompiled_test)
      endif()
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    gamecentre_share_precompiled_headers(${subdirectory})
  endforeach()
endfunction()
