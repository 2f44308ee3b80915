#pragma once
// Loop-mounted FUSE volumes (exFAT, ext2 through fuse2fs, ntfs-3g) for tests
// that need the file systems of removable media, and ext2/3/4 in the kernel
// made with 128-byte inodes, which keep no birth time. Needs root, and
// /dev/fuse for the FUSE ones; otherwise skipReason() says why.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <string>
#include <unistd.h>

struct CommandResult {
    bool ok = false;
    QString output;
};

inline CommandResult Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return {false, program + ": cannot start"};
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {false, program + ": timed out"};
    }
    const QString out = QString::fromLocal8Bit(p.readAll()).trimmed();
    return {p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, out};
}

inline QString FindTool(const QString& name)
{
    return QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
}

// A serial number that no other exFAT volume made by this process has.
inline QString NewExfatSerial()
{
    static quint32 next = QRandomGenerator::global()->bounded(1u, 0x7fffffffu);
    return "0x" + QString::number(next++, 16);
}

// A FUSE volume on an image file, mounted for the test run and always
// unmounted (and its loop device detached) when it goes away.
class FuseVolume {
public:
    enum Kind { ExFat, Ext2Fuse, Ntfs3g, Ext4SmallInodes, Ext3SmallInodes, Ext2SmallInodes };

    explicit FuseVolume(Kind kind) : m_kind(kind) { m_skipReason = Mount(); }

    ~FuseVolume()
    {
        if (!Unmount())
            Run(FindTool("umount"), {"-l", m_at});
        if (!m_loopDevice.isEmpty()) {
            for (int i = 0; i < 20 && !Run(FindTool("losetup"), {"-d", m_loopDevice}).ok; ++i)
                QThread::msleep(200);
        }
    }
    FuseVolume(const FuseVolume&) = delete;
    FuseVolume& operator=(const FuseVolume&) = delete;

    bool ok() const { return m_skipReason.isEmpty(); }
    const QString& skipReason() const { return m_skipReason; }
    // Where the volume is mounted now.
    std::string root() const { return QFile::encodeName(m_at).toStdString(); }

    QString image() const { return m_work.filePath("volume.img"); }
    bool Unmount()
    {
        if (!m_mounted)
            return true;
        for (int i = 0; i < 20; ++i) {
            if (Run(FindTool("umount"), {m_at}).ok) {
                m_mounted = false;
                return true;
            }
            QThread::msleep(200);
        }
        return false;
    }
    // Takes the volume away at once, as a pulled stick is, also while
    // something still has it open (umount -l).
    bool UnmountLazily()
    {
        if (!m_mounted)
            return true;
        if (!Run(FindTool("umount"), {"-l", m_at}).ok)
            return false;
        m_mounted = false;
        return true;
    }

    // Unmounts and mounts the same file system again: a stick pulled and
    // put back. Empty on success, else why not.
    QString Remount() { return MountAt(m_mountPoint); }

    // Unmounts and mounts the same file system at another place (an empty
    // folder), as a stick put into another port may be. Empty on success,
    // else why not.
    QString MountAt(const QString& place)
    {
        if (!Unmount())
            return "cannot unmount";
        const QString device = m_loopDevice.isEmpty() ? m_work.filePath("volume.img") : m_loopDevice;
        if (const auto r = Run(Mounter(), {device, place}); !r.ok)
            return "mount refused: " + r.output;
        m_at = place;
        m_mounted = true;
        return {};
    }
    // Where the volume is mounted when nothing else is asked.
    QString homeMountPoint() const { return m_mountPoint; }

    // Unmounts, makes a new file system of the other kind on the same
    // device, and mounts that: a stick swapped for another one. Empty on
    // success, else why not.
    QString Reformat(Kind kind)
    {
        if (!Unmount())
            return "cannot unmount";
        m_kind = kind;
        const QString device = m_loopDevice.isEmpty() ? m_work.filePath("volume.img") : m_loopDevice;
        return MakeAndMount(device);
    }

