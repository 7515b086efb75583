/*
 * Keeps report rows as a Qt table model. append() adds a batch under one insert notice, clear()
 * empties the grid under one reset, and setCell() signals only the index it changed. Each row
 * holds kMaxCells strings, but views see only as many columns as there are captions.
 */
#include "client/reports/ResultGrid.h"

ResultGrid::ResultGrid(const QStringList& captions, QObject* parent)
    : QAbstractTableModel(parent), captions_(captions.mid(0, kMaxCells))
{
}

void ResultGrid::clear()
{
    if (rows_.empty())
        return;
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void ResultGrid::append(std::vector<Row>&& rows)
{
    if (rows.empty())
        return;
    // With 10 rows held and 5 appended, rows 10 to 14 are announced; an empty batch returned
    // above, since its last row would come before its first.
    beginInsertRows(QModelIndex(), int(rows_.size()), int(rows_.size() + rows.size()) - 1);
    if (rows_.empty())
        rows_ = std::move(rows);
    else
        rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endInsertRows();
}

void ResultGrid::setCell(int row, int c, const QString& text)
{
    // There is no range check: row must be below rows() and c below kMaxCells.
    rows_[size_t(row)][size_t(c)] = text;
    const QModelIndex at = index(row, c);
    emit dataChanged(at, at, {Qt::DisplayRole});
}

int ResultGrid::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows(); }

int ResultGrid::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : cells();
}

QVariant ResultGrid::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rows() || index.column() >= cells())
        return QVariant();
    return cell(index.row(), index.column());
}

QVariant ResultGrid::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= cells())
        return QVariant();
    return captions_[section];
}
