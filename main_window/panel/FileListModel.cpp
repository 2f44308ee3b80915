#include "FileListModel.h"

#include "FolderListing.h"

#include <QByteArray>

FileListModel::FileListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void FileListModel::SetRows(NameTable names, std::vector<std::uint32_t> rows)
{
    beginResetModel();
    m_names = std::move(names);
    m_rows = std::move(rows);
    endResetModel();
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
