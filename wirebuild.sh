#!/usr/bin/env bash
# Wirebuild set-up: the commands a fresh Debian 12 machine needs.
#   ./wirebuild.sh play        install what is missing, build the release preset, run the game
#   ./wirebuild.sh test        install what is missing, build, run the whole test suite, then again
#                              under the sanitizers with a short run of every fuzz target (and the
#                              browser test when the web edition has been built)
#   ./wirebuild.sh web         install what is missing, build the web edition into build/web/site
#   ./wirebuild.sh web serve   the same, then serve it on 127.0.0.1 (web/commands.sh)
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libsdl2-dev libepoxy-dev libegl-dev libgles-dev libgl1-mesa-dri
  libbullet-dev nlohmann-json3-dev libfmt-dev libcli11-dev
  libfreetype-dev libharfbuzz-dev libfribidi-dev libfontconfig-dev
  libimgui-dev libstb-dev libpng-dev libjpeg-dev libvorbis-dev libzip-dev
  libtinygltf-dev libtinyobjloader-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-core fonts-wqy-microhei xvfb xauth openbox xdotool wmctrl x11-utils
  desktop-file-utils appstream
)
# The web edition's, installed by `web` (and by `test` when it runs the browser test): Debian's
# emscripten and chromium, dpkg-dev to unpack the libraries' source packages, fast_float for exact
# float reading under emscripten's libc++, node for the server and the test (with npm, which some
# node packages bring along and Debian's has apart; puppeteer-core comes from the npm registry).
WEB_PACKAGES=(emscripten chromium dpkg-dev libfast-float-dev nodejs)

install_packages() {  # [package...]: the given ones, PACKAGES when none
  local missing=() wanted=("$@")
  [ ${#wanted[@]} -eq 0 ] && wanted=("${PACKAGES[@]}")
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "wirebuild: installing ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

jobs() { nproc 2>/dev/null || echo 2; }

build() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$(jobs)"
}

# Keeps SDL and Mesa quiet and working on machines with no display or sound card.
headless_env() {
  export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/wirebuild-xdg.XXXXXX)}"
  chmod 700 "$XDG_RUNTIME_DIR"
  export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
}

cmd_play() {
  install_packages
  build release
  local exe="$ROOT/build/release/wirebuild"
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$exe" "$@"
  fi
  headless_env
  local out="$ROOT/out/play-$(date +%Y%m%d-%H%M%S)"
  mkdir -p "$out/shots"
  # The bot plays every designed level (one row each in the stage table), then the run ends; the
  # frame cap (60 minutes of game time; the designed levels take the bot about 40) ends it anyway
  # should the bot get stuck somewhere.
  local designed
  designed=$(grep -o '"LevelPrefabID"' "$ROOT/assets/Resources/Static/StageInfoList.json" | wc -l)
  [ "${designed:-0}" -gt 0 ] || designed=13
  echo "wirebuild: no display; the autoplay bot plays the $designed designed levels headless, writing into $out"
  "$exe" --headless --autoplay --levels "$designed" --fixed-fps 30 --frames 108000 --seed 1 \
    --save-dir "$out/save" --screenshot "$out/shots/play.png" --screenshot-every 150 \
    --log "$out/log.txt" --summary "$out/summary.json" "$@"
  echo "wirebuild: summary in $out/summary.json, screenshots in $out/shots"
}

cmd_test() {
  install_packages
  build release
  headless_env
  ctest --preset release -j "$(jobs)" --timeout 900
  # The whole suite again under AddressSanitizer, UBSan and LeakSanitizer (every program of that
  # build checks leaks, with tests/sanitizer/lsan.supp), and a 20 s run of each fuzz target.
  build asan-ubsan
  ctest --preset asan-ubsan -j "$(jobs)" --timeout 1800
  if [ -f build/web/site/wirebuild.wasm ]; then
    source web/commands.sh
    web_browser_test
  fi
}

case "${1:-}" in
  play) shift; cmd_play "$@" ;;
  test) shift; cmd_test "$@" ;;
  web) shift; source web/commands.sh; cmd_web "$@" ;;
  *) echo "usage: ./wirebuild.sh play|test|web [serve]" >&2; exit 2 ;;
esac
