/*
 * Holds the browser's rows for the list view and puts each into words for a screen reader.
 * setRows() is the only way in, and it chooses between doing nothing, repainting and a full reset.
 * RowRole hands out a pointer into the stored rows, good only until the next setRows().
 */
#include "screens/workouts/WorkoutListModel.h"

#include "base/Text.h"
#include "screens/Formats.h"
#include "screens/WorkoutBrowserTexts.h"

namespace veltrano {

namespace {

// Two lists have the same shape when type and id agree at each position; picks, details and
// selection may differ.
bool sameShape(const std::vector<BrowserRow>& a, const std::vector<BrowserRow>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].type != b[i].type || a[i].id != b[i].id)
            return false;
    return true;
}

} // namespace

void WorkoutListModel::setRows(std::vector<BrowserRow> rows)
{
    if (rows == m_rows)
        return;
    if (sameShape(rows, m_rows)) {
        m_rows = std::move(rows);
        // The last index is valid because two empty lists are equal and have already returned
        // above.
        emit dataChanged(index(0), index(int(m_rows.size()) - 1));
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// The type is tested too, so a Free ride or note row with an empty id is not found.
int WorkoutListModel::rowOf(const QString& id) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].type == BrowserRow::Type::workout && m_rows[i].id == id)
            return int(i);
    return -1;
}

int WorkoutListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant WorkoutListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const BrowserRow& row = m_rows[std::size_t(index.row())];
    switch (role) {
    case RowRole:
        // A pointer, not a copy: use it at once and do not keep it.
        return QVariant::fromValue(&row);
    case IdRole:
        return row.id;
    case SelectedRole:
        return row.selected;
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return accessibleText(row);
    default:
        return {};
    }
}

Qt::ItemFlags WorkoutListModel::flags(const QModelIndex& index) const
{
    // Enabled but never selectable: the choice is the browser's.
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

QString WorkoutListModel::accessibleText(const BrowserRow& row)
{
    switch (row.type) {
    case BrowserRow::Type::freeRide:
        return text("Free ride") + QStringLiteral(", ") + text("No targets · resistance by gear");
    case BrowserRow::Type::filterNote:
        return row.detail;
    case BrowserRow::Type::workout:
        break;
    }
    // Name, day, detail, type, load and "Selected", in that order; a missing day or load is
    // skipped, leaving no empty place between commas.
    QStringList parts{row.pick.name};
    if (row.pick.day)
        parts << row.pick.day->shortName;
    parts << row.detail << row.pick.type;
    if (row.pick.tss)
        parts << WorkoutBrowserText::estimatedTss(*row.pick.tss);
    if (row.selected)
        parts << text("Selected");
    return parts.join(QStringLiteral(", "));
}

} // namespace veltrano
