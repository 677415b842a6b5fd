/*
 * Shows one statistic as a caption over a value and a unit, and presents it to screen readers as a
 * single element. Text enters through set, which the constructor also uses; it fills the three
 * child widgets and keeps caption and unit for spokenText. The value is not kept apart but read
 * back from its label. An accessibility factory, installed with the first tile, hands Qt an
 * interface that hides the children and answers with spokenText.
 */
#include "screens/stats/StatTile.h"

#include "screens/stats/PlainLabel.h"
#include "shell/Caption.h"
#include "shell/Fonts.h"
#include "shell/Look.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace veltrano {

// The unit beside the value, sharing its baseline.
class UnitLabel : public QWidget {
public:
    explicit UnitLabel(QWidget* parent)
        : QWidget(parent)
        , m_font(Fonts::text(11, QFont::Medium))
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // The baseline comes from the value label. Both widgets are aligned to the top of their row,
    // so drawing at the same distance from the top puts the two font sizes on one line, to within
    // a pixel.
    void set(const QString& text, int baseline)
    {
        m_text = text;
        m_baseline = baseline;
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(m_font);
        // The height reaches from the widget's top to the value's baseline, then down by this
        // font's own descent, so it is not the height of the small font.
        return QSize(int(std::ceil(metrics.horizontalAdvance(m_text))), m_baseline + int(std::ceil(metrics.descent())));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(m_font);
        painter.setPen(Look::color(Theme::Color::tertiaryText));
        painter.drawText(QPointF(0, m_baseline), m_text);
    }

private:
    QFont m_font;
    QString m_text;
    int m_baseline = 0;
};

namespace {

// The tile is read as one element: its parts are not offered on their own.
class StatTileAccessible : public QAccessibleWidget {
public:
    explicit StatTileAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::StaticText)
    {
    }
    // The next three overrides belong together: no count, no child and no index, so that a reader
    // asking any way finds no parts.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        // Builds the name when asked; other kinds of text go to the base class.
        if (t == QAccessible::Name)
            return static_cast<const StatTile*>(widget())->spokenText();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* statTileFactory(const QString& className, QObject* object)
{
    // Qt calls the factory with class names of many objects. Returning null for the others leaves
    // them to the remaining factories.
    if (className == QLatin1String("veltrano::StatTile") && object && object->isWidgetType())
        return new StatTileAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

StatTile::StatTile(const QString& caption, const std::optional<QString>& value, const QString& unit, QWidget* parent)
    : QWidget(parent)
{
    // A function-local static is initialised once, so later tiles don't install the factory again.
    static const bool installed = (QAccessible::installFactory(statTileFactory), true);
    (void)installed;
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_caption = new Caption(QString(), QString(), Look::color(Theme::Color::tertiaryText), this);
    column->addWidget(m_caption);
    auto* row = new QHBoxLayout;
    row->setSpacing(3);
    m_value = new TabularLabel(QString(), 20, QFont::DemiBold, Theme::Color::primaryText, this);
    m_unit = new UnitLabel(this);
    row->addWidget(m_value, 0, Qt::AlignTop);
    row->addWidget(m_unit, 0, Qt::AlignTop);
    row->addStretch();
    column->addLayout(row);
    set(caption, value, unit);
}

void StatTile::set(const QString& caption, const std::optional<QString>& value, const QString& unit)
{
    m_captionText = caption;
    m_unitText = unit;
    m_caption->setText(caption);
    m_value->setText(value.value_or(QStringLiteral("\u2014")));
    // Comes after the value label exists, because its font sets the baseline.
    m_unit->set(unit, m_value->baseline());
    // A hidden widget takes no part in the layout, so without a unit the row has no gap of 3
    // either.
    m_unit->setVisible(!unit.isEmpty());
    // Has to come last, since spokenText reads the texts stored above.
    setAccessibleName(spokenText());
}

QString StatTile::shownValue() const { return m_value->text(); }

QString StatTile::spokenText() const
{
    // Caption "Cadence", value "85" and unit "rpm" give "Cadence, 85 rpm". Without a unit the text
    // ends after the value.
    QString spoken = m_captionText + QStringLiteral(", ") + shownValue();
    if (!m_unitText.isEmpty())
        spoken += QLatin1Char(' ') + m_unitText;
    return spoken;
}

} // namespace veltrano
