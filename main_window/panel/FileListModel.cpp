/*
 * Serves a name table to Qt views through a list of row indexes, which SetRows replaces together
 * with the table and the lookups read.
 */
#include "FileListModel.h"

#include "renaming/FolderListing.h"

#include <QByteArray>

FileListModel::FileListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void FileListModel::SetRows(NameTable names, std::vector<std::uint32_t> rows)
{
    // The indexes in m_rows fit only their own table, so both change inside one reset, which also
    // invalidates the views' old model indexes.
    beginResetModel();
    m_names = std::move(names);
    m_rows = std::move(rows);
    endResetModel();
}

int FileListModel::FindRow(std::string_view name, int copy) const
{
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (m_names.At(m_rows[row]) != name)
            continue;
        // Equal names must stand in adjacent rows: with a, b, b, copy 1 of b is row 1 + 1 = 2,
        // while copy 2 gives -1.
        const std::size_t at = row + static_cast<std::size_t>(copy);
        if (at < m_rows.size() && m_names.At(m_rows[at]) == name)
            return static_cast<int>(at);
        return -1;
    }
    return -1;
}

int FileListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const std::string_view name = Name(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return DisplayText(name);
    case Qt::UserRole:
        return QByteArray(name.data(), static_cast<qsizetype>(name.size()));
    default:
        return {};
    }
}
