#!/usr/bin/env bash
# Builds the libraries of android/deps.txt with the Android NDK for each ABI named, into
# android/build/deps/ABI/ (headers, static libraries, pkg-config files), and puts the
# shared ones the APK carries (SDL2, SDL2_image, SDL2_mixer) under
# android/build/deps/jniLibs/ABI/. Fetches and checks the sources first
# (fetch-deps.sh). An ABI already built from the same deps.txt and this script is skipped.
#
# Usage: android/scripts/build-deps.sh MIN_SDK ABI...
#   with ANDROID_NDK_HOME (or ANDROID_NDK_ROOT) naming the NDK; Gradle runs it before
#   the native build with the values of gradle.properties. CMAKE may name the cmake to use.
set -euo pipefail
android=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 2 ]; then
  echo "usage: $0 MIN_SDK ABI..." >&2
  exit 2
fi
min_sdk=$1
shift
ndk=${ANDROID_NDK_HOME:-${ANDROID_NDK_ROOT:-}}
if [ -z "$ndk" ] || [ ! -f "$ndk/build/cmake/android.toolchain.cmake" ]; then
  echo "set ANDROID_NDK_HOME to the NDK (the folder holding build/cmake/android.toolchain.cmake)" >&2
  exit 2
fi
cmake=${CMAKE:-cmake}
jobs=$(getconf _NPROCESSORS_ONLN 2>/dev/null || echo 4)

"$android/scripts/fetch-deps.sh"
src=$android/build/deps/src
stamp_text="$min_sdk $(cat "$android/deps.txt" "$0" | cksum)"

for abi in "$@"; do
  prefix=$android/build/deps/$abi
  work=$android/build/deps/work/$abi
  stamp=$prefix/.built
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$stamp_text" ]; then continue; fi
  rm -rf "$prefix" "$work"
  mkdir -p "$prefix/lib/pkgconfig" "$work"
  # A library that asks pkg-config for another (curl for mbed TLS) finds this ABI's alone,
  # never the build machine's.
  export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH=""
  # Every library for one ABI and API level, found only inside the NDK's sysroot and
  # this prefix. Old minimums in some of the projects' CMake files are accepted. One C++
  # runtime for the whole app (SDL has C++ parts too): the NDK's shared one, which the
  # Android plugin packs.
  common=(-DCMAKE_TOOLCHAIN_FILE="$ndk/build/cmake/android.toolchain.cmake" -DANDROID_ABI="$abi"
          -DANDROID_PLATFORM="android-$min_sdk" -DCMAKE_BUILD_TYPE=Release
          -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix"
          -DCMAKE_POLICY_VERSION_MINIMUM=3.5 -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DANDROID_STL=c++_shared)
  build() {  # name, then its own options
    local name=$1
    shift
    echo "building $name for $abi"
    "$cmake" -S "$src/$name" -B "$work/$name" "${common[@]}" "$@" >"$work/$name.log" 2>&1 ||
      { tail -30 "$work/$name.log" >&2; exit 1; }
    "$cmake" --build "$work/$name" -j "$jobs" >>"$work/$name.log" 2>&1 || { tail -30 "$work/$name.log" >&2; exit 1; }
    "$cmake" --install "$work/$name" >>"$work/$name.log" 2>&1 || { tail -30 "$work/$name.log" >&2; exit 1; }
  }

  build SDL2 -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
  # Pictures through SDL_image's own decoders, sounds through SDL_mixer's (WAV, MP3 by
  # minimp3, Ogg by stb_vorbis): nothing else to fetch.
  build SDL2_image -DBUILD_SHARED_LIBS=ON -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON \
        -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
  build SDL2_mixer -DBUILD_SHARED_LIBS=ON -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_MP3=ON \
        -DSDL2MIXER_MP3_MINIMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF \
        -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_GME=OFF
  # zlib is the NDK's own; a pkg-config file names it for the libraries that ask for it.
  cat >"$prefix/lib/pkgconfig/zlib.pc" <<EOF
