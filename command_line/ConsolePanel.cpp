/*
 * Holds one folder's listing, read from the disk at first need and then kept. ReadFiles takes in
 * the files and subfolders; Read adds the masked, ordered row numbers, and the accessors call
 * whichever of the two they need. A finished read is not repeated, so a panel goes on showing the
 * names as they were then.
 */
#include "ConsolePanel.h"

#include "platform/PlatformErrors.h"
#include "renaming/FolderListing.h"

#include <utility>

ConsolePanel::ConsolePanel(std::string folder, std::string mask,
                           std::function<void(const RecoveryReport&)> tellRecovery)
    : m_folder(std::move(folder)), m_mask(mask.empty() ? std::string("*.*") : std::move(mask)),
      m_tellRecovery(std::move(tellRecovery))
{
}

// The flag is set last, so a read that throws is tried again by the next call.
void ConsolePanel::ReadFiles() const
{
    if (m_filesRead)
        return;
    FileListing listing = ReadFileListing(m_folder);
    if (m_tellRecovery)
        m_tellRecovery(listing.recovery);
    m_files = std::move(listing.files);
    m_folders = std::move(listing.folders);
    m_filesRead = true;
}

void ConsolePanel::Read() const
{
    if (m_read)
        return;
    ReadFiles();
    m_rows = MaskedOrder(m_files, m_mask, true);
    m_read = true;
}

int ConsolePanel::Count() const
{
    Read();
    return static_cast<int>(m_rows.size());
}

// The index is a place in the masked order, not a row of m_files. One out of range throws here,
// while ItemId gives 0.
std::string ConsolePanel::Item(int i) const
{
    Read();
    if (i < 0 || static_cast<std::size_t>(i) >= m_rows.size())
        throw EListError(i);
    return std::string(m_files.At(m_rows[static_cast<std::size_t>(i)]));
}

unsigned long long ConsolePanel::ItemId(int i) const
{
    Read();
    if (i < 0 || static_cast<std::size_t>(i) >= m_rows.size())
        return 0;
    return m_files.Id(m_rows[static_cast<std::size_t>(i)]);
}

void ConsolePanel::TellRecovery(const RecoveryReport& recovery)
{
    if (m_tellRecovery)
        m_tellRecovery(recovery);
}

const NameTable& ConsolePanel::Subfolders() const
{
    ReadFiles();
    return m_folders;
}

std::vector<std::string> ConsolePanel::Names() const
{
    Read();
    std::vector<std::string> names;
    names.reserve(m_rows.size());
    for (const std::uint32_t row : m_rows)
        names.emplace_back(m_files.At(row));
    return names;
}

// The files with no mask applied; Rows() holds the indexes into this table that pass it.
const NameTable& ConsolePanel::Files() const
{
    ReadFiles();
    return m_files;
}

const std::vector<std::uint32_t>& ConsolePanel::Rows() const
{
    Read();
    return m_rows;
}
