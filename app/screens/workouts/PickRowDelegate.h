#pragma once

// Paints the browser's list rows: a workout row (mini chart, name, fact line,
// type tag and estimated training stress, with its selected and hover looks),
// the Free ride row and the filter note with its "Clear filters" button. Rows
// are painted, not built from widgets, so a change repaints without relayout.

#include "screens/workouts/WorkoutListModel.h"

#include <QStyledItemDelegate>

namespace veltrano {

class PickRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The list's own side padding.
    static constexpr double listPadding = 8;
    static constexpr double rowSpacing = 2;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Paints one row into `rect` (the row's full width, spacing included).
    static void paintRow(QPainter& painter, const QRectF& rect, const BrowserRow& row, bool hovered);
    static double rowHeight(const BrowserRow& row);
    // Where the filter note's "Clear filters" button lies in a row of `rect`.
    static QRectF clearFiltersRect(const QRectF& rect, const BrowserRow& row);
    // The button a row of `rect` is or holds: the Free ride row's painted
    // rectangle, the filter note's "Clear filters"; empty for a workout row,
    // which the list's keys reach.
    static QRectF buttonRect(const QRectF& rect, const BrowserRow& row);
};

} // namespace veltrano
