// The existence test for many names of one folder, from one listing of it
// where the volume's lookups are exact.
#include "platform/FolderExistence.h"

#include "name_rules/MaskMatch.h"
#include "platform/FileServices.h"
#include "platform/posix/DirStream.h"
#include "platform/posix/move/EntryTests.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <linux/fs.h>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/statfs.h>
#include <unordered_map>
#include <vector>

namespace {

// Whether a lookup in the folder finds only an entry listed under exactly
// the name looked up: file systems that keep names as bytes and compare them
// as bytes, in a folder that neither folds case (ext4, f2fs and tmpfs can, a
// folder at a time) nor is encrypted (whose listing without the key shows
// names that stand for others). FUSE, FAT, exFAT, NTFS, XFS (which can be made
// to ignore ASCII case), overlays and network volumes are not known to be so.
bool LookupsExact(int fd)
{
    struct statfs sf {};
    if (::fstatfs(fd, &sf) != 0)
        return false;
    switch (static_cast<unsigned long>(sf.f_type)) {
    case 0xEF53UL:     // ext2, ext3, ext4
    case 0x01021994UL: // tmpfs
    case 0x9123683EUL: // btrfs
    case 0xF2F52010UL: // f2fs
        break;
    default:
        return false;
    }
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
        return false;
    return (static_cast<unsigned>(flags) & (FS_CASEFOLD_FL | FS_ENCRYPT_FL)) == 0;
}

} // namespace

// The folder's entries as one read found them, "." and ".." left out.
struct FolderExistence::Listing {
    bool exactLookups = false;
    bool read = false;
    bool complete = false; // read to its end without an error
    std::vector<std::string> names;
    std::vector<unsigned char> types; // d_type
    bool onlyFiles = true; // no entry read whose type is other than a file's
    std::unordered_map<std::string_view, std::size_t> byName; // the entry's number
    // Each entry under the key of its name up to each ".", or of the whole
    // name where it has none: where a literal followed by a pattern that
    // starts with "." can match.
    bool keyed = false;
    std::unordered_multimap<std::uint64_t, std::size_t> byLiteral;

    void Read(int fd)
    {
        read = true;
        DirStream dir(fd);
        if (!dir.IsOpen())
            return;
        for (;;) {
            errno = 0;
            const dirent* e = dir.Next();
            if (!e) {
                complete = errno == 0;
                break;
            }
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                continue;
            names.emplace_back(e->d_name);
            types.push_back(e->d_type);
            onlyFiles = onlyFiles && e->d_type == DT_REG;
        }
        if (!complete) {
            names.clear();
            types.clear();
            return;
        }
        byName.reserve(names.size());
        for (std::size_t i = 0; i < names.size(); ++i)
            byName.emplace(names[i], i);
    }

    void MakeKeys()
    {
        keyed = true;
        byLiteral.reserve(names.size() * 2);
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string_view name = names[i];
            std::size_t dot = name.find('.');
            if (dot == std::string_view::npos)
                byLiteral.emplace(LiteralKey(name), i);
            for (; dot != std::string_view::npos; dot = name.find('.', dot + 1))
                byLiteral.emplace(LiteralKey(name.substr(0, dot)), i);
        }
    }

    // What is under exactly name, as EntryAt tells it, the type read with
    // the listing where it tells.
    EntryAtName Literal(int fd, const std::string& name) const
    {
        const auto it = byName.find(name);
        if (it == byName.end())
            return EntryAtName::None;
        switch (types[it->second]) {
        case DT_REG:
            return EntryAtName::File;
        case DT_DIR:
            return EntryAtName::Folder;
        default:
            return EntryAt(fd, name.c_str());
        }
    }

    // ExistsMatching of FileExistsAt, over the entries read.
    bool Matches(std::size_t i, int fd, const std::string& literal, const std::string& pattern) const
    {
        const std::string& name = names[i];
        if (literal.empty() ? !MatchMaskPart(name, pattern) : !MatchLiteralThenPart(name, literal, pattern))
            return false;
        if (types[i] == DT_DIR)
            return false;
        return types[i] == DT_REG || !IsFolderEntry(fd, name.c_str());
    }
};

FolderExistence::FolderExistence(const OpenFolder& folder)
    : m_folder(folder), m_listing(std::make_unique<Listing>())
{
    m_listing->exactLookups = folder.IsOpen() && LookupsExact(folder.Fd());
}

FolderExistence::~FolderExistence() = default;

bool FolderExistence::LiteralsFromListing() const
{
    return m_listing->exactLookups && (!m_listing->read || m_listing->complete);
}

bool FolderExistence::Exists(const std::string& name, std::size_t patternLength)
{
    // What FileExistsAt refuses or cannot pass to the system whole, it answers itself.
    if (!m_folder.IsOpen() || name.empty() || name.find('/') != std::string::npos
        || name.find('\0') != std::string::npos)
        return FileExistsAt(m_folder, name, patternLength);
    const auto [literal, pattern] = LiteralAndPattern(name, patternLength);
    const bool literally = !HasWildcards(pattern);
    const int fd = m_folder.Fd();
    if (literally && !m_listing->exactLookups) {
        // One lookup answers FolderAt for the name as well.
        const EntryAtName entry = EntryAt(fd, name.c_str());
        m_lastLookedUp = name;
        m_lastWasFolder = entry == EntryAtName::Folder;
        return entry == EntryAtName::File;
    }
    Listing& listing = *m_listing;
    if (!listing.read)
        listing.Read(fd);
    if (!listing.complete)
        return FileExistsAt(m_folder, name, patternLength);
    if (literally)
        return listing.Literal(fd, name) == EntryAtName::File;
    if (literal.empty() || pattern.front() != '.') {
        for (std::size_t i = 0; i < listing.names.size(); ++i)
            if (listing.Matches(i, fd, literal, pattern))
                return true;
        return false;
    }
    // The pattern starts with ".", so a match has it at a "." of the name,
    // or, for ".*", at the end of a name without one.
    if (!listing.keyed)
        listing.MakeKeys();
    const auto [from, to] = listing.byLiteral.equal_range(LiteralKey(literal));
    for (auto it = from; it != to; ++it)
        if (listing.Matches(it->second, fd, literal, pattern))
            return true;
    return false;
}

bool FolderExistence::FolderAt(const std::string& name)
{
    // "." and ".." are no entries of the folder, as the listing has none.
    if (!m_folder.IsOpen() || name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos
        || name.find('\0') != std::string::npos)
        return false;
    const int fd = m_folder.Fd();
    if (!m_listing->exactLookups) {
        if (!m_lastLookedUp.empty() && name == m_lastLookedUp)
            return m_lastWasFolder;
        return EntryAt(fd, name.c_str()) == EntryAtName::Folder;
    }
    Listing& listing = *m_listing;
    if (!listing.read)
        listing.Read(fd);
    if (!listing.complete)
        return EntryAt(fd, name.c_str()) == EntryAtName::Folder;
    return !listing.onlyFiles && listing.Literal(fd, name) == EntryAtName::Folder;
}
