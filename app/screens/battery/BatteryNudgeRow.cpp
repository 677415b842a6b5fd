/*
 * Shows one warning sentence with a sign and an OK button, and fits the sentence to the width at
 * hand. The full sentence is built once in the constructor and kept; elide() writes a shortened
 * copy into the label, at construction and after each resize. Pressing OK only runs the caller's
 * callback, so removing the row is left to the caller.
 */
#include "screens/battery/BatteryNudgeRow.h"

#include "base/Text.h"
#include "screens/Symbols.h"
#include "shell/FocusRingView.h"
#include "shell/Fonts.h"
#include "shell/Look.h"
#include "shell/SettingsHairline.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltrano {

namespace {

// The warning sign, painted: it repeats what the sentence says.
class WarningSign : public QWidget {
public:
    WarningSign()
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setFixedSize(18, 18);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(Fonts::symbol(14));
        painter.setPen(Look::color(Theme::Color::danger));
        painter.drawText(rect(), Qt::AlignCenter, Symbols::glyph(u"exclamationmark.triangle.fill"));
    }
};

// "OK" as plain semibold link-coloured text.
class OkButton : public QPushButton {
public:
    OkButton()
        : QPushButton(veltrano::text("OK"))
    {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        // Reachable with the Tab key, but a click does not take the focus. The custom painting
        // below draws no focus state, hence the attached ring.
        setFocusPolicy(Qt::TabFocus);
        FocusRingView::attach(this, FocusRingView::roundedRect(4));
        setFont(Fonts::text(13, QFont::DemiBold));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        // Sized to the text plus 4 in each direction, with fractions dropped first: a text of 19.6
        // by 16 gives 23 by 20.
        const QFontMetricsF metrics(font());
        return QSize(int(metrics.horizontalAdvance(QPushButton::text())) + 4, int(metrics.height()) + 4);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font());
        const QColor link = Look::color(Theme::Color::link);
        // The fainter colour while held down is the only pressed feedback, as the style's own
        // button drawing is replaced.
        painter.setPen(isDown() ? Look::faded(link, 0.7) : link);
        painter.drawText(rect(), Qt::AlignCenter, QPushButton::text());
    }
};

} // namespace

BatteryNudgeRow::BatteryNudgeRow(const QString& device, const QString& level, std::function<void()> dismiss,
                                 QWidget* parent)
    : QWidget(parent)
    , m_sentence(veltrano::text("%1 is at %2. It may drop out mid-ride.", device, level))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(12);
    column->addWidget(new SettingsHairline);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new WarningSign, 0, Qt::AlignVCenter);
    m_text = new QLabel;
    // Device names are shown literally and never read as markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFont(Fonts::text(13, QFont::Medium));
    m_text->setWordWrap(false);
    // The layout ignores the label's text width, so a long sentence cannot force the row wider.
    // The stretch factor below then gives the label whatever the sign and the button leave over.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_text->setMinimumWidth(0);
    // Stays the whole sentence even when the visible text is cut short.
    m_text->setAccessibleName(m_sentence);
    QPalette p = m_text->palette();
    p.setColor(QPalette::WindowText, Look::color(Theme::Color::primaryText));
    m_text->setPalette(p);
    row->addWidget(m_text, 1);
    row->addSpacing(8);
    auto* ok = new OkButton;
    m_ok = ok;
    // The callback is moved into the connection and lives as long as it does. An empty one is
    // allowed, and the press then does nothing.
    connect(ok, &QPushButton::clicked, this, [dismiss = std::move(dismiss)] {
        if (dismiss)
            dismiss();
    });
    row->addWidget(ok, 0, Qt::AlignVCenter);
    column->addLayout(row);
    elide();
}

void BatteryNudgeRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    elide();
}

void BatteryNudgeRow::elide()
{
    // A label without a width yet gets a limit of 10000, which leaves the sentence practically
    // uncut. The cut starts from the stored sentence, not from the label's text, so widening the
    // row brings the words back.
    const int width = m_text->width() > 0 ? m_text->width() : 10000;
    m_text->setText(QFontMetricsF(m_text->font()).elidedText(m_sentence, Qt::ElideRight, width));
}

} // namespace veltrano
