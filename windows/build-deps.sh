#!/usr/bin/env bash
# Builds the static MinGW-w64 libraries the Windows executable links against:
# libjpeg-turbo, libpng, libtiff and wxMSW 3.2, all from Debian's own source
# packages (Debian ships no wxMSW). The result lives outside the clone so that
# every clone and build folder on the machine shares it; a finished prefix is
# reused as long as the recipe below has not changed.
#
#   SVCMEND_MINGW_CACHE  cache folder (default /var/cache/velmor-svcmend-mingw)
#   SVCMEND_JOBS         parallel jobs (default: nproc)
set -euo pipefail

CACHE=${SVCMEND_MINGW_CACHE:-/var/cache/velmor-svcmend-mingw}
PREFIX=$CACHE/prefix
HOST=x86_64-w64-mingw32
JOBS=${SVCMEND_JOBS:-$(nproc)}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
TOOLCHAIN=$HERE/mingw-toolchain.cmake

PACKAGES=(
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
  cmake make nasm dpkg-dev xz-utils bzip2
)

# wxMSW: only what the tool and its tests can use. No expat in Debian's wx
# source, so no XML (and hence no XRC/richtext); the other libraries would only
# cost build time.
WX_CONFIGURE_FLAGS=(
  --host="$HOST" --prefix="$PREFIX"
  --with-msw --disable-shared --enable-unicode --disable-tests
  --with-libjpeg=sys --with-libpng=sys --with-libtiff=sys --with-zlib=sys
  --with-regex=builtin --without-expat --without-liblzma --without-libjbig
  --without-opengl --disable-webview --disable-mediactrl --disable-stc
  --disable-richtext --disable-xrc --disable-aui --disable-propgrid --disable-ribbon
)
# libtiff without its JPEG codec: wx-config lists -ljpeg before -ltiff, which
# a static link cannot resolve; JPEG-in-TIFF is of no use to the tool anyway.
TIFF_CMAKE_FLAGS=(
  -DBUILD_SHARED_LIBS=OFF -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF
  -Dtiff-docs=OFF -Dcxx=OFF -Djpeg=OFF -Dold-jpeg=OFF -Dzlib=ON -Dlibdeflate=OFF
  -Dlzma=OFF -Dzstd=OFF -Dwebp=OFF -Djbig=OFF -Dlerc=OFF
)
PNG_CMAKE_FLAGS=(-DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF)
JPEG_CMAKE_FLAGS=(-DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON)

# Any change here invalidates the cached prefix.
RECIPE="recipe 1
wx: ${WX_CONFIGURE_FLAGS[*]}
tiff: ${TIFF_CMAKE_FLAGS[*]}
png: ${PNG_CMAKE_FLAGS[*]}
jpeg: ${JPEG_CMAKE_FLAGS[*]}"
STAMP=$PREFIX/.svcmend-deps-complete

tools_present() {
  command -v $HOST-gcc-posix >/dev/null && command -v $HOST-g++-posix >/dev/null &&
    command -v cmake >/dev/null && [ -f /usr/$HOST/lib/libz.a ]
}

