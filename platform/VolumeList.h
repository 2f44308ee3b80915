#pragma once
// The system's side of the volume selector: which volumes there are and how
// each is named.
#include "platform/Volume.h"

#include <QString>

#include <string>
#include <vector>

// Linux: volumes from a mountinfo file, real file systems only, in path
// order, labels from labelDir; a device is removable where its entry in
// blockDir (or its disk's, for a partition) says so. Windows: the drives, in
// letter order; the arguments are unused. The kind of a volume is learnt
// without touching its medium.
std::vector<Volume> ReadMountedVolumes(const std::string& mountinfo, const std::string& labelDir,
                                       const std::string& blockDir);

// The text of a volume's entry.
QString VolumeName(const Volume& volume);

// True when path names a folder that is there.
bool IsFolder(const std::string& path);
