#!/usr/bin/env bash
# Downloads the source release of every library in android/deps.txt, checks each
# archive against its SHA-256 and unpacks it under android/build/deps/src/NAME/.
# An archive whose checksum differs, or whose checksum is still TO-BE-FILLED, is refused
# and nothing is built from it. Archives already downloaded and checked are kept.
#
# Usage: android/scripts/fetch-deps.sh [--wrapper] [NAME...]   (every library by default)
#   --wrapper  also makes ./gradlew: downloads the Gradle named by
#              gradle/wrapper/gradle-wrapper.properties (checked against its
#              distributionSha256Sum) and has it write the wrapper's script and jar.
set -euo pipefail
android=$(cd "$(dirname "$0")/.." && pwd)
deps_file=$android/deps.txt
downloads=$android/build/deps/downloads
sources=$android/build/deps/src

wrapper=0
wanted=()
for arg in "$@"; do
  case $arg in
    --wrapper) wrapper=1 ;;
    -*) echo "unknown option $arg" >&2; exit 2 ;;
    *) wanted+=("$arg") ;;
  esac
done

sha256_of() {
  if command -v sha256sum >/dev/null; then
    sha256sum "$1" | cut -d' ' -f1
  else
    shasum -a 256 "$1" | cut -d' ' -f1
  fi
}

download() {  # url file
  local part="$2.part"
  if command -v curl >/dev/null; then
    curl --fail --location --silent --show-error --retry 3 -o "$part" "$1"
  else
    wget -q -O "$part" "$1"
  fi
  mv "$part" "$2"
}

# Downloads url to file unless a file with the right checksum is there already.
fetch_checked() {  # name url sha256 file
  local name=$1 url=$2 sha=$3 file=$4
  if ! [[ $sha =~ ^[0-9a-f]{64}$ ]]; then
    echo "$name: its checksum in $deps_file is \"$sha\", not a SHA-256: fill it in from the" \
         "release's published checksum before building" >&2
    exit 1
  fi
  if [ -f "$file" ] && [ "$(sha256_of "$file")" = "$sha" ]; then return 0; fi
  echo "downloading $url"
  download "$url" "$file"
  local got
  got=$(sha256_of "$file")
  if [ "$got" != "$sha" ]; then
    rm -f "$file"
    echo "$name: $url has SHA-256 $got, not $sha as $deps_file says; refused" >&2
    exit 1
  fi
}

mkdir -p "$downloads" "$sources"
found=0
while read -r name version sha url; do
  case $name in ''|'#'*) continue ;; esac
  if [ ${#wanted[@]} -gt 0 ] && [[ " ${wanted[*]} " != *" $name "* ]]; then continue; fi
  found=$((found + 1))
  archive=$downloads/${url##*/}
  fetch_checked "$name" "$url" "$sha" "$archive"
  # Unpacked once per checked archive: the stamp names the checksum it came from.
  stamp=$sources/$name.unpacked
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$sha" ] && [ -d "$sources/$name" ]; then continue; fi
  rm -rf "${sources:?}/$name" "$stamp"
  mkdir -p "$sources/$name"
  tar -xf "$archive" -C "$sources/$name" --strip-components=1
  echo "$sha" >"$stamp"
  echo "$name $version: unpacked into $sources/$name"
done <"$deps_file"
if [ ${#wanted[@]} -gt 0 ] && [ "$found" -ne ${#wanted[@]} ]; then
  echo "not every one of ${wanted[*]} is in $deps_file" >&2
  exit 2
fi

if [ "$wrapper" = 1 ]; then
  props=$android/gradle/wrapper/gradle-wrapper.properties
  url=$(sed -n 's/^distributionUrl=//p' "$props" | sed 's/\\:/:/g')
  sha=$(sed -n 's/^distributionSha256Sum=//p' "$props")
  zip=$downloads/${url##*/}
  fetch_checked gradle "$url" "$sha" "$zip"
  gradle_home=$android/build/deps/gradle
  rm -rf "$gradle_home"
  mkdir -p "$gradle_home"
  (cd "$gradle_home" && unzip -q "$zip")
  # Written in an empty folder, so the wrapper task does not configure the app (which
  # would want the SDK), then copied beside the committed properties.
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  touch "$scratch/settings.gradle"
  "$gradle_home"/gradle-*/bin/gradle -q -p "$scratch" wrapper --gradle-distribution-url "$url" \
    --gradle-distribution-sha256-sum "$sha"
  cp "$scratch/gradlew" "$scratch/gradlew.bat" "$android/"
  mkdir -p "$android/gradle/wrapper"
  cp "$scratch/gradle/wrapper/gradle-wrapper.jar" "$android/gradle/wrapper/"
  echo "made $android/gradlew"
fi
