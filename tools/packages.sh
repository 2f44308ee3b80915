# Debian packages, shared by ./run and ./test.
BUILD_PACKAGES=(cmake g++ make qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins libgl-dev libicu-dev fontconfig fonts-dejavu-core qt6-translations-l10n libblkid-dev pkg-config)
# The file-service tests mount real FUSE volumes on loop devices and kill moves with strace; the benches use a Russian locale;
# the window tests queue input as the window system does (Qt's private window-system interface).
TEST_PACKAGES=(util-linux mount strace fuse3 exfat-fuse exfatprogs fuse2fs e2fsprogs ntfs-3g locales qt6-base-private-dev)
# The Debian package: cpack's dpkg-shlibdeps, and the checks of the package.
TEST_PACKAGES+=(dpkg-dev file desktop-file-utils appstream lintian xdg-utils)
# The manual page is formatted, and the bash completion run, as the user's system does.
TEST_PACKAGES+=(groff-base man-db bash-completion)
# The Windows program: the MinGW-w64 cross compiler, the host's Qt tools (in
# BUILD_PACKAGES), Ninja, the installer, and the pictures rendered from SVG.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools
  cmake ninja-build qt6-base-dev qt6-base-dev-tools qt6-translations-l10n librsvg2-bin icoutils nsis zip xz-utils)
# Its tests run under wine (64-bit only), with wine's own fonts; the installed
# program starts on an X server of its own.
WINDOWS_TEST_PACKAGES=(wine wine64 fonts-wine xvfb xauth)
