#include "FolderListing.h"

#include "name_rules/MaskMatch.h"
#include "name_rules/NameDecoding.h"
#include "name_rules/Utf8.h"
#include "platform/FileServices.h"
#include "platform/FolderEntries.h"
#include "platform/PathRoot.h"
#include "platform/PlatformErrors.h"
#include "platform/SortKeyMaker.h"
#include "renaming/InRuns.h"

#include <QByteArray>
#include <QLocale>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <memory>

NameTable ReadFolderEntries(const std::string& folder, EntryKind kind)
{
    return ReadEntries(folder, kind);
}

FileListing ReadFileListing(const std::string& folder)
{
    // Recovery first, also of a file left under both names by a move through
    // a second link, which no hidden name gives away. Only files are ever
    // moved, so a folder list reads without it.
    FileListing listing;
    listing.recovery = RecoverMoves(folder);
    listing.files = ReadFilesAndFolders(folder, listing.folders);
    return listing;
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

// UTF-8 into UTF-16, reusing out's storage: a fill decodes every name once
// for its key, and 100,000 allocations would cost more than the decoding.
// False, with out unspecified, for a name that is not valid UTF-8.
bool DecodeUtf8Into(const std::string& bytes, QString& out)
{
    out.resize(static_cast<qsizetype>(bytes.size()));
    QChar* dst = out.data();
    qsizetype n = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        char32_t c = 0;
        const std::size_t len = DecodeUtf8(p, end, c);
        if (len == 0)
            return false;
        p += len;
        if (c >= 0x10000) {
            dst[n++] = QChar(QChar::highSurrogate(c));
            dst[n++] = QChar(QChar::lowSurrogate(c));
        } else {
            dst[n++] = QChar(static_cast<char16_t>(c));
        }
    }
    out.truncate(n);
    return true;
}

} // namespace

namespace {

// The first 16 key bytes as two numbers settle nearly every comparison
// without touching the keys themselves. Sort keys never hold a zero byte, so
// zeros past the end of a short key still order it before any longer key
// that it begins.
struct SortEntry {
    std::uint64_t head;
    std::uint64_t next;
    std::uint32_t index;
};

constexpr std::size_t kPrefixBytes = 16;

SortEntry MakeEntry(std::string_view key, std::uint32_t index)
{
    unsigned char prefix[kPrefixBytes] = {};
    std::memcpy(prefix, key.data(), std::min(key.size(), kPrefixBytes));
    std::uint64_t words[2] = {};
    for (std::size_t i = 0; i < kPrefixBytes; ++i)
        words[i / 8] = words[i / 8] << 8 | prefix[i];
    return {words[0], words[1], index};
}

unsigned PrefixByte(const SortEntry& entry, std::size_t byte)
{
    const std::uint64_t word = byte < 8 ? entry.head : entry.next;
    return static_cast<unsigned>(word >> (56 - 8 * (byte % 8))) & 0xFFu;
}

// Most-significant-byte radix sort over the prefixes: the keys of one folder
// share long beginnings, and a comparison sort loses most of its time to
// mispredicted branches among them. Small groups, and groups whose prefixes
// are all equal, go to the full comparison.
template <typename Less>
void SortByPrefix(SortEntry* first, SortEntry* last, std::size_t byte, const Less& less)
{
    constexpr std::ptrdiff_t kSmall = 64;
    for (;;) {
        const std::ptrdiff_t n = last - first;
        if (n < 2)
            return;
        if (n <= kSmall || byte == kPrefixBytes) {
            std::sort(first, last, less);
            return;
        }
        std::size_t count[256] = {};
        for (const SortEntry* p = first; p != last; ++p)
            ++count[PrefixByte(*p, byte)];
        if (count[PrefixByte(*first, byte)] == static_cast<std::size_t>(n)) {
            ++byte;
            continue;
        }
        // Each entry is swapped straight into its bucket.
        SortEntry* head[256];
        SortEntry* tail[256];
        SortEntry* p = first;
        for (unsigned d = 0; d < 256; ++d) {
            head[d] = p;
            p += count[d];
            tail[d] = p;
        }
        for (unsigned d = 0; d < 256; ++d) {
            while (head[d] != tail[d]) {
                SortEntry moving = *head[d];
                for (unsigned k = PrefixByte(moving, byte); k != d; k = PrefixByte(moving, byte))
                    std::swap(moving, *head[k]++);
                *head[d]++ = moving;
            }
        }
        p = first;
        for (unsigned d = 0; d < 256; ++d) {
            SortEntry* const end = p + count[d];
            SortByPrefix(p, end, byte + 1, less);
            p = end;
        }
        return;
    }
}

// The keys of one run of rows, made by one thread with a collator of its own.
struct KeyRun {
    std::unique_ptr<SortKeyMaker> maker;
    std::size_t first = 0; // the run's first row, and its entries' first index
    std::size_t end = 0;
    NameTable keys;        // the run's keys, in the order of its rows
};

void MakeKeys(const NameTable& names, const std::vector<std::uint32_t>& rows, KeyRun& run, SortEntry* entries)
{
    std::size_t bytesOfNames = 0;
    for (std::size_t i = run.first; i < run.end; ++i)
        bytesOfNames += names.At(rows[i]).size();
    run.keys.Reserve(run.end - run.first, bytesOfNames + 8 * (run.end - run.first));
    std::string bytes;
    QString text;
    std::vector<std::uint8_t> key(512);
    for (std::size_t i = run.first; i < run.end; ++i) {
        bytes.assign(names.At(rows[i]));
        if (!DecodeUtf8Into(bytes, text))
            text = QString::fromStdString(Cp1251ToUtf8(bytes));
        const std::size_t size = run.maker->Make(text, key);
        const std::string_view bytesOfKey(reinterpret_cast<const char*>(key.data()), size);
        entries[i] = MakeEntry(bytesOfKey, static_cast<std::uint32_t>(i));
        run.keys.Append(bytesOfKey);
    }
}

// Enough rows for a thread to pay for its start.
constexpr std::size_t kRowsPerThread = 4096;
constexpr std::size_t kMostThreads = 16;

} // namespace

