#pragma once
// A test's byte strings are written as QByteArray literals (rows of a table
// can hold them); the code under test takes std::string.
#include <QByteArray>

#include <cstddef>
#include <string>

inline std::string Bytes(const QByteArray& a)
{
    return std::string(a.constData(), static_cast<std::size_t>(a.size()));
}
