# shellcheck shell=bash
# Sourced by the scripts: the Debian packages each purpose needs, one list a
# purpose, and rowmend_install_for PURPOSE..., which installs those missing.
#
#   run    building and running the program (./run)
#   test   what the test suite adds (./test)
#   ci     the Qt 6 suite and the packaging tests (./test --all, .ci/run)
#   fuzz   coverage-guided fuzzing with clang (./fuzz; it adds clang's own
#          sanitizer runtime, whose name depends on the clang installed)
#   bench  the tools bench/compare measures against

# What every build needs: the compiler and build tools, and the libraries of
# the Qt-free core.
ROWMEND_BUILD_TOOLS=(g++ cmake ninja-build pkg-config)
ROWMEND_CORE_LIBRARIES=(libicu-dev nlohmann-json3-dev libzip-dev libpugixml-dev)

ROWMEND_RUN_PACKAGES=(
    "${ROWMEND_BUILD_TOOLS[@]}" "${ROWMEND_CORE_LIBRARIES[@]}"
    qtbase5-dev qtbase5-dev-tools
    fonts-dejavu-core # the manual is typeset at build time
)
ROWMEND_TEST_PACKAGES=(libgtest-dev)
ROWMEND_CI_PACKAGES=(
    qt6-base-dev qt6-base-dev-tools libgl-dev
    desktop-file-utils appstream lintian dpkg-dev file
)
ROWMEND_FUZZ_PACKAGES=("${ROWMEND_BUILD_TOOLS[@]}" "${ROWMEND_CORE_LIBRARIES[@]}" clang)
ROWMEND_BENCH_PACKAGES=(python3-openpyxl python3-pandas)

# rowmend_install_for PURPOSE...: the packages of those purposes, installed
# where missing.
rowmend_install_for() {
    local packages=()
    local purpose
    for purpose in "$@"; do
        case $purpose in
        run) packages+=("${ROWMEND_RUN_PACKAGES[@]}") ;;
        test) packages+=("${ROWMEND_TEST_PACKAGES[@]}") ;;
        ci) packages+=("${ROWMEND_CI_PACKAGES[@]}") ;;
        fuzz) packages+=("${ROWMEND_FUZZ_PACKAGES[@]}") ;;
        bench) packages+=("${ROWMEND_BENCH_PACKAGES[@]}") ;;
        *)
            echo "rowmend_install_for: no package list for \"$purpose\"" >&2
            return 2
            ;;
        esac
    done
    rowmend_install_packages "${packages[@]}"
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
