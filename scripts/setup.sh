#!/usr/bin/env bash
# Installs what the build, the tests and the benchmarks need. Safe to run again.
#   bash scripts/setup.sh [--quiet]    (--quiet: say nothing when all is there)
set -euo pipefail

packages=(cmake ninja-build g++ clang libclang-rt-14-dev libpugixml-dev libpng-dev
          libgtest-dev libgmock-dev googletest libbenchmark-dev libcli11-dev locales)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

need_locale=0
locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' || need_locale=1

if [ ${#missing[@]} -eq 0 ] && [ $need_locale -eq 0 ]; then
  [ "${1:-}" = "--quiet" ] || echo "setup: everything is installed"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  # On standard error, so that callers hiding the output still show it.
  {
    [ ${#missing[@]} -gt 0 ] && echo "setup: missing packages: ${missing[*]}"
    [ $need_locale -eq 1 ] && echo "setup: missing locale: de_DE.UTF-8"
    echo "setup: run this as root:"
    echo "  bash $(realpath "$0")"
    if command -v sudo >/dev/null 2>&1; then
      echo "setup: or, with sudo:"
      echo "  sudo bash $(realpath "$0")"
    fi
  } >&2
  exit 1
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ $need_locale -eq 1 ]; then
  if ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
  fi
  locale-gen de_DE.UTF-8 >/dev/null
fi
echo "setup: done"
