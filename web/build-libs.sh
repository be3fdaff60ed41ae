#!/usr/bin/env bash
# Builds the libraries the web edition links, for WebAssembly, from Debian's own source packages
# (emscripten's ports download at build time, which this project never does).
#   web/build-libs.sh PREFIX     sources are fetched with `apt-get source`, built and installed
#                                into PREFIX (include/, lib/, lib/pkgconfig/); a finished PREFIX
#                                holds the file "complete" and is left alone.
# The caller (wirebuild.sh web) picks PREFIX from the library versions, so a machine builds each
# set of versions once. The versions built are those the native build uses (the -dev packages
# installed), or the newest source Debian still serves when that exact one is gone.
set -euo pipefail

PREFIX=${1:?usage: web/build-libs.sh PREFIX}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

[ -f "$PREFIX/complete" ] && exit 0
mkdir -p "$PREFIX"
PREFIX=$(cd "$PREFIX" && pwd)
# Sources and build trees live beside the prefix until the last library is in; a run that was
# stopped goes on from the first library without its mark in $PREFIX/done/.
WORK="$PREFIX.work"
mkdir -p "$WORK/src" "$PREFIX/include" "$PREFIX/lib/pkgconfig" "$PREFIX/bin" "$PREFIX/done"
mkdir -p "$WORK/logs"
LOG="$WORK/build.log"  # each library's build writes its own, in $WORK/logs

# node 20 turns on fetch(), which emscripten's output then uses for local files and fails; the
# feature tests of CMake and configure run their programs under this wrapper.
cat > "$PREFIX/bin/wasm-run" <<'EOF'
#!/bin/sh
exec node --no-experimental-fetch "$@"
EOF
chmod +x "$PREFIX/bin/wasm-run"
export NODE_PATH=/usr/share/nodejs
export CFLAGS="-O2"
export CXXFLAGS="-O2 -fexceptions"
export PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig"
export EM_PKG_CONFIG_PATH="$PREFIX/lib/pkgconfig"
CMAKE_ARGS=(
  -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_INSTALL_LIBDIR=lib
  -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_CROSSCOMPILING_EMULATOR="$PREFIX/bin/wasm-run"
)

run() { "$@" >> "$LOG" 2>&1 || { echo "wirebuild web: failed: $* (log: $LOG)" >&2; tail -n 30 "$LOG" >&2; exit 1; }; }

# Unpacks Debian's source package SRC (with Debian's patches) and prints its folder. The version
# asked for comes from the installed -dev package BIN; apt checks every file against the signed index.
fetch() {
  local src=$1 bin=$2 want dir
  want=$(dpkg-query -W -f='${source:Version}' "$bin" 2>/dev/null || true)
  # A download folder of its own: libraries build side by side, and apt-get source writes its
  # partial files into the current folder.
  mkdir -p "$WORK/download/$src"
  cd "$WORK/download/$src"
  if ! { [ -n "$want" ] && apt-get source -qq --download-only "$src=$want" >> "$LOG" 2>&1; }; then
    local v ok=""
    for v in $(apt-cache showsrc "$src" | sed -n 's/^Version: //p' | sort -rV | uniq); do
      if apt-get source -qq --download-only "$src=$v" >> "$LOG" 2>&1; then ok=$v; break; fi
    done
    [ -n "$ok" ] || { echo "wirebuild web: no source of $src could be fetched (is a deb-src entry set?)" >&2; exit 1; }
    want=$ok
  fi
  local dsc
  dsc=$(ls "${src}_${want#*:}.dsc")
  dir="$WORK/src/$src"
  rm -rf "$dir"
  dpkg-source -q -x "$dsc" "$dir" >> "$LOG" 2>&1
  echo "$src $want" > "$PREFIX/done/$src.version"
  echo "$dir"
}

