#!/usr/bin/env bash
# Installs what building, playing and testing Rotorfire need, when it is missing.
# Quick when everything is there: it asks dpkg, never apt, in that case.
set -euo pipefail

packages=(g++ cmake make pkg-config libsdl2-dev libx11-dev libgtest-dev libbenchmark-dev xvfb xdotool x11-apps
          python3 clang libclang-rt-dev time clang-format shellcheck openbox libcli11-dev
          libpng-dev x11-utils libgif-dev libtomlplusplus-dev dpkg-dev file lintian appstream
          desktop-file-utils
          emscripten nodejs chromium libsqlite3-dev)
# The browser test's Node packages come through npm; a Node.js from elsewhere brings its own.
command -v npm >/dev/null 2>&1 || packages+=(npm)

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    echo "rotorfire: this is not a Debian or Ubuntu system, so nothing was installed." >&2
    echo "Install these (Debian names) with your package manager, then run make again:" >&2
    echo "  ${packages[*]}" >&2
    exit 1
fi

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "rotorfire: need root or sudo to install: ${missing[*]}" >&2
        exit 1
    fi
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq "${missing[@]}"
