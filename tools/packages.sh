# Debian packages, shared by ./run and ./test.
BUILD_PACKAGES=(cmake g++ make qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins libgl-dev libicu-dev fontconfig fonts-dejavu-core)
# The file-service tests mount real FUSE volumes on loop devices; the benches use a Russian locale.
TEST_PACKAGES=(util-linux mount fuse3 exfat-fuse exfatprogs fuse2fs e2fsprogs ntfs-3g locales)
# The Debian package: cpack's dpkg-shlibdeps, and the checks of the package.
TEST_PACKAGES+=(dpkg-dev file desktop-file-utils appstream lintian)
