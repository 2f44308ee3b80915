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
#include "platform/VolumeList.h"
#include "renaming/InRuns.h"

#include <QChar>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <cstdint>
#include <functional>
#include <utility>

namespace {

// n items set to value on threads: the first touch of a large table's pages
// costs more than the writing.
template <typename T>
std::unique_ptr<T[]> FilledOnThreads(std::size_t n, T value)
{
    std::unique_ptr<T[]> items(new T[n]);
    InRuns(n, std::size_t{1} << 18, [&items, value](std::size_t first, std::size_t end) {
        std::fill(items.get() + first, items.get() + end, value);
    });
    return items;
}

// Names as views, each found by its hash in a table of open slots: a
// folder's million names fill it in a fraction of the time that a node per
// name takes. A slot holds the name's number and the top of its hash, so a
// name that is not there mostly costs one look at one slot. Only added to,
// at most capacity names; all its room is made at the start.
class NameIndex {
public:
    explicit NameIndex(std::size_t capacity) : m_capacity(capacity)
    {
        std::size_t slots = 16;
        while (slots < capacity * 2)
            slots *= 2;
        m_slotCount = slots;
        m_slots = FilledOnThreads(slots, Empty);
        m_names = FilledOnThreads(capacity, NameView{});
    }
    static std::uint64_t HashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }
    // How many names there are; the next new name gets this number.
    std::size_t Size() const { return m_size; }
    // The slot where a look for a name of this hash starts is fetched
    // ahead: the table is far bigger than the processor's caches.
    void Prefetch(std::uint64_t hash) const { __builtin_prefetch(&m_slots[hash & (m_slotCount - 1)]); }
    // The number of name, which is the count of names before it when it is new.
    std::size_t Insert(std::string_view name, std::uint64_t hash)
    {
        std::uint64_t& slot = m_slots[Find(name, hash)];
        if (slot == Empty) {
            if (m_size == m_capacity)
                throw std::length_error("NameIndex: more names than its capacity");
            slot = (hash & HashBits) | m_size;
            m_names[m_size++] = {name.data(), name.size()};
        }
        return slot & IndexBits;
    }
    // The number of name; none when it is not there.
    std::optional<std::size_t> Index(std::string_view name, std::uint64_t hash) const
    {
        const std::uint64_t slot = m_slots[Find(name, hash)];
        if (slot == Empty)
            return std::nullopt;
        return slot & IndexBits;
    }

private:
    static constexpr std::uint64_t Empty = ~std::uint64_t{0};
    static constexpr std::uint64_t IndexBits = 0xFFFFFFFFu;
    static constexpr std::uint64_t HashBits = ~IndexBits;

    struct NameView {
        const char* data = nullptr;
        std::size_t size = 0;
    };

    // The slot that holds name, or the empty one where it would go.
    std::size_t Find(std::string_view name, std::uint64_t hash) const
    {
        const std::size_t mask = m_slotCount - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const std::uint64_t slot = m_slots[at];
            if (slot == Empty)
                return at;
            if ((slot & HashBits) == (hash & HashBits)) {
                const NameView& view = m_names[slot & IndexBits];
                if (std::string_view(view.data, view.size) == name)
                    return at;
            }
        }
    }

    std::unique_ptr<std::uint64_t[]> m_slots;
    std::size_t m_slotCount = 0;
    std::unique_ptr<NameView[]> m_names;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// The folder as the walk finds it at each row: the listed names, less those
