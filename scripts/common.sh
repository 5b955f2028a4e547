# Shared by the set-up scripts: package lists and installing what is missing.

BUILD_PACKAGES="build-essential cmake gettext pkg-config qt6-base-dev libopenal-dev libpulse-dev libx11-dev libxext-dev libxcb1-dev libx11-xcb-dev fonts-liberation libopenal1 qt6-image-formats-plugins qt6-base-private-dev libwayland-dev wayland-protocols"
TEST_PACKAGES="xauth python3-xdg pulseaudio pulseaudio-utils xcompmgr sway grim googletest libgtest-dev libbenchmark-dev xvfb openbox xdotool wmctrl x11-utils x11-xserver-utils xclip imagemagick faketime clang libclang-rt-14-dev sox dpkg-dev lintian desktop-file-utils appstream man-db libsm-dev libice-dev weston xwayland qt6-wayland gnome-shell mutter dbus-user-session libglib2.0-bin kwin-wayland plasma-wayland-protocols pipewire pipewire-pulse wireplumber"

# Installs the Debian packages that are not installed yet (through sudo when not root).
install_missing() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

jobs() { nproc 2>/dev/null || echo 2; }