cmake_lib() {  # cmake_lib SRC_DIR [cmake args...] [-- targets]
  local dir=$1; shift
  local args=() targets=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do args+=("$1"); shift; done
  [ $# -gt 0 ] && { shift; targets=("$@"); }
  run emcmake cmake -S "$dir" -B "$dir/_build" "${CMAKE_ARGS[@]}" "${args[@]}"
  if [ ${#targets[@]} -gt 0 ]; then
    run cmake --build "$dir/_build" -j "$JOBS" --target "${targets[@]}"
  else
    run cmake --build "$dir/_build" -j "$JOBS"
  fi
}

lib_zlib() {
  d=$(fetch zlib zlib1g-dev)
  # Its CMake build fails on Debian's trimmed tarball; the plain configure script works.
  (cd "$d" && run emconfigure ./configure --static --prefix="$PREFIX" && run emmake make -j "$JOBS" libz.a && run emmake make install)
}

lib_libogg() {
  d=$(fetch libogg libogg-dev)
  cmake_lib "$d" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
  run cmake --install "$d/_build"
}

lib_libvorbis() {
  d=$(fetch libvorbis libvorbis-dev)
  cmake_lib "$d" -DBUILD_TESTING=OFF
  run cmake --install "$d/_build"
}

lib_libpng() {
  d=$(fetch libpng1.6 libpng-dev)
  cmake_lib "$d" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -Dld-version-script=OFF \
    -DZLIB_ROOT="$PREFIX" -DM_LIBRARY=
  run cmake --install "$d/_build"
}

lib_libjpeg_turbo() {
  d=$(fetch libjpeg-turbo libjpeg-dev)
  # Plain C without its x86 SIMD code (WebAssembly has none of it) and without the TurboJPEG API. Its
  # own install-folder rules would take a relative library folder from the current directory.
  cmake_lib "$d" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
    -DCMAKE_INSTALL_LIBDIR="$PREFIX/lib"
  run cmake --install "$d/_build"
}

lib_sdl2() {
  d=$(fetch libsdl2 libsdl2-dev)
  cmake_lib "$d" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
  run cmake --install "$d/_build"
}

lib_bullet() {
  d=$(fetch bullet libbullet-dev)
  cmake_lib "$d" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON -DBUILD_ENET=OFF \
    -DBUILD_CLSOCKET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -- LinearMath BulletCollision BulletDynamics
  for m in LinearMath BulletCollision BulletDynamics; do
    run cmake --install "$d/_build/src/$m"
  done
  # The top-level install would want every module built; the three and their common headers do.
  cp "$d"/src/btBulletCollisionCommon.h "$d"/src/btBulletDynamicsCommon.h "$PREFIX/include/bullet/"
  sed "s|@PREFIX@|$PREFIX|" > "$PREFIX/lib/pkgconfig/bullet.pc" <<'EOF'
prefix=@PREFIX@
libdir=${prefix}/lib
includedir=${prefix}/include/bullet

Name: bullet
Description: Bullet physics (collision, rigid bodies, linear maths)
Version: 3.24
Libs: -L${libdir} -lBulletDynamics -lBulletCollision -lLinearMath
Cflags: -I${includedir}
EOF
}

lib_freetype() {
  d=$(fetch freetype libfreetype-dev)
  # With the zlib built above: without one, FreeType compiles its own copy, which clashes with it.
  cmake_lib "$d" -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$PREFIX" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON
  run cmake --install "$d/_build"
}

lib_harfbuzz() {
  d=$(fetch harfbuzz libharfbuzz-dev)
  cmake_lib "$d" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
    -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_UTILS=OFF
  run cmake --install "$d/_build"
}

lib_fribidi() {
  d=$(fetch fribidi libfribidi-dev)
  # Its config.sub does not know wasm32; the library is plain C, so any 32-bit host name does.
  (cd "$d" && run emconfigure ./configure --host=i686-pc-linux-gnu --prefix="$PREFIX" --enable-static \
    --disable-shared --disable-docs && run emmake make -j "$JOBS" -C lib && run emmake make -C lib install \
    && run emmake make install-pkgconfigDATA)
}

lib_libzip() {
  d=$(fetch libzip libzip-dev)
  cmake_lib "$d" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_OPENSSL=OFF -DENABLE_GNUTLS=OFF \
    -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF \
    -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF -DZLIB_ROOT="$PREFIX" -- zip
  run cmake --install "$d/_build"
}

lib_fmt() {
  d=$(fetch fmtlib libfmt-dev)
  cmake_lib "$d" -DFMT_TEST=OFF -DFMT_DOC=OFF -DFMT_INSTALL=ON
  run cmake --install "$d/_build"
}

lib_stb() {
  d=$(fetch libstb libstb-dev)
  # Debian's own Makefile compiles each header's implementation into libstb.a; here only those the
  # game and Dear ImGui use.
  local args=(CC=emcc AR=emar MULTIARCH=. PREFIX="$PREFIX" LIBDIR=lib
              SRCS="stb_image.c stb_image_write.c stb_rect_pack_truetype.c")
  (cd "$d" && run emmake make -j "$JOBS" "${args[@]}" libstb.a stb.pc && run emmake make "${args[@]}" install-static install-header)
}

lib_dear_imgui() {
  d=$(fetch imgui libimgui-dev)
  # Debian's Makefile, with only the back ends this game uses (SDL2, and OpenGL, which is GLES3 here)
  # and stb's rectangle packer and TrueType reader from libstb, as Debian builds it.
  local args=(CXX=em++ AR=emar MULTIARCH=. PREFIX="$PREFIX" LIBDIR=lib
              CPPFLAGS="-I. -I$PREFIX/include -I$PREFIX/include/SDL2 -DIMGUI_DISABLE_STB_RECT_PACK_IMPLEMENTATION -DIMGUI_STB_RECT_PACK_FILENAME=\"<stb/stb_rect_pack.h>\" -DIMGUI_DISABLE_STB_TRUETYPE_IMPLEMENTATION -DIMGUI_STB_TRUETYPE_FILENAME=\"<stb/stb_truetype.h>\""
              SRCS="imgui.cpp imgui_demo.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp misc/cpp/imgui_stdlib.cpp backends/imgui_impl_sdl.cpp backends/imgui_impl_opengl3.cpp")
  (cd "$d" && run emmake make -j "$JOBS" "${args[@]}" libimgui.a imgui.pc && run emmake make "${args[@]}" install-static install-header)
}

# Header-only libraries come from the same Debian packages the native build uses.
lib_header_only_libraries() {
  for h in nlohmann CLI fast_float; do
    [ -d "/usr/include/$h" ] || { echo "wirebuild web: /usr/include/$h is missing (its Debian package)" >&2; exit 1; }
    cp -r "/usr/include/$h" "$PREFIX/include/"
  done
  for p in nlohmann-json3-dev libcli11-dev libfast-float-dev; do
    echo "$p $(dpkg-query -W -f='${Version}' "$p")" > "$PREFIX/done/$p.version"
  done
}

# What each library needs installed before it builds; the rest build side by side, a few at a
# time (LANES, 2 at least: most of the time goes into serial configure checks, one process each,
# so two of them keep a 2-core machine busy). The long ones, and those others wait for, first.
declare -A NEEDS=([libvorbis]=libogg [libpng]=zlib [freetype]=zlib [harfbuzz]=freetype [libzip]=zlib
                  [dear_imgui]="stb sdl2")
LIBRARIES=(sdl2 zlib libzip fribidi freetype harfbuzz bullet libogg libvorbis libjpeg_turbo libpng fmt stb
           dear_imgui header_only_libraries)
LANES=${LANES:-$(( JOBS > 2 ? (JOBS < 4 ? JOBS : 4) : 2 ))}

build_one() {  # in a subshell of its own: its log, its mark when done
  local lib=$1 start=$SECONDS
  LOG="$WORK/logs/$lib.log"
  echo "=== $lib" > "$LOG"
  "lib_$lib"
  echo "$((SECONDS - start)) s" > "$PREFIX/done/$lib"
}

declare -A RUNNING=()  # pid -> library
ready() {  # ready LIB: all it needs is in
  local need
  for need in ${NEEDS[$1]:-}; do [ -f "$PREFIX/done/$need" ] || return 1; done
}
pending=()
for lib in "${LIBRARIES[@]}"; do [ -f "$PREFIX/done/$lib" ] || pending+=("$lib"); done
failed=""
while [ ${#RUNNING[@]} -gt 0 ] || { [ -z "$failed" ] && [ ${#pending[@]} -gt 0 ]; }; do
  # After a failure nothing new starts; the ones running finish (a later run goes on from there).
  while [ -z "$failed" ] && [ ${#RUNNING[@]} -lt "$LANES" ]; do
    next=""
    for i in "${!pending[@]}"; do
      if ready "${pending[$i]}"; then next=$i; break; fi
    done
    [ -n "$next" ] || break
    lib=${pending[$next]}
    unset "pending[$next]"
    pending=("${pending[@]}")
    echo "wirebuild web: building $lib for WebAssembly"
    (build_one "$lib") &
    RUNNING[$!]=$lib
  done
  if [ ${#RUNNING[@]} -eq 0 ]; then
    [ -n "$failed" ] && break
    echo "wirebuild web: ${pending[*]} need libraries that are not there" >&2
    exit 1
  fi
  pid=""
  if ! wait -n -p pid "${!RUNNING[@]}"; then
    failed+=" ${RUNNING[$pid]}"
    echo "wirebuild web: ${RUNNING[$pid]} failed (its log: $WORK/logs/${RUNNING[$pid]}.log)" >&2
  fi
  unset "RUNNING[$pid]"
done
[ -z "$failed" ] || exit 1

cat "$PREFIX"/done/*.version > "$PREFIX/versions.txt"
date -u +%FT%TZ > "$PREFIX/complete"
rm -rf "$WORK"
echo "wirebuild web: libraries ready in $PREFIX"