// an earlier row moved away, with those moved in. Names are held as views of
// the rows' own strings, which stay where they are. Listed and moved in, a
// name has one place, so a row's questions and its move look at one slot.
class PresentNames {
public:
    // hashes: those of the rows' old names (NameIndex::HashOf). Room is made
    // for a move of each row.
    PresentNames(const std::vector<PreviewRow>& rows, const std::uint64_t* hashes)
        : m_names(rows.size() * 2), m_rowOf(FilledOnThreads(rows.size() * 2, NotListed)),
          m_movedIn(FilledOnThreads(rows.size() * 2, char{0})), m_moved(rows.size(), false)
    {
        // A name listed twice is the first row's.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i + Ahead < rows.size())
                m_names.Prefetch(hashes[i + Ahead]);
            const std::size_t at = m_names.Insert(rows[i].oldName, hashes[i]);
            if (m_rowOf[at] == NotListed)
                m_rowOf[at] = static_cast<std::uint32_t>(i);
        }
    }
    // The names of a table, before its rows are known: hashOf(k) is the
    // hash of its k-th name. Views of the table's names are held. Room is
    // made for as many moves as names; List tells which are listed.
    template <typename HashOf>
    PresentNames(const NameTable& names, const HashOf& hashOf)
        : m_names(names.Size() * 2), m_rowOf(FilledOnThreads(names.Size() * 2, NotListed)),
          m_movedIn(FilledOnThreads(names.Size() * 2, char{0})), m_numberOf(names.Size())
    {
        const std::size_t size = names.Size();
        for (std::size_t k = 0; k < size; ++k) {
            if (k + Ahead < size)
                m_names.Prefetch(hashOf(k + Ahead));
            m_numberOf[k] = static_cast<std::uint32_t>(m_names.Insert(names.At(k), hashOf(k)));
        }
    }
    // The table's rows in the list's order, at most as many as its names: a
    // name listed twice is the first row's.
    void List(const std::vector<std::uint32_t>& rows)
    {
        m_moved.assign(rows.size(), false);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            std::uint32_t& row = m_rowOf[m_numberOf[rows[i]]];
            if (row == NotListed)
                row = static_cast<std::uint32_t>(i);
        }
    }
    // How many rows ahead the rows' walk fetches slots (Prefetch).
    static constexpr std::size_t Ahead = 16;
    void Prefetch(std::uint64_t hash) const { m_names.Prefetch(hash); }
    // Whether a listed row has name and is still there; none: not listed.
    std::optional<bool> ListedThere(std::string_view name, std::uint64_t hash) const
    {
        const std::optional<std::size_t> at = m_names.Index(name, hash);
        if (!at || m_rowOf[*at] == NotListed)
            return std::nullopt;
        return !m_moved[m_rowOf[*at]];
    }
    bool MovedIn(std::string_view name, std::uint64_t hash) const
    {
        const std::optional<std::size_t> at = m_names.Index(name, hash);
        return at && m_movedIn[*at];
    }
    // What the case walk's move of a row onto a name meets.
    enum class Move { Made, Taken, Blocked };
    // The case walk's move of row onto name, as one look at the name's slot:
    // Taken when a listed row that is still there has the name, or an
    // earlier row moved onto it; else Blocked when blocked() says something
    // else is there; else the move is made.
    template <typename Blocked>
    Move MoveIfFree(std::size_t row, std::string_view to, std::uint64_t hash, const Blocked& blocked)
    {
        const std::size_t at = m_names.Insert(to, hash);
        const std::uint32_t listedRow = m_rowOf[at];
        if ((listedRow != NotListed && !m_moved[listedRow]) || m_movedIn[at])
            return Move::Taken;
        if (blocked())
            return Move::Blocked;
        m_movedIn[at] = 1;
        m_moved[row] = true;
        return Move::Made;
    }
    void Move(std::size_t row, std::string_view to, std::uint64_t hash)
    {
        m_moved[row] = true;
        m_movedIn[m_names.Insert(to, hash)] = 1;
    }

private:
    static constexpr std::uint32_t NotListed = ~std::uint32_t{0};

    NameIndex m_names;
    std::unique_ptr<std::uint32_t[]> m_rowOf; // by the name's number: its listed row, or NotListed
    std::unique_ptr<char[]> m_movedIn;        // by the name's number
    std::vector<bool> m_moved;                // by row
    std::vector<std::uint32_t> m_numberOf;    // by the number in a table: the name's number
};

// Enough rows for a thread to pay for its start.
constexpr std::size_t kRowsPerThread = 8192;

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
        case PreviewFate::FolderInTheWay:
            ++m_counts.folderInTheWay;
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

