#pragma once
#include <QCollator>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Sort keys of a collation: two names compare as their keys' bytes do, in
// the order the given collator gives them (its locale, case and number
// handling). Keys hold no zero byte. One maker serves one thread; each thread
// of a parallel fill makes its own.
class SortKeyMaker {
public:
    explicit SortKeyMaker(const QCollator& collation);
    ~SortKeyMaker();
    SortKeyMaker(const SortKeyMaker&) = delete;
    SortKeyMaker& operator=(const SortKeyMaker&) = delete;

    // Writes text's key to the front of key, growing it when needed, and
    // returns its length; 0 when the locale has no collation, so that the
    // caller's tie-break decides.
    std::size_t Make(const QString& text, std::vector<std::uint8_t>& key);

private:
    struct Collator;
    std::unique_ptr<Collator> m_collator;
};
