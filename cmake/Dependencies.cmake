# Debian packages; scripts/setup.sh installs them.
find_package(GTest REQUIRED)
include(GoogleTest)
find_package(benchmark QUIET)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(X11 REQUIRED)
if(NOT X11_Xcursor_FOUND OR NOT X11_Xfixes_FOUND)
  message(FATAL_ERROR "libxcursor-dev and libxfixes-dev are needed (scripts/setup.sh)")
endif()
find_package(TIFF REQUIRED)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(PANGO REQUIRED IMPORTED_TARGET pangocairo pangoft2 fontconfig)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.1)
pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)

# Libraries the lobby's login panel never uses (it reads no XML, runs no script, opens no
# zip and decodes no JPEG or GIF) are linked from the static archives their
# -dev packages ship: their code is part of the program and is paged in when first run,
# while a shared library costs every start its mapping, relocations and symbol look-ups
# before main. Every later step uses them as before. A fix in one of them reaches the
# programs with the next build. Their symbols are not exported from the programs that
# export theirs to game modules: a library opened later that needs one of them (libtiff
# needs libjpeg) gets the system's own copy, never the program's.
function(static_archive target archive)
  string(MAKE_C_IDENTIFIER ${target} name)
  find_library(${name}_ARCHIVE NAMES ${archive} REQUIRED NO_CACHE)
  add_library(${target} STATIC IMPORTED)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${${name}_ARCHIVE}
                                             INTERFACE_LINK_LIBRARIES "${ARGN}"
                                             INTERFACE_LINK_OPTIONS "LINKER:--exclude-libs,${archive}")
endfunction()
static_archive(Static::tinyxml libtinyxml.a)
static_archive(Static::gif libgif.a)
static_archive(Static::jpeg libjpeg.a)
set_property(TARGET Static::jpeg PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${JPEG_INCLUDE_DIRS})
static_archive(Static::minizip libminizip.a ZLIB::ZLIB)
set_property(TARGET Static::minizip PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${MINIZIP_INCLUDE_DIRS})
static_archive(Static::lua liblua5.1.a m ${CMAKE_DL_LIBS})
set_property(TARGET Static::lua PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${LUA_INCLUDE_DIRS})
set(TINYXML_LIBRARY Static::tinyxml)
set(GIF_LIBRARY Static::gif)
