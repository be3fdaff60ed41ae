# Every third-party library comes from Debian: its -dev packages for the desktop build
# (wirebuild.sh installs them), its source packages built for WebAssembly for the web build.
#
# wb_gl and wb_fontfiles stand for what differs between the two: the OpenGL loader and context
# (libepoxy and EGL; WebGL 2 in the browser) and where font files are found (fontconfig; a fixed
# table of the packed fonts in the browser).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

if(EMSCRIPTEN)
  # The web edition links the libraries web/build-libs.sh built into WIREBUILD_WEB_PREFIX
  # (`./wirebuild.sh web` passes it): pkg-config reads only that prefix's .pc files.
  set(WIREBUILD_WEB_PREFIX "" CACHE PATH "Prefix holding the libraries built for WebAssembly")
  if(NOT EXISTS "${WIREBUILD_WEB_PREFIX}/complete")
    message(FATAL_ERROR "WIREBUILD_WEB_PREFIX (${WIREBUILD_WEB_PREFIX}) holds no finished library build; "
                        "run ./wirebuild.sh web")
  endif()
  # A new prefix (other library versions) must not link what the cache found in the last one:
  # pkg-config's and find_package's findings are forgotten when it changes.
  if(NOT "${WB_WEB_PREFIX_FOUND}" STREQUAL "${WIREBUILD_WEB_PREFIX}")
    message(STATUS "Looking for the web libraries in ${WIREBUILD_WEB_PREFIX}")
    get_cmake_property(wb_cached CACHE_VARIABLES)
    foreach(v IN LISTS wb_cached)
      if(v MATCHES "^(__pkg_config_checked_|__pkg_config_arguments_|pkgcfg_lib_)|^fmt_DIR$")
        unset(${v} CACHE)
      endif()
    endforeach()
  endif()
  set(WB_WEB_PREFIX_FOUND "${WIREBUILD_WEB_PREFIX}" CACHE INTERNAL "The prefix the web libraries were found in")
  list(APPEND CMAKE_FIND_ROOT_PATH "${WIREBUILD_WEB_PREFIX}")
  list(APPEND CMAKE_PREFIX_PATH "${WIREBUILD_WEB_PREFIX}")
  set(ENV{PKG_CONFIG_LIBDIR} "${WIREBUILD_WEB_PREFIX}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
  find_package(fmt REQUIRED)
  # The header-only libraries (nlohmann/json, fast_float) were copied into the prefix's include/.
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${WIREBUILD_WEB_PREFIX}/include")
  add_library(wb_gl INTERFACE)
  target_link_options(wb_gl INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
  add_library(wb_fontfiles INTERFACE)
else()
  find_package(fmt REQUIRED)
  find_package(nlohmann_json REQUIRED)
  find_package(CLI11 CONFIG QUIET)
  find_package(GTest REQUIRED)
  find_package(benchmark REQUIRED)
  pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
  pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
  pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
  add_library(wb_gl INTERFACE)
  target_link_libraries(wb_gl INTERFACE PkgConfig::EPOXY PkgConfig::EGL)
  add_library(wb_fontfiles INTERFACE)
  target_link_libraries(wb_fontfiles INTERFACE PkgConfig::FONTCONFIG)
endif()

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# Debian's BulletConfig.cmake has a broken include path; pkg-config's is right.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(FRIBIDI REQUIRED IMPORTED_TARGET fribidi)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)

if(EMSCRIPTEN)
  # The imported targets leave out pkg-config's private lines, which is what a static library names
  # its own dependencies in: zlib goes where libzip and libpng need it, Vorbis and Ogg under vorbisfile.
  pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
  pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbis ogg)
  target_link_libraries(PkgConfig::LIBZIP INTERFACE PkgConfig::ZLIB)
  target_link_libraries(PkgConfig::PNG INTERFACE PkgConfig::ZLIB)
  target_link_libraries(PkgConfig::VORBISFILE INTERFACE PkgConfig::VORBIS)
endif()
