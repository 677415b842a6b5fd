/*
 * Measures and paints the three kinds of list row straight from a BrowserRow. sizeHint and paint
 * fetch the row from the model and hand it to rowHeight and paintRow, which can also be called
 * without a view. The heights repeat the insets, gaps and fonts that the painting helpers use, so
 * a change to one side needs the same change on the other. The rectangles for the buttons come
 * from the same helpers as the painting, which keeps them on what is drawn.
 */
#include "screens/workouts/PickRowDelegate.h"

#include "base/Text.h"
#include "screens/RideChart.h"
#include "screens/Symbols.h"
#include "screens/WorkoutBrowserTexts.h"
#include "screens/workouts/BrowserLook.h"
#include "screens/workouts/CachedChart.h"
#include "shell/TextMeasure.h"
#include "shell/Fonts.h"
#include "shell/Look.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace veltrano {

namespace {

constexpr QSizeF kChart{52, 24};

QFont nameFont() { return Fonts::text(13, QFont::DemiBold); }
QFont factFont() { return Fonts::text(11); }
QFont factDayFont() { return Fonts::text(11, QFont::DemiBold); }
QFont tssFont() { return Fonts::text(10.5, QFont::DemiBold); }
QFont noteFont() { return Fonts::text(11, QFont::Medium); }
QFont clearFont() { return Fonts::text(11, QFont::DemiBold); }

double lineHeight(const QFont& font) { return TextMeasure::of(font).height(); }

// The tallest of the chart, the two text lines and the trailing column. paintWorkout centres each
// of the three on the same middle line, so this height holds them all. The gaps of 2 and 3 are the
// ones it leaves there.
double workoutContentHeight(const BrowserRow& row)
{
    const double texts = lineHeight(nameFont()) + 2 + lineHeight(factFont());
    double trailing = BrowserLook::tagSize(row.pick.type).height();
    if (row.pick.tss)
        trailing += 3 + lineHeight(tssFont());
    return std::max({kChart.height(), texts, trailing});
}

// These settings also decide whether the row's image can be kept: CachedChart paints directly when
// the resulting layout has lanes, dots, a marker or a scrub line.
RideChart miniChart(const BrowserRow& row)
{
    RideChart chart;
    chart.segments = row.pick.segments;
    chart.ftp = row.ftp;
    chart.showHeartRate = true;
    chart.ftpLine = false;
    chart.endDot = true;
    chart.gap = 1.2;
    chart.radius = 1.5;
    chart.pad = 1;
    return chart;
}

// Takes the top left corner of the line and adds the font's ascent, since painters place text by
// its baseline. Text wider than `maxWidth` is elided first. It leaves its font and pen set on the
// painter; paintRow restores them.
void drawText(QPainter& painter, const QFont& font, const QColor& color, const QPointF& topLeft, const QString& text,
              double maxWidth, bool tabular)
{
    TextMeasure& measure = TextMeasure::of(font);
    const QString shown = measure.elided(text, maxWidth);
    painter.setFont(font);
    painter.setPen(color);
    if (tabular)
        measure.drawTabular(painter, QPointF(topLeft.x(), topLeft.y() + measure.ascent()), shown);
    else
        painter.drawText(QPointF(topLeft.x(), topLeft.y() + measure.ascent()), shown);
}

void paintWorkout(QPainter& painter, const QRectF& box, const BrowserRow& row, bool hovered)
{
    const QPainterPath shape = Look::continuousRect(box, 9);
    if (row.selected) {
        const QColor selection = Look::color(Theme::Color::selection);
        painter.fillPath(shape, Look::faded(selection, 0.22));
        painter.setPen(QPen(selection, 1.5));
        // A pen 1.5 wide reaches 0.75 to each side of its path. Drawing the path 0.75 further in,
        // with the radius cut from 9 to 8.25, keeps the outline's outer edge on the filled shape.
        painter.drawPath(Look::continuousRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 8.25));
    } else if (hovered) {
        painter.fillPath(shape, Look::white(0.05));
    }