std::vector<std::uint32_t> SortedOrder(const NameTable& names, std::vector<std::uint32_t> rows)
{
    // One key per name: the sort then compares bytes instead of collating
    // the same names again at every step. Keys cost far more than the sort,
    // so runs of rows get their keys on threads of their own, each with its
    // own collator made here, on the thread that owns the user's collator.
    const QCollator collation = UserCollator();
    const std::size_t cores = static_cast<std::size_t>(std::max(1, QThread::idealThreadCount()));
    const std::size_t runCount = std::max<std::size_t>(1, std::min({cores, kMostThreads, rows.size() / kRowsPerThread}));
    std::vector<KeyRun> runs(runCount);
    for (std::size_t r = 0; r < runCount; ++r) {
        runs[r].maker = std::make_unique<SortKeyMaker>(collation);
        runs[r].first = rows.size() * r / runCount;
        runs[r].end = rows.size() * (r + 1) / runCount;
    }
    // Left unset here: each run's thread sets its own, the first touch of their pages among them.
    const std::unique_ptr<SortEntry[]> entries(new SortEntry[rows.size()]);
    const auto keyOf = [&runs](std::uint32_t index) {
        std::size_t r = 0;
        while (index >= runs[r].end)
            ++r;
        return runs[r].keys.At(index - runs[r].first);
    };
    // Names are unique within a folder, so the order is total and an
    // unstable sort is as repeatable as a stable one.
    const auto less = [&](const SortEntry& a, const SortEntry& b) {
        if (a.head != b.head)
            return a.head < b.head;
        if (a.next != b.next)
            return a.next < b.next;
        const std::string_view keyA = keyOf(a.index);
        const std::string_view keyB = keyOf(b.index);
        const int c = keyA.substr(std::min(kPrefixBytes, keyA.size()))
                          .compare(keyB.substr(std::min(kPrefixBytes, keyB.size())));
        if (c != 0)
            return c < 0;
        return names.At(rows[a.index]) < names.At(rows[b.index]);
    };
    // Each run's keys are made and its entries sorted on a thread of its own;
    // the sorted runs are then merged here. A run only reads its own keys
    // while it sorts, since its entries index its own rows.
    const auto keysAndOrder = [&](KeyRun& run) {
        MakeKeys(names, rows, run, entries.get());
        SortByPrefix(entries.get() + run.first, entries.get() + run.end, 0, less);
    };
    std::vector<std::unique_ptr<QThread>> threads;
    // Which runs are done; a thread the system would not start leaves its
    // run to this one.
    std::vector<char> made(runCount, 0);
    for (std::size_t r = 1; r < runCount; ++r) {
        threads.emplace_back(QThread::create([&keysAndOrder, &run = runs[r], &made = made[r]] {
            keysAndOrder(run);
            made = 1;
        }));
        threads.back()->start();
    }
    keysAndOrder(runs[0]);
    for (const auto& thread : threads)
        thread->wait();
    for (std::size_t r = 1; r < runCount; ++r)
        if (!made[r])
            keysAndOrder(runs[r]);
    // The sorted runs are merged in pairs, the pairs of each round on threads
    // of their own, from one buffer into the other.
    const std::unique_ptr<SortEntry[]> spare(runCount > 1 ? new SortEntry[rows.size()] : nullptr);
    SortEntry* from = entries.get();
    SortEntry* to = spare.get();
    std::vector<std::size_t> bounds;
    for (const KeyRun& run : runs)
        bounds.push_back(run.first);
    bounds.push_back(rows.size());
    while (bounds.size() > 2) {
        const std::size_t pairs = (bounds.size() - 1) / 2;
        const bool odd = (bounds.size() - 1) % 2 != 0;
        InRuns(pairs + (odd ? 1 : 0), 1, [&](std::size_t firstPair, std::size_t endPair) {
            for (std::size_t p = firstPair; p < endPair; ++p) {
                const std::size_t a = bounds[2 * p];
                if (p == pairs) {
                    std::copy(from + a, from + rows.size(), to + a);
                    continue;
                }
                const std::size_t b = bounds[2 * p + 1];
                const std::size_t c = bounds[2 * p + 2];
                std::merge(from + a, from + b, from + b, from + c, to + a, less);
            }
        });
        std::vector<std::size_t> merged;
        for (std::size_t i = 0; i < bounds.size(); i += 2)
            merged.push_back(bounds[i]);
        if (merged.back() != rows.size())
            merged.push_back(rows.size());
        bounds = std::move(merged);
        std::swap(from, to);
    }
    std::vector<std::uint32_t> order(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        order[i] = rows[from[i].index];
    return order;
}

namespace {

// Parts that take every name need no matcher: the common "*.*" stays a plain copy.
bool MatchesEveryName(const std::string& part)
{
    return part == "*" || part == "*.*";
}

} // namespace

std::vector<std::uint32_t> MaskedOrder(const NameTable& names, const std::string& mask, bool oncePerName)
{
    // How often each name is listed: once per mask part that it matches.
    std::vector<std::uint32_t> copies(names.Size(), 0);
    for (const std::string& part : SplitMask(mask)) {
        if (MatchesEveryName(part)) {
            for (std::uint32_t& c : copies)
                ++c;
            continue;
        }
        if (part.empty())
            continue;
        std::string name;
        for (std::size_t i = 0; i < names.Size(); ++i) {
            name.assign(names.At(i));
            if (MatchMaskPart(name, part))
                ++copies[i];
        }
    }
    std::vector<std::uint32_t> matched;
    std::size_t rowCount = 0;
    for (std::uint32_t i = 0; i < copies.size(); ++i) {
        if (copies[i] == 0)
            continue;
        if (oncePerName)
            copies[i] = 1;
        matched.push_back(i);
        rowCount += copies[i];
    }

    if (rowCount == matched.size())
        return SortedOrder(names, std::move(matched));
    // Equal names stay adjacent because each is placed once and then repeated.
    std::vector<std::uint32_t> rows;
    rows.reserve(rowCount);
    for (const std::uint32_t i : SortedOrder(names, std::move(matched)))
        rows.insert(rows.end(), copies[i], i);
    return rows;
}
