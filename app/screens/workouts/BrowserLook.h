#pragma once

// Small painted pieces shared by the browser's rows, bars and detail pane: the
// pick tag, a plain-text label in the look's font and colour, and the colour of
// the browser's hairlines.

#include "screens/Theme.h"
#include "screens/WorkoutPick.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QSizeF>

class QPainter;

namespace veltrano::BrowserLook {

// White at 10 %: the rules between list and pane, above the bottom bar.
QColor hairline();

// The pick's tag: its text in 11-point semibold in its colour, padded 8 by 3,
// on a capsule of its colour at 18 %.
QSizeF tagSize(const QString& text);
void paintTag(QPainter& painter, const QPointF& topLeft, const PickTag& tag);

// A label that shows `text` as plain text.
QLabel* label(const QString& text, double points, Theme::Color color, QFont::Weight weight = QFont::Normal,
              QWidget* parent = nullptr);
void setColor(QWidget* widget, const QColor& color);
// The same, read by screen readers as a heading.
QLabel* heading(const QString& text, double points, Theme::Color color, QFont::Weight weight,
                QWidget* parent = nullptr);

// A widget that shows a pick tag.
class TagView : public QWidget {
public:
    explicit TagView(QWidget* parent = nullptr);
    void setTag(const PickTag& tag);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PickTag m_tag;
};

} // namespace veltrano::BrowserLook
