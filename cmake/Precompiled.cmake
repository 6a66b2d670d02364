# Precompiled headers: the C++ library headers that nearly every file includes make up
# most of what a file's compile parses (some 56,000 of 87,000 lines for a window of the
# lobby), so they are parsed once per build instead of once per file. One header, built in
# gc_std_pch, serves every library compiled with the same options (those that link the
# platform layer, whose interface brings the same definitions); the platform layer, which
# keeps its symbols visible, builds its own. The system headers of the platform's own
# libraries (cairo, pango, X11, GTK) stay out: a handful of files include them, and their
# macros (None, Bool, TRUE, MIN) must not reach the rest.
#
# g++ 12 warns falsely (-Warray-bounds inside char_traits.h, which -Werror turns into a failed
# build) on a few string concatenations once these headers are precompiled: the strings it was
# seen on are built by appending (lobby/mail/mail_store.cpp, lobby/room/game_program_start.cpp,
# companions/file_info.cpp, lobby/sign_in/package_apply.cpp), and a whole build with it is
# free of warnings. docs/benchmarks.md, Build, has what it saves.
option(GAMECENTRE_PCH "Compile the common C++ library headers once" ON)

set(GC_STD_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <condition_variable> <cstddef> <cstdint> <cstdio>
  <cstdlib> <cstring> <deque> <functional> <map> <memory> <mutex> <optional> <set> <span>
  <string> <string_view> <thread> <utility> <vector>)

# ccache caches a compile that reads a precompiled header only when told to trust the header
# for the macros it was made with (it cannot see them); without that every such compile
# would miss. The setting rides on the target's launcher, so no one's ccache.conf changes.
function(pch_friendly_launcher target)
  get_target_property(launcher ${target} CXX_COMPILER_LAUNCHER)
  if(launcher MATCHES "(^|/)ccache$")
    set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER
                 env CCACHE_SLOPPINESS=pch_defines,time_macros ${launcher})
  endif()
endfunction()

if(GAMECENTRE_PCH)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/gc_std_pch.cpp
       CONTENT "// Holds the shared precompiled header.\n")
  add_library(gc_std_pch OBJECT ${PROJECT_BINARY_DIR}/gc_std_pch.cpp)
  target_link_libraries(gc_std_pch PRIVATE platform)
  target_precompile_headers(gc_std_pch PRIVATE ${GC_STD_PCH_HEADERS})
  target_precompile_headers(platform PRIVATE ${GC_STD_PCH_HEADERS})
  pch_friendly_launcher(gc_std_pch)
  pch_friendly_launcher(platform)
endif()

# use_std_pch(<target>): compiles <target> against the shared precompiled header.
function(use_std_pch target)
  if(GAMECENTRE_PCH)
    target_precompile_headers(${target} REUSE_FROM gc_std_pch)
    pch_friendly_launcher(${target})
  endif()
endfunction()
