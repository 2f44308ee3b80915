# Debian packages, shared by ./run and ./test.
BUILD_PACKAGES=(cmake g++ make qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins libgl-dev libicu-dev fontconfig fonts-dejavu-core)
# The file-service tests mount real FUSE volumes on loop devices and kill moves with strace; the benches use a Russian locale.
TEST_PACKAGES=(util-linux mount strace fuse3 exfat-fuse exfatprogs fuse2fs e2fsprogs ntfs-3g locales)
