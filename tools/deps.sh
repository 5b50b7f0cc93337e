# Sourced by ./run and ./test: installs the Debian packages the build needs.
ROWMEND_PACKAGES=(
    g++ cmake ninja-build pkg-config
    qtbase5-dev qtbase5-dev-tools
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libicu-dev nlohmann-json3-dev libzip-dev libpugixml-dev libgtest-dev
    fonts-dejavu-core
    desktop-file-utils appstream lintian dpkg-dev file
)

rowmend_install_deps() {
    rowmend_install_packages "${ROWMEND_PACKAGES[@]}"
}

# Installs those of the named packages that are missing; the package lists are
# updated only when something is.
rowmend_install_packages() {
    local missing=()
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
}
