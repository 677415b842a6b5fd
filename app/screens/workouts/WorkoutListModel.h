#pragma once

// The rows of the browser's list: workout rows (a planned ride or a built-in
// workout), the Free ride row under the planned rides, and the filter note
// under the built-in workouts. Only workout rows have an id and can be the
// selection; which one is selected comes from the browser, never from the
// view's own selection.

#include "screens/WorkoutPick.h"

#include <QAbstractListModel>

#include <optional>
#include <vector>

namespace veltrano {

struct BrowserRow {
    enum class Type { workout, freeRide, filterNote };
    Type type = Type::workout;
    QString id;
    WorkoutPick pick;
    std::optional<qint64> ftp;
    QString detail; // the fact line, or the filter note's count
    bool selected = false;

    bool operator==(const BrowserRow&) const = default;
};

class WorkoutListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { RowRole = Qt::UserRole + 1, IdRole, SelectedRole };

    using QAbstractListModel::QAbstractListModel;

    // New rows: the same rows in the same order only repaint; others reset.
    void setRows(std::vector<BrowserRow> rows);
    const std::vector<BrowserRow>& rows() const { return m_rows; }
    // The row of a workout id; -1 when none.
    int rowOf(const QString& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The text a screen reader reads for a row.
    static QString accessibleText(const BrowserRow& row);

private:
    std::vector<BrowserRow> m_rows;
};

} // namespace veltrano

Q_DECLARE_METATYPE(const veltrano::BrowserRow*)
