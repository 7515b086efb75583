#pragma once
// The result grid of a report window (lv1): one row per reply object, each
// with the window's sub-items (23 for the daily-type replies, 19 detailed, 18
// monthly, 27 salary), held as the text the service sent. A table model, so
// that tens of thousands of rows cost one string per cell and the report reads
// them without conversions.
#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class ResultGrid : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kMaxCells = 27;
    using Row = std::array<QString, kMaxCells>;

    // A grid whose column captions are `captions` (at most kMaxCells).
    ResultGrid(const QStringList& captions, QObject* parent);
    int cells() const { return int(captions_.size()); }

    void clear();
    void append(std::vector<Row>&& rows);
    int rows() const { return int(rows_.size()); }
    const QString& cell(int row, int cell) const { return rows_[size_t(row)][size_t(cell)]; }
    void setCell(int row, int cell, const QString& text);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList captions_;
    std::vector<Row> rows_;
};
