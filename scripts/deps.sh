# Sourced by scripts/run and scripts/test: installs the Debian 12 packages the
# build, the program and the tests need, only those missing.
ZQB_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libqt6opengl6-dev libxkbcommon-dev libqt6sql6-sqlite qt6-svg-dev
  qt6-charts-dev qt6-multimedia-dev qt6-l10n-tools qt6-translations-l10n
  libsqlite3-dev libxlsxwriter-dev liborcus-dev libixion-dev libzip-dev zlib1g-dev libicu-dev
  libsodium-dev qtkeychain-qt6-dev
  # Qt Multimedia plays Music/1.mp3 through GStreamer here: playback and
  # conversion (base), the MP3 decoder and automatic sink (good), and the
  # sound servers' sinks.
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-pulseaudio gstreamer1.0-alsa
  googletest libgtest-dev libbenchmark-dev
  # The workbooks we write are read back through orcus's model, whose ixion
  # headers need Boost's (the tests' read-backs and the import bench).
  libboost-dev
  # The fuzz targets: clang with libFuzzer and the sanitizers' runtimes.
  clang-14 libclang-rt-14-dev
  # Saved PDFs: a CJK font whose ideographs share no glyph with the radicals,
  # so a PDF's text reads back as printed.
  fonts-noto-cjk fonts-wqy-microhei xvfb xauth dbus gnome-keyring
  # Print previews are read back as PDF text; the updater's tests serve
  # archives made by Info-ZIP from a local Python server; the package is
  # built by CPack and checked by the desktop validators.
  poppler-utils python3 zip unzip dpkg-dev fakeroot file desktop-file-utils appstream librsvg2-bin
)

zqb_install_deps() {
  local missing=() p
  for p in "${ZQB_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}
