#!/bin/sh
# Installs the Debian packages that building, running and testing the program need.
# Idempotent: apt-get runs only when a package is missing. Packages named as arguments are
# installed too (CI adds the formatter and clang).
set -eu

PACKAGES="
g++ cmake ninja-build pkgconf
qt6-base-dev libqt6sql6-ibase qt6-image-formats-plugins qt6-translations-l10n
libfbclient2 firebird-dev firebird3.0-server-core firebird3.0-utils firebird3.0-server
zlib1g-dev libxlsxwriter-dev libzip-dev libzint-dev
fonts-noto-cjk fonts-dejavu-core poppler-utils
libgtest-dev libgmock-dev libbenchmark-dev
$*
"

missing=""
for package in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
echo "Installing:$missing"
$SUDO apt-get update
# The Firebird server package must not start a service or ask for a password while installing.
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
