#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Many short byte strings in one buffer: a folder of 100,000 names costs two
// allocations instead of one per name.
class NameTable {
public:
    void Reserve(std::size_t names, std::size_t bytes);
    // id: the entry's inode number as the listing gave it, 0 where it gives none.
    void Append(std::string_view name, std::uint64_t id = 0);

    std::size_t Size() const { return m_ends.size(); }
    std::string_view At(std::size_t i) const
    {
        const std::size_t begin = i == 0 ? 0 : m_ends[i - 1];
        return std::string_view(m_bytes).substr(begin, m_ends[i] - begin);
    }
    std::uint64_t Id(std::size_t i) const { return m_ids[i]; }

private:
    std::string m_bytes;
    // 32-bit ends: a folder's names stay far below 4 GiB, and 100,000 rows
    // save 400 KiB.
    std::vector<std::uint32_t> m_ends;
    std::vector<std::uint64_t> m_ids;
};