    // The 5 above and below make up the 10 that rowHeight adds for a workout row.
    const QRectF content = box.adjusted(10, 5, -10, -5);
    const QRectF chart(QPointF(content.left(), content.center().y() - kChart.height() / 2), kChart);
    CachedChart::paint(painter, chart, miniChart(row));

    // The trailing column at its natural size.
    const QSizeF tag = BrowserLook::tagSize(row.pick.type);
    double trailingWidth = tag.width();
    QString tss;
    if (row.pick.tss) {
        tss = WorkoutBrowserText::estimatedTss(*row.pick.tss);
        trailingWidth = std::max(trailingWidth, TextMeasure::of(tssFont()).tabularWidth(tss));
    }
    // Must add up as the trailing part of workoutContentHeight does, or the column no longer fits
    // the row's height.
    double trailingHeight = tag.height() + (row.pick.tss ? 3 + lineHeight(tssFont()) : 0);
    double y = content.center().y() - trailingHeight / 2;
    BrowserLook::paintTag(painter, QPointF(content.right() - tag.width(), y), PickTag{row.pick.type, row.pick.typeColor});
    if (row.pick.tss) {
        const double w = TextMeasure::of(tssFont()).tabularWidth(tss);
        // The width is measured with digits in equal cells, while eliding goes by the font's plain
        // metrics. The extra point leaves some slack between the two.
        drawText(painter, tssFont(), Look::color(Theme::Color::secondaryText),
                 QPointF(content.right() - w, y + tag.height() + 3), tss, w + 1, true);
    }

    const double left = chart.right() + 10;
    // What the chart, the trailing column and a gap of 10 beside each leave for the texts. In a
    // box 300 wide with a trailing column of 60, that is 280 - 52 - 10 - 60 - 10 = 148. The floor
    // at zero covers a box too narrow for them.
    const double width = std::max(0.0, content.right() - trailingWidth - 10 - left);
    const double textsHeight = lineHeight(nameFont()) + 2 + lineHeight(factFont());
    y = content.center().y() - textsHeight / 2;
    drawText(painter, nameFont(), Look::color(Theme::Color::primaryText), QPointF(left, y), row.pick.name, width,
             false);
    y += lineHeight(nameFont()) + 2;
    const QColor factColor = Look::color(row.selected ? Theme::Color::secondaryText : Theme::Color::tertiaryText);
    double x = left;
    // The day and a middle dot go ahead of the detail on the fact line, each moving x on by its
    // own width and 4 more. Without a day the detail starts at the left edge.
    if (row.pick.day) {
        const Theme::Color dayColor = row.pick.day->isToday ? Theme::Color::link : Theme::Color::secondaryText;
        const double dayWidth = TextMeasure::of(factDayFont()).tabularWidth(row.pick.day->shortName);
        drawText(painter, factDayFont(), Look::color(dayColor), QPointF(x, y), row.pick.day->shortName, width, true);
        x += dayWidth + 4;
        const QString dot = QStringLiteral("\u00B7");
        drawText(painter, factFont(), factColor, QPointF(x, y), dot, width, false);
        x += TextMeasure::of(factFont()).advance(dot) + 4;
    }
    // The detail gets what is left of the line. The day and the dot may already have used it up,
    // hence the floor at zero.
    drawText(painter, factFont(), factColor, QPointF(x, y), row.detail, std::max(0.0, left + width - x), true);
}

void paintFreeRide(QPainter& painter, const QRectF& box)
{
    // The 6.5 above and below make up the 13 that rowHeight adds for this row, and the icon's
    // height of 24 is the minimum it allows for the content.
    const QRectF content = box.adjusted(11.5, 6.5, -11.5, -6.5);
    const QRectF icon(QPointF(content.left(), content.center().y() - 12), QSizeF(52, 24));
    painter.setFont(Fonts::symbol(17));
    painter.setPen(Look::color(Theme::Color::cyan));
    painter.drawText(icon, Qt::AlignCenter, Symbols::glyph(u"moon.fill"));
    const double left = icon.right() + 10;
    const double texts = lineHeight(nameFont()) + 2 + lineHeight(factFont());
    double y = content.center().y() - texts / 2;
    drawText(painter, nameFont(), Look::color(Theme::Color::primaryText), QPointF(left, y), text("Free ride"),
             content.right() - left, false);
    y += lineHeight(nameFont()) + 2;
    drawText(painter, factFont(), Look::color(Theme::Color::tertiaryText), QPointF(left, y),
             text("No targets · resistance by gear"), content.right() - left, false);
}

