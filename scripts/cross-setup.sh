#!/usr/bin/env bash
# Installs what the ARM builds need, only what is missing: the cross compilers, qemu
# to run their programs here, and the arm64 and armhf builds of the libraries the
# game links (Debian multiarch, so they sit beside the native ones).
# APT_LOCK names a lock file that serialises apt on a machine shared by several
# builds (default: no lock beyond apt's own).
set -euo pipefail

arches=(arm64 armhf)
packages=(g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user pkg-config)
for a in "${arches[@]}"; do
  packages+=(
    "libstdc++6:$a"
    "libjansson-dev:$a" "libsqlite3-dev:$a" "libcurl4-openssl-dev:$a"
    "libgtest-dev:$a" "libgmock-dev:$a"
    # Tests of the web side answer from an HTTP server of their own on loopback.
    "libcpp-httplib-dev:$a"
    # The host with the game, played headless under the emulator.
    "libsdl2-dev:$a" "libsdl2-image-dev:$a" "libsdl2-mixer-dev:$a" "libpng-dev:$a" "libdeflate-dev:$a"
    "libegl-dev:$a" "libgles-dev:$a"
    # SDL_mixer's MIDI decoder wants a JACK library: the same one as the build
    # machine's (JACK 1), which apt would otherwise swap for the other.
    "libjack-dev:$a" "libjack0:$a"
  )
done

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
locked() {
  if [ -n "${APT_LOCK:-}" ]; then
    $sudo flock "$APT_LOCK" "$@"
  else
    $sudo "$@"
  fi
}

added=0
for a in "${arches[@]}"; do
  if ! dpkg --print-foreign-architectures | grep -qx "$a"; then
    locked dpkg --add-architecture "$a"
    added=1
  fi
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# A new architecture has no package lists yet. apt waits for another apt rather than
# failing on its lock.
if [ ${#missing[@]} -gt 0 ] || [ $added -eq 1 ]; then
  locked apt-get -o DPkg::Lock::Timeout=600 update
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  locked env DEBIAN_FRONTEND=noninteractive apt-get install -o DPkg::Lock::Timeout=600 -y --no-install-recommends \
    "${missing[@]}"
fi
