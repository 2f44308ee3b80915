#include "RenamePreview.h"

#include "name_rules/__Str.h"
#include "name_rules/NameDecoding.h"
#include "name_rules/Utf8.h"

#include <QChar>

#include <string_view>
#include <unordered_set>
#include <utility>

namespace {

// The names present in the folder as the walk goes: the listed ones, less
// those moved away, with those moved in.
class PresentNames {
public:
    explicit PresentNames(const std::vector<std::string>& listed)
    {
        m_listed.reserve(listed.size());
        for (const std::string& name : listed)
            m_listed.insert(name);
    }
    bool Listed(const std::string& name) const { return m_listed.count(name) > 0 && m_gone.count(name) == 0; }
    bool MovedIn(const std::string& name) const { return m_added.count(name) > 0; }
    void Move(const std::string& from, const std::string& to)
    {
        if (m_added.erase(from) == 0)
            m_gone.insert(from);
        m_gone.erase(to);
        m_added.insert(to);
    }
    bool Gone(const std::string& name) const { return m_gone.count(name) > 0; }

private:
    std::unordered_set<std::string_view> m_listed;
    std::unordered_set<std::string> m_gone;
    std::unordered_set<std::string> m_added;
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

void RenamePreview::Count(PreviewRow row)
{
    ++m_counts.total;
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
    }
    if (row.untouchedLetters)
        ++m_counts.untouchedLetters;
    m_rows.push_back(std::move(row));
}

RenamePreview RenamePreview::OfCase(const std::vector<std::string>& names, NameCase mode)
{
    RenamePreview preview;
    preview.m_rows.reserve(names.size());
    PresentNames present(names);
    for (const std::string& name : names) {
        PreviewRow row{name, ApplyNameCase(name, mode)};
        row.untouchedLetters = HasUntouchedLetters(name);
        if (row.newName == name)
            row.fate = PreviewFate::Already;
        else if (!CaseChangeKeepsLetters(name, row.newName))
            row.fate = PreviewFate::Refused;
        else if (present.Listed(row.newName) || present.MovedIn(row.newName))
            // The walk's move never goes onto an existing name.
            row.fate = PreviewFate::InTheWay;
        else
            present.Move(name, row.newName);
        preview.Count(std::move(row));
    }
    return preview;
}

RenamePreview RenamePreview::OfExtension(const std::vector<std::string>& names, const std::string& extText,
                                         const ExistsTest& exists)
{
    RenamePreview preview;
    std::string text = extText;
    DelSpaces(text);
    preview.m_removesExtensions = text.empty();
    const std::string ext = NormalizeExt(text);
    preview.m_rows.reserve(names.size());
    PresentNames present(names);
    for (const std::string& name : names) {
        PreviewRow row{name, ReplaceExt(name, ext)};
        if (row.newName.find('/') != std::string::npos) {
            row.fate = PreviewFate::Refused;
        } else {
            // The folder as the walk finds it: a name an earlier row has
            // taken is in the way, one it gave up is not.
            const bool taken = present.MovedIn(row.newName)
                || (!present.Gone(row.newName) && exists(row.newName, ext.size()));
            if (taken)
                row.fate = PreviewFate::InTheWay;
            else
                present.Move(name, row.newName);
        }
        preview.Count(std::move(row));
    }
    return preview;
}
