// The existence test for many names of one folder: on Windows every name is
// asked of the folder, whose volume compares names in its own way.
#include "platform/FolderExistence.h"

#include "platform/FileServices.h"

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