namespace {

// What a case change makes of one name of a table, worked out before the
// list's order is known: the new name is kept in its piece's bytes.
struct OwnFate {
    std::uint64_t oldHash;
    std::uint64_t newHash;
    std::uint32_t newAt;
    std::uint32_t newSize;
    std::uint32_t piece;
    PreviewFate fate;
    bool untouchedLetters;
};

// The fates that no other row has a say in: they are the name's own.
PreviewFate OwnCaseFate(const std::string& oldName, const std::string& newName)
{
    if (NameHandedOverLossily(oldName))
        return PreviewFate::LostLetters;
    if (newName == oldName)
        return PreviewFate::Already;
    if (!CaseChangeKeepsLetters(oldName, newName))
        return PreviewFate::Refused;
    return PreviewFate::Changes;
}

// The folder's subfolders by name. A folder in the way has the new name as
// it is: on a volume that ignores case, a folder whose name folds as the new
// name does folds as the file's own name too, which the volume lets no two
// entries have.
std::unique_ptr<NameIndex> FolderIndex(const NameTable& folders)
{
    if (folders.Size() == 0)
        return nullptr;
    auto index = std::make_unique<NameIndex>(folders.Size());
    for (std::size_t i = 0; i < folders.Size(); ++i)
        index->Insert(folders.At(i), NameIndex::HashOf(folders.At(i)));
    return index;
}

// The case walk's fates over the rows made: only whether a new name is taken
// depends on the rows before it. newHashes: the hashes of the rows' new names;
// folders: the subfolders, none when there are none.
void WalkCase(std::vector<PreviewRow>& rows, PresentNames& present, const std::uint64_t* newHashes,
              const NameIndex* folders)
{
    const std::size_t count = rows.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + PresentNames::Ahead < count)
            present.Prefetch(newHashes[i + PresentNames::Ahead]);
        PreviewRow& row = rows[i];
        if (row.fate != PreviewFate::Changes)
            continue;
        // The walk's move never goes onto an existing name; one a listed
        // file takes is in the way before a folder's is.
        const auto folderThere = [&] { return folders && folders->Index(row.newName, newHashes[i]); };
        switch (present.MoveIfFree(i, row.newName, newHashes[i], folderThere)) {
        case PresentNames::Move::Taken:
            row.fate = PreviewFate::InTheWay;
            break;
        case PresentNames::Move::Blocked:
            row.fate = PreviewFate::FolderInTheWay;
            break;
        case PresentNames::Move::Made:
            break;
        }
    }
}

} // namespace

RenamePreview RenamePreview::OfCase(const std::vector<std::string>& names, NameCase mode, const NameTable& folders)
{
    const std::unique_ptr<NameIndex> folderNames = FolderIndex(folders);
    const std::size_t count = names.size();
    RenamePreview preview;
    preview.m_rows.resize(count);
    // Set by the runs' threads.
    const std::unique_ptr<std::uint64_t[]> oldHashes(new std::uint64_t[count]);
    const std::unique_ptr<std::uint64_t[]> newHashes(new std::uint64_t[count]);
    InRuns(count, kRowsPerThread, [&](std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            PreviewRow& row = preview.m_rows[i];
            row.oldName = names[i];
            row.newName = ApplyNameCase(row.oldName, mode);
            row.untouchedLetters = HasUntouchedLetters(row.oldName);
            row.fate = OwnCaseFate(row.oldName, row.newName);
            oldHashes[i] = NameIndex::HashOf(row.oldName);
            newHashes[i] = NameIndex::HashOf(row.newName);
        }
    });
    PresentNames present(preview.m_rows, oldHashes.get());
    WalkCase(preview.m_rows, present, newHashes.get(), folderNames.get());
    preview.Count();
    return preview;
}

