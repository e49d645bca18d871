#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing Tessellaray need.
# Only what is missing is installed; works as root or through sudo.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git python3 ccache
  # the test build's compiler and linker, with the sanitizers' and libFuzzer's runtimes
  clang lld libclang-rt-14-dev
  # Qt 6 (Core, Gui, Widgets, OpenGL widgets, PrintSupport, DBus, Network, Concurrent, Test) and Svg
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6opengl6-dev libgl-dev libxcb1-dev
  # the X server's screen saver extension (holding off blanking without a desktop service)
  libxss-dev
  # images, metadata, movies, playback
  libvips-dev libvips-tools libexiv2-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev libavfilter-dev ffmpeg
  libmpv-dev
  # stores, compression, crypto, passwords
  libsqlite3-dev zlib1g-dev libssl-dev libsecret-1-dev
  # speech commands: the recogniser, its US English model, audio from PulseAudio
  libpocketsphinx-dev libsphinxbase-dev pocketsphinx-en-us libpulse-dev
  # running tests headless and with a real session bus and keyring
  xvfb xauth xdotool dbus dbus-x11 gnome-keyring
  # a real window manager without a compositor for the end-to-end tests that need window frames,
  # and wmctrl to close windows the way a window manager does
  openbox wmctrl
  # a compositing manager, under which the bezel checks run once more (windows drawn with alpha)
  xcompmgr
  # a Wayland desktop for the end-to-end checks that run the program as a Wayland client: weston
  # (its headless backend) and Qt's Wayland platform plugin
  weston qt6-wayland
  # the end-to-end tests' reading of the clipboard, and writing a camera's Exif into a photo
  xclip libimage-exiftool-perl
  # the small X session manager that ends a session under the end-to-end test of logging out
  libsm-dev libice-dev
  # tests only: the spoken phrases the speech-command tests record (ffmpeg resamples them)
  espeak-ng
  # the desktop's MIME database and file information (the catalog type)
  shared-mime-info libglib2.0-bin
  # checking the desktop entry, and the desktop's cache of which programs open which types
  desktop-file-utils
  # the benchmarks' reference tools (vipsthumbnail comes with libvips-tools)
  fdupes
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "setup: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
