#!/usr/bin/env bash
# Installs the Debian packages this project needs to build, test and run.
# Safe to run again: it only installs what is missing. Uses sudo when not root.
set -euo pipefail

packages=(
    cmake g++ make pkg-config clang-format
    qt6-base-dev qt6-base-private-dev qt6-qpa-plugins libgl-dev libicu-dev
    qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-dejavu-core
    poppler-utils
    xvfb xdotool imagemagick
    xdg-utils
    ccache
    desktop-file-utils appstream lintian man-db dpkg-dev file
    qtkeychain-qt6-dev
    radicale xandikos vdirsyncer python3 openssl
    cyrus-imapd cyrus-caldav sasl2-bin
    python3-icalendar
    dbus dbus-x11 gnome-keyring
)

# `setup.sh fuzz` also installs what the fuzzing build needs, `setup.sh icons`
# what renders the icon's drawing.
if [ "${1:-}" = "fuzz" ]; then
    packages+=(clang-14 libclang-rt-14-dev)
fi
if [ "${1:-}" = "icons" ]; then
    packages+=(librsvg2-bin)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

# cyrus-imapd comes as a mail service that starts at once and listens on every
# address; the tests start Cyrus themselves, so a system one installed here is
# stopped and kept from starting again.
if [[ " ${missing[*]} " == *" cyrus-imapd "* ]] && [ -d /run/systemd/system ]; then
    "${as_root[@]}" systemctl disable --now cyrus-imapd.service
fi
