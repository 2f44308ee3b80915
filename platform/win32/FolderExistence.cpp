// The existence test for many names of one folder: on Windows every name is
// asked of the folder, whose volume compares names in its own way.
#include "platform/FolderExistence.h"

#include "platform/FileServices.h"
#include "platform/OpenFolder.h"
#include "platform/win32/WideNames.h"

#include <windows.h>

struct FolderExistence::Listing {};

FolderExistence::FolderExistence(const OpenFolder& folder) : m_folder(folder) {}

FolderExistence::~FolderExistence() = default;

bool FolderExistence::LiteralsFromListing() const
{
    return false;
}

bool FolderExistence::Exists(const std::string& name, std::size_t patternLength)
{
    return FileExistsAt(m_folder, name, patternLength);
}

bool FolderExistence::FolderAt(const std::string& name)
{
    std::wstring wide;
    if (!m_folder.IsOpen() || name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos
        || !WideName(name, wide))
        return false;
    std::wstring path = m_folder.WidePath();
    if (path.empty() || path.back() != L'\\')
        path += L'\\';
    // A link or junction to a folder carries the folder's mark as well.
    const DWORD attributes = GetFileAttributesW((path + wide).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
