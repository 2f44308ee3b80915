#include "FolderListing.h"

#include "NameDecoding.h"
#include "PlatformErrors.h"

#include <QCollatorSortKey>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

} // namespace

NameTable ReadFolderEntries(const std::string& folder, EntryKind kind)
{
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir)
        throw EInOutError(errno);
    const int fd = dirfd(dir.get());
    NameTable names;
    // The folder's own size bounds its names on most file systems; reserved
    // pages that stay unused never become resident.
    struct stat folderStat;
    if (fstat(fd, &folderStat) == 0 && folderStat.st_size > 0) {
        const auto hint = std::min<std::size_t>(static_cast<std::size_t>(folderStat.st_size), 64u << 20);
        names.Reserve(hint / 24, hint);
    }
    const unsigned char wanted = kind == EntryKind::File ? DT_REG : DT_DIR;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(dir.get());
        if (!entry) {
            if (errno != 0)
                throw EInOutError(errno);
            break;
        }
        const char* name = entry->d_name;
        if (name[0] == '.')
            continue;
        unsigned char type = entry->d_type;
        // d_type already answers for almost every entry; only links and file
        // systems that do not fill it in cost a stat.
        if (type == DT_LNK || type == DT_UNKNOWN) {
            struct stat st;
            if (fstatat(fd, name, &st, 0) != 0)
                continue;
            type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_UNKNOWN;
        }
        if (type == wanted)
            names.Append(name);
    }
    return names;
}

QString DisplayText(std::string_view name)
{
    const std::string bytes(name);
    if (IsValidUtf8(bytes))
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return QString::fromStdString(Cp1251ToUtf8(bytes));
}

QCollator UserCollator()
{
    QLocale locale;
    // Qt's sort keys for the C locale compare code units with case, so a user
    // without a language gets the language-neutral Unicode order instead.
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

namespace {

// Valid UTF-8 into UTF-16, reusing out's storage: a fill decodes every name
// once for its key, and 100,000 allocations would cost more than the decoding.
void DecodeUtf8Into(const std::string& valid, QString& out)
{
    out.resize(static_cast<qsizetype>(valid.size()));
    QChar* dst = out.data();
    qsizetype n = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(valid.data());
    const auto* const end = p + valid.size();
    while (p < end) {
        char32_t c = *p++;
        if (c >= 0xF0) {
            c = ((c & 0x07) << 18) | ((p[0] & 0x3Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
            p += 3;
        } else if (c >= 0xE0) {
            c = ((c & 0x0F) << 12) | ((p[0] & 0x3Fu) << 6) | (p[1] & 0x3Fu);
            p += 2;
        } else if (c >= 0xC0) {
            c = ((c & 0x1F) << 6) | (p[0] & 0x3Fu);
            p += 1;
        }
        if (c >= 0x10000) {
            dst[n++] = QChar(QChar::highSurrogate(c));
            dst[n++] = QChar(QChar::lowSurrogate(c));
        } else {
            dst[n++] = QChar(static_cast<char16_t>(c));
        }
    }
    out.truncate(n);
}

} // namespace

std::vector<std::uint32_t> SortedOrder(const NameTable& names, std::vector<std::uint32_t> rows)
{
    const QCollator collator = UserCollator();
    // One key per name: the sort then compares bytes instead of collating
    // the same names again at every step.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(rows.size());
    std::string bytes;
    QString text;
    for (const std::uint32_t row : rows) {
        bytes.assign(names.At(row));
        if (IsValidUtf8(bytes))
            DecodeUtf8Into(bytes, text);
        else
            text = QString::fromStdString(Cp1251ToUtf8(bytes));
        keys.push_back(collator.sortKey(text));
    }
    std::vector<std::uint32_t> order(rows.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // A merge sort walks the keys in runs; on 100,000 scattered keys it beats
    // quicksort's jumps by a fifth.
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int c = keys[a].compare(keys[b]);
        if (c != 0)
            return c < 0;
        return names.At(rows[a]) < names.At(rows[b]);
    });
    for (std::uint32_t& i : order)
        i = rows[i];
    return order;
}

std::string NormalizeFolder(const std::string& path, const std::string& base)
{
    const std::string full = !path.empty() && path.front() == '/' ? path : base + "/" + path;
    std::vector<std::string_view> parts;
    std::string_view rest(full);
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    if (parts.empty())
        return "/";
    std::string out;
    for (const std::string_view part : parts) {
        out += '/';
        out += part;
    }
    return out;
}

bool PathIsUnder(const std::string& path, const std::string& folder)
{
    if (folder == "/")
        return !path.empty() && path.front() == '/';
    if (path.size() < folder.size() || path.compare(0, folder.size(), folder) != 0)
        return false;
    return path.size() == folder.size() || path[folder.size()] == '/';
}

std::string JoinPath(const std::string& folder, std::string_view name)
{
    std::string out = folder;
    if (out.empty() || out.back() != '/')
        out += '/';
    out += name;
    return out;
}
