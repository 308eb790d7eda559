# Sourced by scripts/run and scripts/test: installs what the build needs, then configures and
# builds the tree given in BUILD_DIR with the extra CMake options in CMAKE_EXTRA.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

PACKAGES=(cmake ninja-build g++ clang pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev mdbtools xvfb xauth imagemagick
  libclang-rt-14-dev fonts-dejavu-core ccache
  qt6-translations-l10n)
# pdftotext reads the nomenclature document back in its test.
PACKAGES+=(poppler-utils)
# xmllint checks that the Base élèves export files are well-formed.
PACKAGES+=(libxml2-utils)
# The manual (Markdown made into HTML), the icon's PNG sizes, the checks of the desktop entry,
# the AppStream description and the manual pages, and the Debian package (scripts/package deb).
PACKAGES+=(python3-markdown librsvg2-bin desktop-file-utils appstream man-db groff dpkg-dev file lintian)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installation des paquets manquants : ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

# Several work trees of the project share ccache's results: paths are hashed relative to the
# tree, and the build folder's own path is left out of the debug information's hash.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

build_tree() {
  local dir="$1"; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}

install_missing
