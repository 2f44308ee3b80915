#pragma once
#include "platform/Volume.h"

#include <QComboBox>
#include <map>
#include <string>
#include <vector>

class TDirectoryListBox;

// The volume selector: Linux has no drive letters, so it lists the mounted
// volumes that hold user files, named as file managers name them (the label,
// else the mount path's last part, "/" for the root); the popup adds each
// mount path, and the tooltip shows it. Each entry has a picture of its
// kind of drive.
class TDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDriveComboBox(QWidget* parent = nullptr);

    // Links the folder list both ways.
    void SetDirList(TDirectoryListBox* dirList);

    // Selects the volume holding path (longest mount path that is a prefix);
    // when the folder list is on another volume it enters the folder last
    // entered on this one during this run, else its mount path. Throws
    // EInOutError when that folder cannot be entered; the selector then
    // stays on the folder list's volume.
    void SetDriveLetter(const std::string& path);
    // The user's pick of an entry: as SetDriveLetter with that volume.
    void PickVolume(int index);
    std::string Drive() const;   // mount path of the shown volume, "" when none is shown

    // Called by the folder list after it entered a folder: shows that
    // folder's volume and remembers the folder, entering nothing.
    void ShowVolumeOf(const std::string& folder);

    const std::vector<Volume>& Volumes() const;
    // Index of the volume holding path, -1 when none does.
    int VolumeIndexOf(const std::string& path) const;
    // Where the volumes are read from (a fixture in tests); reads them at once.
    void SetVolumeSource(const std::string& mountinfo, const std::string& labelDir,
                         const std::string& blockDir = "/sys/class/block");
    // Reads the volumes again, keeping the shown one if it is still mounted.
    void ReloadVolumes();
    // Mount path of an entry, as displayed.
    QString ItemMountPath(int index) const;

    // Volumes from a mountinfo file, real file systems only, in path order;
    // blockDir tells which block devices are removable.
    static std::vector<Volume> ReadVolumes(const std::string& mountinfo = "/proc/self/mountinfo",
                                           const std::string& labelDir = "/dev/disk/by-label",
                                           const std::string& blockDir = "/sys/class/block");

    // A volume mounted since the last look shows up when the list opens.
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void EnterVolume(int index);
    std::string FolderToEnter(int index) const;
    void Show(int index);

    TDirectoryListBox* m_dirList = nullptr;
    std::vector<Volume> m_volumes;
    std::map<std::string, std::string> m_lastFolder;   // mount path -> folder
    std::string m_mountinfo = "/proc/self/mountinfo";
    std::string m_labelDir = "/dev/disk/by-label";
    std::string m_blockDir = "/sys/class/block";
    int m_shown = -1;
};
