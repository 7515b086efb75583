#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need.
# Safe to run again: only missing packages are installed.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev
  qtkeychain-qt6-dev qt6-translations-l10n
  libcpp-httplib-dev libssl-dev libsqlite3-dev libpq-dev postgresql libarchive-dev
  nlohmann-json3-dev libsodium-dev libpng-dev libjpeg62-turbo-dev libxlsxwriter-dev libzip-dev libcurl4-openssl-dev
  fonts-noto-core fonts-liberation2
  python3 python3-xlrd python3-openpyxl python3-docx python3-aiosmtpd poppler-utils
  xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "[setup] all ${#PACKAGES[@]} packages are installed"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "[setup] installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "[setup] done"
