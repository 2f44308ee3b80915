#include "RenamePreview.h"

#include "name_rules/__Str.h"
#include "name_rules/MaskMatch.h"
#include "name_rules/NameDecoding.h"
#include "name_rules/Utf8.h"
#include "platform/FileServices.h"
#include "platform/FolderEntries.h"
#include "platform/FolderExistence.h"
#include "platform/FolderPaths.h"
#include "platform/OpenFolder.h"

#include <QChar>

#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// The folder as the walk finds it at each row: the listed names, less those
// an earlier row moved away, with those moved in. Names are held as views of
// the rows' own strings, which stay where they are.
class PresentNames {
public:
    explicit PresentNames(const std::vector<PreviewRow>& rows) : m_moved(rows.size(), false)
    {
        m_listed.reserve(rows.size());
        m_added.reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            m_listed.emplace(rows[i].oldName, i);
    }
    // Whether a listed row has name and is still there; none: not listed.
    std::optional<bool> ListedThere(std::string_view name) const
    {
        const auto it = m_listed.find(name);
        if (it == m_listed.end())
            return std::nullopt;
        return !m_moved[it->second];
    }
    bool MovedIn(std::string_view name) const { return m_added.count(name) > 0; }
    void Move(std::size_t row, std::string_view to)
    {
        m_moved[row] = true;
        m_added.insert(to);
    }

private:
    std::unordered_map<std::string_view, std::size_t> m_listed;
    std::unordered_set<std::string_view> m_added;
    std::vector<bool> m_moved;
};

} // namespace

bool RenamePreview::HasUntouchedLetters(const std::string& name)
{
    if (!IsValidUtf8(name))
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(name.data());
    const auto* end = p + name.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(p, end, c);
        if (length == 0)
            return false;
        p += length;
        char32_t upper = c, lower = c;
        UpCaseRus(upper);
        LoCaseRus(lower);
        if (upper == c && lower == c && (QChar::toUpper(c) != c || QChar::toLower(c) != c))
            return true;
    }
    return false;
}

void RenamePreview::Count()
{
    for (const PreviewRow& row : m_rows) {
        switch (row.fate) {
        case PreviewFate::Changes:
            ++m_counts.changes;
            break;
        case PreviewFate::Already:
            ++m_counts.already;
            break;
        case PreviewFate::InTheWay:
            ++m_counts.inTheWay;
            break;
        case PreviewFate::Refused:
            ++m_counts.refused;
            break;
        case PreviewFate::LostLetters:
            ++m_counts.lostLetters;
            break;
        }
        if (row.untouchedLetters)
            ++m_counts.untouchedLetters;
    }
    m_counts.total = static_cast<long long>(m_rows.size());
}

RenamePreview RenamePreview::OfCase(const std::vector<std::string>& names, NameCase mode)
{
    RenamePreview preview;
    preview.m_rows.reserve(names.size());
    for (const std::string& name : names)
        preview.m_rows.push_back({name, ApplyNameCase(name, mode)});
    PresentNames present(preview.m_rows);
    for (std::size_t i = 0; i < preview.m_rows.size(); ++i) {
        PreviewRow& row = preview.m_rows[i];
        row.untouchedLetters = HasUntouchedLetters(row.oldName);
        if (NameHandedOverLossily(row.oldName))
            row.fate = PreviewFate::LostLetters;
        else if (row.newName == row.oldName)
            row.fate = PreviewFate::Already;
        else if (!CaseChangeKeepsLetters(row.oldName, row.newName))
            row.fate = PreviewFate::Refused;
        else if (present.ListedThere(row.newName).value_or(false) || present.MovedIn(row.newName))
            // The walk's move never goes onto an existing name.
            row.fate = PreviewFate::InTheWay;
        else
            present.Move(i, row.newName);
    }
    preview.Count();
    return preview;
}

RenamePreview RenamePreview::OfExtension(const std::vector<std::string>& names, const std::string& extText,
                                         const ExistsTest& exists, bool ownNameDone)
{
    RenamePreview preview;
    std::string text = extText;
    DelSpaces(text);
    preview.m_removesExtensions = text.empty();
    const std::string ext = NormalizeExt(text);
    // A pattern typed as the extension matches names on the disk; the list's
    // names are then asked about like any other.
    const bool pattern = HasWildcards(ext);
    preview.m_rows.reserve(names.size());
    for (const std::string& name : names)
        preview.m_rows.push_back({name, ReplaceExt(name, ext)});
    PresentNames present(preview.m_rows);
    for (std::size_t i = 0; i < preview.m_rows.size(); ++i) {
        PreviewRow& row = preview.m_rows[i];
        if (NameHandedOverLossily(row.oldName)) {
            row.fate = PreviewFate::LostLetters;
            continue;
        }
        if (row.newName.find('/') != std::string::npos) {
            row.fate = PreviewFate::Refused;
            continue;
        }
        if (ownNameDone && row.newName == row.oldName) {
            row.fate = PreviewFate::Already;
            continue;
        }
        // A listed name is there until an earlier row moves it away; any
        // other is asked of the folder, as the walk asks.
        const std::optional<bool> listed = pattern ? std::nullopt : present.ListedThere(row.newName);
        const bool taken = present.MovedIn(row.newName) || (listed ? *listed : exists(row.newName, ext.size()));
        if (taken)
            row.fate = PreviewFate::InTheWay;
        else
            present.Move(i, row.newName);
    }
    preview.Count();
    return preview;
}

RenamePreview RenamePreview::OfExtensionIn(const std::string& folder, const std::vector<std::string>& names,
                                           const std::string& extText, bool ownNameDone)
{
    // From one listing where the volume lets it answer as the walk's own test would.
    const std::string prefix = FolderPrefix(folder);
    const OpenFolder open(prefix);
    FolderExistence existence(open);
    return OfExtension(
        names, extText,
        [&](const std::string& name, std::size_t patternLength) {
            return open.IsOpen() ? existence.Exists(name, patternLength) : FileExists(prefix + name, patternLength);
        },
        ownNameDone);
}
