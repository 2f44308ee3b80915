/*
 * Packs names back to back, with one end offset and id each.
 */
#include "NameTable.h"

void NameTable::Reserve(std::size_t names, std::size_t bytes)
{
    m_ends.reserve(names);
    m_ids.reserve(names);
    m_bytes.reserve(bytes);
}

void NameTable::Append(std::string_view name, std::uint64_t id)
{
    m_bytes.append(name);
    // Read after the append: "ab", then "cde", give 2 and 5.
    m_ends.push_back(static_cast<std::uint32_t>(m_bytes.size()));
    m_ids.push_back(id);
}
