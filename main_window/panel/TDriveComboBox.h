#pragma once
#include <QComboBox>
#include <string>
#include <vector>

class TDirectoryListBox;

// A mounted volume a user works with.
struct Volume {
    std::string MountPath;
    std::string Label;     // may be empty
};

// The volume selector: Linux has no drive letters, so it lists mounted volumes.
class TDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDriveComboBox(QWidget* parent = nullptr);

    void SetDirList(TDirectoryListBox* dirList);

    // Selects the volume holding path (longest mount path that is a prefix).
    void SetDriveLetter(const std::string& path);
    std::string Drive() const;   // mount path of the shown volume

    // Volumes from a mountinfo file, real file systems only, in path order.
    static std::vector<Volume> ReadVolumes(const std::string& mountinfo = "/proc/self/mountinfo");
};