prefix_complete() {
  [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$RECIPE" ]
}

if prefix_complete && tools_present; then
  echo "MinGW dependencies ready: $PREFIX"
  exit 0
fi

SUDO=
if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
fi

log() { echo "== build-deps: $*"; }

install_packages() {
  log "installing packages"
  $SUDO apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${PACKAGES[@]}" >/dev/null
}

# A deb-src twin of the machine's own Debian entries, so that no archive host
# is named here.
ensure_deb_src() {
  local list=/etc/apt/sources.list.d/svcmend-src.sources
  local deb822=/etc/apt/sources.list.d/debian.sources
  local new
  if [ -f "$deb822" ]; then
    new=$(awk 'BEGIN { RS = "" }
      {
        n = split($0, line, "\n"); keep = 0; out = ""
        for (i = 1; i <= n; i++) {
          if (line[i] ~ /^Types:/) {
            if (line[i] ~ /[ \t]deb([ \t]|$)/) keep = 1
            line[i] = "Types: deb-src"
          }
          out = out line[i] "\n"
        }
        if (keep) printf "%s\n", out
      }' "$deb822")
  elif [ -f /etc/apt/sources.list ]; then
    list=/etc/apt/sources.list.d/svcmend-src.list
    new=$(sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list)
  else
    echo "build-deps: no Debian apt sources found to derive deb-src from" >&2
    exit 1
  fi
  if [ -z "$new" ]; then
    echo "build-deps: no 'deb' entries in the apt sources" >&2
    exit 1
  fi
  if [ ! -f "$list" ] || [ "$(cat "$list")" != "$new" ]; then
    log "adding $list"
    printf '%s\n' "$new" | $SUDO tee "$list" >/dev/null
  fi
  $SUDO apt-get update -qq
}

# Unpacks a source package under $CACHE/src/<pkg>/ and prints the tree's path.
# A mirror may lack the newest (security) revision's sources, so older
# revisions the archive lists are tried in turn.
fetch_source() {
  local pkg=$1 dir=$CACHE/src/$1 tree
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir"
    mkdir -p "$dir"
    local spec ok="" log=$CACHE/logs/fetch-$pkg.log
    mkdir -p "$CACHE/logs"
    : >"$log"
    for spec in $(apt-cache showsrc "$pkg" | awk -v p="$pkg" '/^Version:/ { print p "=" $2 }' | sort -rV); do
      if (cd "$dir" && apt-get -q -o APT::Sandbox::User=root source "$spec") >>"$log" 2>&1; then
        ok=1
        break
      fi
      find "$dir" -mindepth 1 -maxdepth 1 -type d -exec rm -rf {} +
    done
    if [ -z "$ok" ]; then
      cat "$log" >&2
      echo "build-deps: could not fetch the source of $pkg" >&2
      exit 1
    fi
    touch "$dir/.unpacked"
  fi
  tree=$(find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  [ -n "$tree" ] || { echo "build-deps: no unpacked tree for $pkg" >&2; exit 1; }
  echo "$tree"
}

done_step() { [ -f "$CACHE/stamps/$1" ]; }
mark_step() { mkdir -p "$CACHE/stamps" && touch "$CACHE/stamps/$1"; }

cmake_dep() {
  local name=$1 src=$2
  shift 2
  local build=$CACHE/build/$name log=$CACHE/logs/$name.log
  rm -rf "$build"
  mkdir -p "$CACHE/logs"
  # Absolute directories: libjpeg-turbo takes a relative LIBDIR from the
  # current folder, not from the prefix.
  cmake -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DCMAKE_INSTALL_LIBDIR="$PREFIX/lib" -DCMAKE_INSTALL_INCLUDEDIR="$PREFIX/include" \
    "$@" >"$log" 2>&1 ||
    { tail -n 40 "$log" >&2; exit 1; }
  { cmake --build "$build" -j "$JOBS" && cmake --install "$build"; } >>"$log" 2>&1 ||
    { tail -n 40 "$log" >&2; exit 1; }
}

build_jpeg() {
  done_step jpeg && return
  log "libjpeg-turbo"
  local src
  src=$(fetch_source libjpeg-turbo)
  cmake_dep jpeg "$src" "${JPEG_CMAKE_FLAGS[@]}"
  mark_step jpeg
}

build_png() {
  done_step png && return
  log "libpng"
  local src
  src=$(fetch_source libpng1.6)
  cmake_dep png "$src" "${PNG_CMAKE_FLAGS[@]}"
  mark_step png
}

build_tiff() {
  done_step tiff && return
  log "libtiff"
  local src
  src=$(fetch_source tiff)
  cmake_dep tiff "$src" "${TIFF_CMAKE_FLAGS[@]}"
  mark_step tiff
}

build_wx() {
  done_step wx && return
  log "wxMSW (configure, then make -j$JOBS)"
  local src build=$CACHE/build/wx log=$CACHE/logs/wx.log
  src=$(fetch_source wxwidgets3.2)
  rm -rf "$build"
  mkdir -p "$build" "$CACHE/logs"
  # Keep the host's pkg-config from offering GTK-side libraries.
  (cd "$build" && PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig" PKG_CONFIG_PATH="" \
    "$src/configure" --build="$("$src/config.guess")" "${WX_CONFIGURE_FLAGS[@]}" \
    CC=$HOST-gcc-posix CXX=$HOST-g++-posix \
    CPPFLAGS="-I$PREFIX/include" LDFLAGS="-L$PREFIX/lib") >"$log" 2>&1 ||
    { tail -n 40 "$log" >&2; exit 1; }
  { make -C "$build" -j "$JOBS" && make -C "$build" install; } >>"$log" 2>&1 ||
    { grep -n -m 20 -E 'error|Error' "$log" >&2; tail -n 20 "$log" >&2; exit 1; }
  mark_step wx
}

main() {
  mkdir -p "$CACHE"
  exec 9>"$CACHE/.lock"
  if ! flock -n 9; then
    log "waiting for another build of $CACHE"
    flock 9
  fi
  if prefix_complete && tools_present; then
    echo "MinGW dependencies ready: $PREFIX"
    return
  fi

  install_packages
  if prefix_complete; then
    echo "MinGW dependencies ready: $PREFIX"
    return
  fi
  # A different recipe (or a half-built cache from one) starts afresh.
  if [ ! -f "$CACHE/recipe" ] || [ "$(cat "$CACHE/recipe")" != "$RECIPE" ]; then
    rm -rf "$CACHE/src" "$CACHE/build" "$CACHE/stamps" "$PREFIX"
    printf '%s\n' "$RECIPE" >"$CACHE/recipe"
  fi
  ensure_deb_src

  build_jpeg
  build_png
  build_tiff
  build_wx

  printf '%s\n' "$RECIPE" >"$STAMP"
  # Sources and objects are not needed once installed; the logs stay.
  rm -rf "$CACHE/build" "$CACHE/src"
  echo "MinGW dependencies ready: $PREFIX"
}

main
