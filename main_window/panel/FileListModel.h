#pragma once
#include "platform/NameTable.h"

#include <QAbstractListModel>

#include <cstdint>
#include <string_view>
#include <vector>

// The rows of a file list: exact name bytes, decoded only when a row is drawn,
// so that a fill of 100,000 names makes no text for the rows out of sight.
class FileListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit FileListModel(QObject* parent = nullptr);

    // Row i shows names.At(rows[i]); a name may stand in several rows.
    void SetRows(NameTable names, std::vector<std::uint32_t> rows);
    std::string_view Name(int row) const { return m_names.At(m_rows[static_cast<std::size_t>(row)]); }
    std::uint64_t Id(int row) const { return m_names.Id(m_rows[static_cast<std::size_t>(row)]); }
    // The row of the copy-th (from 0) listing of name, or -1.
    int FindRow(std::string_view name, int copy) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    NameTable m_names;
    std::vector<std::uint32_t> m_rows;
};
