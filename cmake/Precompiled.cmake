# Precompiled headers: the C++ library headers that nearly every file includes are parsed
# once per build instead of once per file (about a quarter of a file's compile time went to
# them). One header, built in gc_std_pch, is used by every library and test that is compiled
# with the same options (those that link the platform layer, whose interface brings the
# same definitions); the platform layer, which keeps its symbols visible, builds its own.
# System headers of the platform's libraries (cairo, pango, X11, GTK) are left out: few
# files include them, and their macros (None, Bool, TRUE, MIN) must not reach the rest.
#
# Off by default: with the header precompiled, g++ 12 reports in the C++ library's own code
# what it keeps quiet about otherwise (a false -Warray-bounds in char_traits.h's memcpy,
# first met in lobby/panels/mail_store.cpp), which -Werror turns into a failed build. Not yet
# measured to the end: see docs/benchmarks.md, Build.
option(GAMECENTRE_PCH "Compile the common C++ library headers once" OFF)

set(GC_STD_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <condition_variable> <cstddef> <cstdint> <cstdio>
  <cstdlib> <cstring> <deque> <functional> <map> <memory> <mutex> <optional> <set> <span>
  <string> <string_view> <thread> <utility> <vector>)

if(GAMECENTRE_PCH)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/gc_std_pch.cpp CONTENT "// Holds the shared precompiled header.\n")
  add_library(gc_std_pch OBJECT ${PROJECT_BINARY_DIR}/gc_std_pch.cpp)
  target_link_libraries(gc_std_pch PRIVATE platform)
  target_precompile_headers(gc_std_pch PRIVATE ${GC_STD_PCH_HEADERS})
  target_precompile_headers(platform PRIVATE ${GC_STD_PCH_HEADERS})
endif()

# use_std_pch(<target>): compiles <target> against the shared precompiled header.
function(use_std_pch target)
  if(GAMECENTRE_PCH)
    target_precompile_headers(${target} REUSE_FROM gc_std_pch)
  endif()
endfunction()
