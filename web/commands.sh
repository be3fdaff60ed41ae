# The web edition's commands, sourced by wirebuild.sh (which defines PACKAGES, WEB_PACKAGES,
# install_packages and jobs):
#   cmd_web [serve [--port N]]   build the site into build/web/site; with serve, serve it
#   web_browser_test             play the built site in headless chromium (web/test/)

WEB_SITE="$ROOT/build/web/site"
# The source packages built for WebAssembly and the -dev packages whose versions they follow.
WEB_LIBRARY_PACKAGES=(libsdl2-dev libbullet-dev zlib1g-dev libfreetype-dev libharfbuzz-dev libfribidi-dev
  libzip-dev libjpeg-dev libfmt-dev libimgui-dev libstb-dev libpng-dev libogg-dev libvorbis-dev nlohmann-json3-dev libcli11-dev libfast-float-dev)
# The fonts the game's font table names (engine/ui/detail/FontFilesWeb.cpp), from Debian's packages;
# the CJK font (5 MB, two thirds of the data) has a package of its own, fetched when text needs it.
WEB_FONTS=(
  /usr/share/fonts/truetype/noto/NotoSans-Bold.ttf
  /usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf
)
WEB_CJK_FONT=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

web_install() {
  install_packages
  install_packages "${WEB_PACKAGES[@]}"
  command -v npm >/dev/null || install_packages npm
}

# apt-get source needs a deb-src entry; one is added beside the machine's own Debian entries.
web_ensure_deb_src() {
  if apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -qx Sources; then return 0; fi
  local list=/etc/apt/sources.list.d
  echo "wirebuild: adding Debian's source packages to apt (for the web edition's libraries)"
  if [ -f "$list/debian.sources" ]; then
    sed 's/^Types: deb$/Types: deb-src/' "$list/debian.sources" | as_root tee "$list/wirebuild-deb-src.sources" >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*debian.*\)$/deb-src \1/p' /etc/apt/sources.list | as_root tee "$list/wirebuild-deb-src.list" >/dev/null
  fi
  as_root apt-get update -qq
}

# The library prefix: outside the checkout, named by everything that goes into it, so a machine
# builds each set of versions once and a fresh clone reuses it.
web_prefix() {
  local key
  key=$({
    cat "$ROOT/web/build-libs.sh"
    emcc --version | head -n 1
    dpkg-query -W -f='${Package} ${Version}\n' "${WEB_LIBRARY_PACKAGES[@]}"
  } | sha256sum | cut -c1-16)
  echo "${WIREBUILD_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/wirebuild}/web-libs-$key"
}

web_build() {
  web_install
  export NODE_PATH=/usr/share/nodejs  # emscripten's optimised links load node modules from there
  local prefix
  prefix=$(web_prefix)
  if [ ! -f "$prefix/complete" ]; then
    web_ensure_deb_src
    echo "wirebuild: building the web edition's libraries into $prefix (once per machine)"
    JOBS=$(jobs) "$ROOT/web/build-libs.sh" "$prefix"
  fi
  export WIREBUILD_WEB_PREFIX="$prefix"
  cmake --preset web >/dev/null
  cmake --build --preset web -j "$(jobs)"
  web_pack
}

# The site: our page (with its manifest, icons and service worker), the program, the assets packed
# into wirebuild.data with its loader, and the CJK font in wirebuild-cjk.data.
web_pack() {
  local site="$WEB_SITE" stage="$ROOT/build/web/pack"
  rm -rf "$stage" "$site.new"
  mkdir -p "$stage/fonts" "$site.new"
  # The game finds its assets where an installed copy lives (/usr/share/wirebuild), its fonts in /fonts.
  cp -r "$ROOT/assets/Resources" "$ROOT/assets/data" "$stage/"
  cp "${WEB_FONTS[@]}" "$stage/fonts/"
  (cd "$stage" && python3 /usr/share/emscripten/tools/file_packager.py "$site.new/wirebuild.data" \
     --preload Resources@/usr/share/wirebuild/Resources data@/usr/share/wirebuild/data fonts@/fonts \
     --js-output="$site.new/wirebuild.data.js" --no-node 2>&1 >/dev/null | grep -v FORCE_FILESYSTEM >&2 || true)
  (cd "$(dirname "$WEB_CJK_FONT")" && python3 /usr/share/emscripten/tools/file_packager.py "$site.new/wirebuild-cjk.data" \
     --preload "$(basename "$WEB_CJK_FONT")@/fonts/$(basename "$WEB_CJK_FONT")" \
     --js-output="$site.new/wirebuild-cjk.data.js" --no-node 2>&1 >/dev/null | grep -v FORCE_FILESYSTEM >&2 || true)
  cp "$ROOT/build/web/wirebuild.js" "$ROOT/build/web/wirebuild.wasm" "$site.new/"
  cp "$ROOT"/web/page/* "$site.new/"
  cp "$ROOT/assets/Resources/Icon/Wirebuild_64.png" "$site.new/icon.png"
  # The loading bar's sizes of the program and the data.
  sed -i -e "s/@WIREBUILD_WASM_BYTES@/$(stat -c %s "$site.new/wirebuild.wasm")/" \
         -e "s/@WIREBUILD_DATA_BYTES@/$(stat -c %s "$site.new/wirebuild.data")/" "$site.new/wirebuild-page.js"
  # The offline cache is named by the build's files: a new build replaces the old cache.
  local build
  build=$(cd "$site.new" && find . -type f ! -name service-worker.js | LC_ALL=C sort | xargs sha256sum | sha256sum | cut -c1-16)
  sed -i "s/@WIREBUILD_BUILD@/$build/" "$site.new/service-worker.js"
  # Gzip copies beside the files, for a server that sends them to browsers that take them (the
  # program and the data shrink to less than half; `./wirebuild.sh web serve` does).
  local f
  for f in "$site.new"/*.wasm "$site.new"/*.data "$site.new"/*.js "$site.new"/*.html "$site.new"/*.webmanifest; do
    gzip -9 -k -n "$f"
  done
  rm -rf "$site" "$stage"
  mv "$site.new" "$site"
  echo "wirebuild: the web edition is in $site ($(du -sh "$site" | cut -f1)); ./wirebuild.sh web serve serves it"
}

cmd_web() {
  web_build
  [ "${1:-}" = serve ] || return 0
  shift
  exec node "$ROOT/web/serve.mjs" "$WEB_SITE" "$@"
}

web_browser_test() {
  install_packages "${WEB_PACKAGES[@]}"
  command -v npm >/dev/null || install_packages npm
  (cd "$ROOT/web/test" && npm ci --no-audit --no-fund --silent)
  node "$ROOT/web/test/browser-test.mjs" "$WEB_SITE"
}
