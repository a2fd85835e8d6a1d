#!/usr/bin/env bash
# Installs the Debian packages the editor needs to build, run and test.
# Safe to run again: packages already present are skipped, and the package
# lists are refreshed only when something has to be installed.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  # the check of the application's rooms (scripts/check-rooms.py)
  python3
  clang libclang-rt-14-dev lld
  # glibc's own symbols, and llvm-symbolizer (llvm), which the sanitizers'
  # runtimes look for on the PATH to name frames at all: without it every
  # frame is <null>, and the ThreadSanitizer suppressions naming functions
  # (glibc's tzset_internal, PulseAudio's pa_xfree) match nothing
  libc6-dbg llvm
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev
  # Qt's own dialogs and buttons in the interface language
  qt6-translations-l10n
  libplist-dev
  libpugixml-dev qt6-image-formats-plugins
  libavformat-dev libavcodec-dev libavutil-dev libavfilter-dev
  libswscale-dev libswresample-dev libavdevice-dev libpostproc-dev libyuv-dev libhwy-dev
  libsoundtouch-dev libheif-dev libminizip-dev zlib1g-dev libssl-dev
  libavahi-client-dev libpulse-dev pulseaudio libsndfile1-dev
  # Wayland screen recording reads the portal's PipeWire stream; its tests run their own daemon
  libpipewire-0.3-dev pipewire
  # the receiver's publication test runs its own avahi daemon on its own bus
  avahi-daemon dbus-daemon iproute2
  libicu-dev libfontconfig-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # the text tests load DejaVu Sans by file, its oblique faces (fonts-dejavu-extra) included
  fonts-dejavu-core fonts-dejavu-extra fonts-liberation2 fonts-wqy-microhei
  xvfb xauth
  # the user journeys: a window manager, XTest input, gdb for the stacks of a hung editor
  openbox libxtst-dev gdb
  # the peer the command runner's tests run the same command lines through
  ffmpeg
  qt6-l10n-tools libx11-dev libxcb1-dev libxcb-xtest0-dev libxext-dev libxfixes-dev libxcomposite-dev desktop-file-utils shared-mime-info
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