    // Unmounts, writes the image of source (unmounted) onto this volume's
    // device and mounts that: a dd copy of a stick, its identity and all.
    // Empty on success, else why not.
    QString CloneOf(const FuseVolume& source)
    {
        if (!Unmount())
            return "cannot unmount";
        const QString device = m_loopDevice.isEmpty() ? image() : m_loopDevice;
        if (const auto r = Run(FindTool("dd"), {"if=" + source.image(), "of=" + device, "bs=1M", "conv=notrunc,fsync",
                                               "status=none"});
            !r.ok)
            return "dd failed: " + r.output;
        m_kind = source.m_kind;
        return MountAt(m_mountPoint);
    }

private:
    QString Mounter() const
    {
        switch (m_kind) {
        case ExFat:
            return FindTool("mount.exfat-fuse");
        case Ext2Fuse:
            return FindTool("fuse2fs");
        case Ntfs3g:
            return FindTool("ntfs-3g");
        case Ext4SmallInodes:
        case Ext3SmallInodes:
        case Ext2SmallInodes:
            return FindTool("mount");
        }
        return {};
    }

    bool InKernel() const { return m_kind == Ext4SmallInodes || m_kind == Ext3SmallInodes || m_kind == Ext2SmallInodes; }

    QString Mount()
    {
        if (::geteuid() != 0)
            return "mounting a test volume needs root";
        if (!InKernel() && ::access("/dev/fuse", R_OK | W_OK) != 0)
            return "no usable /dev/fuse";
        if (!m_work.isValid())
            return "no temporary folder";
        const QString image = m_work.filePath("volume.img");
        m_mountPoint = m_work.filePath("mnt");
        QDir().mkpath(m_mountPoint);
        QFile img(image);
        if (!img.open(QIODevice::WriteOnly) || !img.resize(32 * 1024 * 1024))
            return "cannot create the image file";
        img.close();

        QString device = image;
        if (m_kind == ExFat || InKernel()) {
            const QString losetup = FindTool("losetup");
            if (losetup.isEmpty())
                return "losetup not installed";
            const auto r = Run(losetup, {"-f", "--show", image});
            if (!r.ok || r.output.isEmpty())
                return "no loop device: " + r.output;
            m_loopDevice = device = r.output;
        }
        return MakeAndMount(device);
    }

    QString MakeAndMount(const QString& device)
    {
        QString mkfs, mounter;
        QStringList mkfsArgs;
        switch (m_kind) {
        case ExFat:
            mkfs = FindTool("mkfs.exfat");
            mkfsArgs = {device};
            mounter = FindTool("mount.exfat-fuse");
            break;
        case Ext2Fuse:
            mkfs = FindTool("mkfs.ext2");
            mkfsArgs = {"-q", "-F", device};
            mounter = FindTool("fuse2fs");
            break;
        case Ntfs3g:
            mkfs = FindTool("mkntfs");
            mkfsArgs = {"-q", "-F", "-f", device};
            mounter = FindTool("ntfs-3g");
            break;
        case Ext4SmallInodes:
        case Ext3SmallInodes:
        case Ext2SmallInodes:
            mkfs = FindTool("mke2fs");
            mkfsArgs = {"-q", "-F", "-I", "128", "-t",
                        m_kind == Ext4SmallInodes ? "ext4" : m_kind == Ext3SmallInodes ? "ext3" : "ext2", device};
            mounter = FindTool("mount");
            break;
        }
        if (mkfs.isEmpty() || mounter.isEmpty() || (m_kind == ExFat && FindTool("tune.exfat").isEmpty()))
            return "file system tools not installed (see TEST_PACKAGES in tools/packages.sh)";
        if (const auto r = Run(mkfs, mkfsArgs); !r.ok)
            return "mkfs failed: " + r.output;
        // mkfs.exfat and mkntfs draw the serial number from the clock: two
        // sticks made in one second would be told apart by nothing. The
        // exFAT one ORs the seconds over the microseconds, so that sticks
        // made a few milliseconds apart share one now and then.
        if (m_kind == ExFat) {
            if (const auto r = Run(FindTool("tune.exfat"), {"-I", NewExfatSerial(), device}); !r.ok)
                return "tune.exfat failed: " + r.output;
        }
        if (m_kind == Ntfs3g) {
            if (const auto r = Run(FindTool("ntfslabel"), {"--new-serial", device}); !r.ok)
                return "ntfslabel failed: " + r.output;
        }
        if (const auto r = Run(mounter, {device, m_mountPoint}); !r.ok)
            return "mount refused: " + r.output;
        m_at = m_mountPoint;
        m_mounted = true;
        return {};
    }


    Kind m_kind;
    QTemporaryDir m_work;
    QString m_mountPoint;
    QString m_at;
    QString m_loopDevice;
    QString m_skipReason;
    bool m_mounted = false;
};