Name: zlib
Description: the NDK's zlib
Version: 1.2
Libs: -lz
Cflags:
EOF
  build jansson -DJANSSON_BUILD_SHARED_LIBS=OFF -DJANSSON_BUILD_DOCS=OFF -DJANSSON_EXAMPLES=OFF \
        -DJANSSON_WITHOUT_TESTS=ON
  build libpng -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_TOOLS=OFF -DPNG_EXECUTABLES=OFF
  build mbedtls -DENABLE_TESTING=OFF -DENABLE_PROGRAMS=OFF -DGEN_FILES=OFF -DMBEDTLS_FATAL_WARNINGS=OFF \
        -DUSE_STATIC_MBEDTLS_LIBRARY=ON -DUSE_SHARED_MBEDTLS_LIBRARY=OFF
  # HTTP and HTTPS only; the phone's own certificate folder is the trust store.
  build curl -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DBUILD_LIBCURL_DOCS=OFF \
        -DBUILD_MISC_DOCS=OFF -DENABLE_CURL_MANUAL=OFF -DHTTP_ONLY=ON -DCURL_USE_MBEDTLS=ON -DCURL_USE_OPENSSL=OFF \
        -DCURL_USE_LIBPSL=OFF -DCURL_USE_LIBSSH2=OFF -DUSE_LIBIDN2=OFF -DUSE_NGHTTP2=OFF -DCURL_BROTLI=OFF \
        -DCURL_ZSTD=OFF -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=/system/etc/security/cacerts

  # SQLite is one C file: a static library of it and a pkg-config file naming it.
  mkdir -p "$src/sqlite-project"
  cat >"$src/sqlite-project/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.10)
project(sqlite3 C)
add_library(sqlite3 STATIC "$src/sqlite/sqlite3.c")
target_compile_definitions(sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION)
install(TARGETS sqlite3 ARCHIVE DESTINATION lib)
install(FILES "$src/sqlite/sqlite3.h" "$src/sqlite/sqlite3ext.h" DESTINATION include)
EOF
  build sqlite-project
  sqlite_version=$(awk '$1 == "sqlite" { print $2 }' "$android/deps.txt")
  cat >"$prefix/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: SQLite
Description: SQL database engine
Version: $sqlite_version
Libs: -L\${libdir} -lsqlite3 -lm -ldl
Cflags: -I\${includedir}
EOF

  # The static libraries' own needs (curl's TLS library, libpng's zlib) are private in
  # their pkg-config files, which the game's build does not ask for: made public here.
  for pc in "$prefix"/lib/pkgconfig/*.pc; do
    awk '
      /^Libs\.private:/ { sub(/^Libs\.private:[ \t]*/, ""); libs_private = libs_private " " $0; next }
      /^Requires\.private:/ { sub(/^Requires\.private:[ \t]*/, ""); req_private = req_private " " $0; next }
      { lines[++n] = $0 }
      END {
        for (i = 1; i <= n; i++) {
          line = lines[i]
          if (line ~ /^Libs:/) line = line libs_private
          if (line ~ /^Requires:/ && req_private != "") {
            line = line (line ~ /:[ \t]*$/ ? "" : ",") req_private
            req_done = 1
          }
          print line
        }
        if (!req_done && req_private != "") print "Requires:" req_private
      }' "$pc" >"$pc.new"
    mv "$pc.new" "$pc"
  done
  # What the game's build asks pkg-config for must all be there now, for this ABI alone.
  if ! found=$(pkg-config --libs jansson sqlite3 libcurl libpng sdl2 SDL2_image SDL2_mixer 2>&1); then
    echo "$abi: not every library built is found by pkg-config in $prefix: $found" >&2
    exit 1
  fi

  mkdir -p "$android/build/deps/jniLibs/$abi"
  for lib in SDL2 SDL2_image SDL2_mixer; do
    cp "$prefix/lib/lib$lib.so" "$android/build/deps/jniLibs/$abi/"
  done
  echo "$stamp_text" >"$stamp"
  echo "$abi: libraries in $prefix"
done