RenamePreview RenamePreview::OfCase(const NameTable& names, const std::function<const std::vector<std::uint32_t>&()>& order,
                                    NameCase mode, const NameTable& folders)
{
    RenamePreview preview;
    // Each name's own part goes by the table's numbers, on threads, while
    // order() puts the rows in order here; the rows are made meanwhile too.
    const std::size_t size = names.Size();
    const std::unique_ptr<OwnFate[]> own(new OwnFate[size]);
    std::vector<std::string> pieces(std::max<std::size_t>(1, std::min<std::size_t>(256, size / kRowsPerThread)));
    const auto ownParts = [&] {
        InRuns(pieces.size(), 1, [&](std::size_t firstPiece, std::size_t endPiece) {
            std::string oldName;
            for (std::size_t p = firstPiece; p < endPiece; ++p) {
                std::string& bytes = pieces[p];
                for (std::size_t k = size * p / pieces.size(); k < size * (p + 1) / pieces.size(); ++k) {
                    oldName.assign(names.At(k));
                    const std::string newName = ApplyNameCase(oldName, mode);
                    own[k] = {NameIndex::HashOf(oldName),
                              NameIndex::HashOf(newName),
                              static_cast<std::uint32_t>(bytes.size()),
                              static_cast<std::uint32_t>(newName.size()),
                              static_cast<std::uint32_t>(p),
                              OwnCaseFate(oldName, newName),
                              HasUntouchedLetters(oldName)};
                    bytes += newName;
                }
            }
        });
    };
    // The names present before the walk are the table's.
    std::unique_ptr<PresentNames> present;
    const auto ownAndPresent = [&] {
        ownParts();
        present = std::make_unique<PresentNames>(names, [&own](std::size_t k) { return own[k].oldHash; });
    };
    std::unique_ptr<NameIndex> folderNames;
    const auto makeRows = [&] {
        preview.m_rows.resize(size);
        folderNames = FolderIndex(folders);
    };
    bool ownDone = false;
    bool rowsMade = false;
    const std::unique_ptr<QThread> ownThread(QThread::create([&] {
        ownAndPresent();
        ownDone = true;
    }));
    const std::unique_ptr<QThread> rowsThread(QThread::create([&] {
        makeRows();
        rowsMade = true;
    }));
    ownThread->start();
    rowsThread->start();
    const std::vector<std::uint32_t>* ordered = nullptr;
    try {
        ordered = &order();
    } catch (...) {
        // The threads use this frame's things.
        ownThread->wait();
        rowsThread->wait();
        throw;
    }
    const std::vector<std::uint32_t>& rows = *ordered;
    ownThread->wait();
    rowsThread->wait();
    // A thread the system would not start leaves its part to this one.
    if (!ownDone)
        ownAndPresent();
    if (!rowsMade)
        makeRows();
    const std::size_t count = rows.size();
    preview.m_rows.resize(count);
    // Set by the runs' threads.
    const std::unique_ptr<std::uint64_t[]> newHashes(new std::uint64_t[count]);
    InRuns(count, kRowsPerThread, [&](std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            if (i + PresentNames::Ahead < end)
                __builtin_prefetch(&own[rows[i + PresentNames::Ahead]]);
            const OwnFate& name = own[rows[i]];
            newHashes[i] = name.newHash;
            PreviewRow& row = preview.m_rows[i];
            row.oldName = names.At(rows[i]);
            row.newName.assign(pieces[name.piece], name.newAt, name.newSize);
            row.fate = name.fate;
            row.untouchedLetters = name.untouchedLetters;
        }
    });
    if (count <= size) {
        present->List(rows);
    } else {
        // Rows that repeat names: more moves than the table made room for.
        present.reset();
        std::vector<std::uint64_t> oldHashes(count);
        for (std::size_t i = 0; i < count; ++i)
            oldHashes[i] = own[rows[i]].oldHash;
        present = std::make_unique<PresentNames>(preview.m_rows, oldHashes.data());
    }
    WalkCase(preview.m_rows, *present, newHashes.get(), folderNames.get());
    preview.Count();
    return preview;
}

RenamePreview RenamePreview::OfExtension(const std::vector<std::string>& names, const std::string& extText,
                                         const ExistsTest& exists, const FolderTest& folderAt, bool ownNameDone)
{
    RenamePreview preview;
    std::string text = extText;
    DelSpaces(text);
    preview.m_removesExtensions = text.empty();
    const std::string ext = NormalizeExt(text);
    // A pattern typed as the extension matches names on the disk; the list's
    // names are then asked about like any other.
    const bool pattern = HasWildcards(ext);
    preview.m_rows.resize(names.size());
    std::vector<std::uint64_t> oldHashes(names.size());
    std::vector<std::uint64_t> newHashes(names.size());
    InRuns(names.size(), kRowsPerThread, [&](std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            PreviewRow& row = preview.m_rows[i];
            row.oldName = names[i];
            row.newName = ReplaceExt(row.oldName, ext);
            oldHashes[i] = NameIndex::HashOf(row.oldName);
            newHashes[i] = NameIndex::HashOf(row.newName);
        }
    });
    PresentNames present(preview.m_rows, oldHashes.data());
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
        const std::uint64_t hash = newHashes[i];
        const std::optional<bool> listed = pattern ? std::nullopt : present.ListedThere(row.newName, hash);
        const bool taken = present.MovedIn(row.newName, hash) || (listed ? *listed : exists(row.newName, ext.size()));
        if (taken)
            row.fate = PreviewFate::InTheWay;
        else if (!listed && folderAt(row.newName))
            // The walk's test passes a folder by; its move then fails there.
            row.fate = PreviewFate::FolderInTheWay;
        else
            present.Move(i, row.newName, hash);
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
        [&](const std::string& name) { return open.IsOpen() ? existence.FolderAt(name) : IsFolder(prefix + name); },
        ownNameDone);
}
