#include "platform/VolumeList.h"

#include "platform/FolderPaths.h"
#include "platform/win32/WideNames.h"

#include <windows.h>

#include <QString>

namespace {

// The label without asking for a medium: a drive that has none answers
// with an error, which gives an empty label.
std::string VolumeLabel(const std::wstring& root)
{
    wchar_t label[MAX_PATH + 1] = {};
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    const BOOL ok = GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0);
    SetErrorMode(oldMode);
    return ok ? NarrowName(label) : std::string();
}

// The share behind a network drive ("\\server\share"), or "" when it cannot be had.
std::string ShareName(wchar_t letter)
{
    const wchar_t local[3] = {letter, L':', 0};
    wchar_t remote[1024] = {};
    DWORD length = 1024;
    // WNetGetConnectionW lives in mpr.dll, which Qt links already.
    return WNetGetConnectionW(local, remote, &length) == NO_ERROR ? NarrowName(remote) : std::string();
}

} // namespace

std::vector<Volume> ReadMountedVolumes(const std::string&, const std::string&, const std::string&)
{
    std::vector<Volume> volumes;
    const DWORD drives = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if (!(drives & (1u << i)))
            continue;
        const wchar_t letter = static_cast<wchar_t>(L'a' + i);
        const std::wstring root = {letter, L':', L'\\'};
        const UINT type = GetDriveTypeW(root.c_str());
        Volume volume{std::string{static_cast<char>('A' + i), ':', '/'}, {}, VolumeKind::Fixed};
        switch (type) {
        case DRIVE_REMOVABLE:
            volume.Kind = VolumeKind::Removable;
            break;
        case DRIVE_CDROM:
            volume.Kind = VolumeKind::CD;
            volume.Label = VolumeLabel(root);
            break;
        case DRIVE_FIXED:
        case DRIVE_RAMDISK:
            volume.Label = VolumeLabel(root);
            break;
        case DRIVE_REMOTE:
            volume.Kind = VolumeKind::Network;
            volume.Label = ShareName(letter);
            if (volume.Label.empty()) {
                // Appended piece by piece: GCC 12 at -O3 takes "[" + label for an overlapping copy.
                volume.Label.push_back('[');
                volume.Label.append(VolumeLabel(root));
                volume.Label.push_back(']');
            }
            break;
        default:
            continue;   // no such drive, or one of a kind not offered
        }
        volumes.push_back(std::move(volume));
    }
    return volumes;
}

// "a:" for a removable drive; "c: [label]" for a fixed, CD or RAM drive
// ("d: []" without a label or a medium); "n: \\server\share" for a network
// drive. All in small letters.
QString VolumeName(const Volume& volume)
{
    QString text = QString::fromStdString(volume.MountPath.substr(0, 2));
    switch (volume.Kind) {
    case VolumeKind::Removable:
        break;
    case VolumeKind::Network:
        text += QLatin1Char(' ') + DisplayText(volume.Label);
        break;
    case VolumeKind::Fixed:
    case VolumeKind::CD:
        text += QStringLiteral(" [") + DisplayText(volume.Label) + QLatin1Char(']');
        break;
    }
    return text.toLower();
}

bool IsFolder(const std::string& path)
{
    std::wstring wide;
    if (!WidePath(path, wide))
        return false;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
