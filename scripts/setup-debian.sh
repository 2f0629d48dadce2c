#!/bin/bash
# Installs what building, running and testing the tool need on Debian 12, and the locales the
# language tests use. Safe to run again: it does nothing when everything is there.
#   --wine   also Wine, to test the Windows build, and icoutils, to read its resources
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libwxgtk3.2-dev
  googletest libgtest-dev
  xvfb xauth libx11-dev libxtst-dev
  locales fonts-dejavu-core
  xdg-utils  # xdg-open, which the links hand their pages to
)
[ "${1:-}" = --wine ] && packages+=(wine wine64 icoutils)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi

wanted_locales=(cs_CZ.UTF-8 sk_SK.UTF-8 en_US.UTF-8)
regenerate=no
for name in "${wanted_locales[@]}"; do
  short=$(echo "$name" | sed 's/UTF-8/utf8/')
  locale -a 2>/dev/null | grep -qx "$short" && continue
  sed -i -E "s/^# *($name UTF-8)/\1/" /etc/locale.gen
  grep -q "^$name UTF-8" /etc/locale.gen || echo "$name UTF-8" >> /etc/locale.gen
  regenerate=yes
done
[ "$regenerate" = no ] || locale-gen