// Shared by the painting and by clearFiltersRect, so text and button start from the same box. The
// 10 above and below are the 20 in rowHeight.
QRectF noteContent(const QRectF& rect) { return rect.adjusted(18, 10, -18, -10); }

} // namespace

// Rounds up, so that sizeHint's cast to int cuts nothing off. A workout row with 33.4 of content
// needs 33.4 + 10 + 2 = 45.4 and gets 46. The filter note adds no row spacing, as its painting
// takes none off.
double PickRowDelegate::rowHeight(const BrowserRow& row)
{
    switch (row.type) {
    case BrowserRow::Type::workout:
        return std::ceil(workoutContentHeight(row) + 10 + rowSpacing);
    case BrowserRow::Type::freeRide:
        return std::ceil(std::max(24.0, lineHeight(nameFont()) + 2 + lineHeight(factFont())) + 13 + rowSpacing);
    case BrowserRow::Type::filterNote:
        return std::ceil(std::max(lineHeight(noteFont()), lineHeight(clearFont())) + 20);
    }
    return 0;
}

// Starts 10 past the end of the note, measured in the font and with the equal digit cells it is
// painted in. The rectangle is as tall as the content box, not just the text.
QRectF PickRowDelegate::clearFiltersRect(const QRectF& rect, const BrowserRow& row)
{
    const QRectF content = noteContent(rect);
    const double x = content.left() + TextMeasure::of(noteFont()).tabularWidth(row.detail) + 10;
    const double w = TextMeasure::of(clearFont()).advance(text("Clear filters"));
    return QRectF(x, content.top(), w, content.height());
}

QRectF PickRowDelegate::buttonRect(const QRectF& rect, const BrowserRow& row)
{
    switch (row.type) {
    case BrowserRow::Type::workout:
        return {};
    case BrowserRow::Type::freeRide:
        return rect.adjusted(listPadding, 0, -listPadding, -rowSpacing);
    case BrowserRow::Type::filterNote:
        return clearFiltersRect(rect, row);
    }
    return {};
}

// The painting helpers change pen and font freely; the save and restore here keep that from
// reaching the next row. The row spacing is taken off the bottom of the rectangle before a workout
// or Free ride row is painted.
void PickRowDelegate::paintRow(QPainter& painter, const QRectF& rect, const BrowserRow& row, bool hovered)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (row.type) {
    case BrowserRow::Type::workout:
        paintWorkout(painter, rect.adjusted(listPadding, 0, -listPadding, -rowSpacing), row, hovered);
        break;
    case BrowserRow::Type::freeRide:
        paintFreeRide(painter, rect.adjusted(listPadding, 0, -listPadding, -rowSpacing));
        break;
    case BrowserRow::Type::filterNote: {
        const QRectF content = noteContent(rect);
        drawText(painter, noteFont(), Look::color(Theme::Color::tertiaryText), content.topLeft(), row.detail,
                 content.width(), true);
        const QRectF clear = clearFiltersRect(rect, row);
        drawText(painter, clearFont(), Look::color(Theme::Color::link), clear.topLeft(), text("Clear filters"),
                 clear.width() + 1, false);
        break;
    }
    }
    painter.restore();
}

void PickRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The model hands out a pointer to its row, not a copy. An index without a row gives null:
    // nothing is painted, and sizeHint returns an invalid size.
    const auto* row = index.data(WorkoutListModel::RowRole).value<const BrowserRow*>();
    if (!row)
        return;
    paintRow(*painter, QRectF(option.rect), *row, option.state.testFlag(QStyle::State_MouseOver));
}

QSize PickRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* row = index.data(WorkoutListModel::RowRole).value<const BrowserRow*>();
    if (!row)
        return {};
    return QSize(option.rect.width(), int(rowHeight(*row)));
}

} // namespace veltrano
