#!/usr/bin/env bash
# One entry for a fresh Debian 12 machine:
#   ./dev.sh run    install what is missing, build, start the program
#   ./dev.sh test   install what is missing, build, run every test headless
set -euo pipefail
cd "$(dirname "$0")"
what=${1:-run}

packages=(build-essential cmake ninja-build qt6-base-dev libxcb1-dev qt6-translations-l10n
          fonts-ipafont-mincho fonts-ipafont-gothic pkg-config libwmf-dev fonts-urw-base35 libgmp-dev)
if [ "$what" = test ]; then
  packages+=(xvfb xdotool x11-utils imagemagick poppler-utils libbenchmark-dev unrtf
             clang clang-format libclang-rt-14-dev pkg-config python3 desktop-file-utils appstream
             libxcb-xtest0-dev libxcb-damage0-dev libsm-dev libice-dev libxfixes-dev
             dbus-daemon at-spi2-core gir1.2-atspi-2.0 python3-gi lintian man-db dbus-x11)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

case "$what" in
  run)
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build --parallel 2
    exec ./build/bin/ichiji
    ;;
  test)
    # One build for every test, clang's: assertions (the standard library's
    # and Qt's) and the address and undefined-behaviour sanitizers,
    # unoptimised so that it builds quickly; the fuzzers link its libraries.
    # The program to run and install is ./dev.sh run's.
    cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DKWO_SANITIZE=ON \
      "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g1" >/dev/null
    cmake --build build-tests --parallel 2
    export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
    cd build-tests && ctest --output-on-failure --parallel 2
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
