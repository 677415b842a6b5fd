/*
 * Shows either a status corner or the ride controls at the strip's trailing edge and cross-fades
 * between them. Each frame updates the tag, the hint and the controls and then lays everything
 * out, while progress changes only redo the layout. Visibility, opacity and scale all derive from
 * the one progress value in relayout, so that method has to follow any change to a child's content
 * or to the size.
 */
#include "screens/strip/StripRight.h"

#include "screens/strip/StripControlsRow.h"
#include "screens/strip/StripSource.h"
#include "shell/Fonts.h"
#include "shell/Look.h"
#include "shell/Tag.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>

#include <cmath>

namespace veltrano {

namespace {

constexpr int kSwitcherHeight = 22;
constexpr int kSpacing = 8;

} // namespace

StripRight::StripRight(StripSource& source, std::function<void(bool)> setConfirming, QWidget* parent)
    : QWidget(parent)
    , m_source(source)
{
    setFocusPolicy(Qt::NoFocus);
    m_status = new QWidget(this);
    m_statusFade = new QGraphicsOpacityEffect(m_status);
    // The effect stays off except during a fade, so the resting corner is painted directly and not
    // through an offscreen image.
    m_statusFade->setEnabled(false);
    m_status->setGraphicsEffect(m_statusFade);
    m_erg = new Tag(QString(), Look::color(Theme::Color::link), m_status);
    m_switcher = makeViewSwitcher(source, kSwitcherHeight, m_status);
    m_hint = new QLabel(m_status);
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setFont(Fonts::text(10.5, QFont::Medium));
    m_hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = m_hint->palette();
    palette.setColor(QPalette::WindowText, Look::color(Theme::Color::tertiaryText));
    m_hint->setPalette(palette);

    m_controls = new StripControlsRow(source, std::move(setConfirming), this);
    m_controls->hide();
    setFixedWidth(fixedWidth);
}

QString StripRight::hint() const
{
    return m_hint->text();
}

QString StripRight::ergText() const
{
    return m_erg->accessibleName();
}

void StripRight::setFrame(const StripFrame& frame, bool confirming)
{
    const ErgTag erg = frame.ergTag();
    // The tag's accessible name doubles as the record of its current text, which is also what
    // ergText reports.
    if (m_erg->accessibleName() != erg.text)
        m_erg->setText(erg.text);
    // The stored colour starts empty, so the first frame sets it whatever its value.
    if (erg.color != m_ergColor) {
        m_ergColor = erg.color;
        m_erg->setColor(Look::color(erg.color));
    }
    // An empty label is fitted even when the keys are equal, since the first frame's keys may
    // match the default ones.
    if (frame.keys != m_keys || m_hint->text().isEmpty()) {
        m_keys = frame.keys;
        fitHint();
    }
    m_controls->setInput(frame.controls(false, true, confirming));
    // Comes last because the layout reads the sizes of the tag and the controls just updated.
    relayout();
}

void StripRight::setProgress(double progress)
{
    if (m_progress == progress)
        return;
    m_progress = progress;
    relayout();
}

void StripRight::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitHint();
    relayout();
}

void StripRight::fitHint()
{
    // The line spans the corner; what does not fit is left out whole, never cut.
    const QFontMetricsF metrics(m_hint->font());
    const QString hint =
        RideKeyHints::strip(m_keys, width(), [&](const QString& text) { return metrics.horizontalAdvance(text); });
    if (m_hint->text() != hint)
        m_hint->setText(hint);
}

void StripRight::relayout()
{
    const int w = width();
    const int h = height();
    // The status corner: the tag and the switcher, the hint line under them,
    // all against the trailing edge and centred as one block.
    const QSize tag = m_erg->sizeHint();
    const int hintHeight = m_hint->sizeHint().height();
    // With h = 88 and a hint 14 high, the block takes 22 + 8 + 14 = 44, so top is 22. In a strip
    // too low for the block, it starts at 0 and not above the edge.
    const int top = std::max(0, (h - (kSwitcherHeight + kSpacing + hintHeight)) / 2);
    m_status->setGeometry(0, 0, w, h);
    m_switcher->move(w - m_switcher->width(), top);
    m_erg->setGeometry(w - m_switcher->width() - kSpacing - tag.width(), top + (kSwitcherHeight - tag.height()) / 2,
                       tag.width(), tag.height());
    m_hint->setGeometry(0, top + kSwitcherHeight + kSpacing, w, hintHeight);

    const QSize row = m_controls->size();
    m_controls->move(w - row.width(), (h - row.height()) / 2);

    m_status->setVisible(m_progress < 1);
    m_controls->setVisible(m_progress > 0);
    // At progress 0.5 both sides are visible, the corner at opacity 0.5 and the controls at scale
    // 0.98. At 0 and at 1 one side is hidden and the effect is off.
    m_statusFade->setEnabled(m_progress > 0 && m_progress < 1);
    m_statusFade->setOpacity(1 - m_progress);
    m_controls->setAppearance(m_progress, 0.96 + 0.04 * m_progress);
}

} // namespace veltrano
