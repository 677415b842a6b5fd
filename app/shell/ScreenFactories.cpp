#include "shell/ScreenFactories.h"

#include "base/Text.h"
#include "shell/Fonts.h"
#include "shell/Look.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace veltrano {

namespace {

// The large indeterminate progress indicator: a ring with a turning arc.
class ProgressRing final : public QWidget {
public:
    explicit ProgressRing(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(32, 32);
        setAccessibleName(text("Loading"));
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 30) % 360;
            update();
        });
    }

protected:
    void showEvent(QShowEvent*) override { m_timer.start(); }
    void hideEvent(QHideEvent*) override { m_timer.stop(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF ring = QRectF(rect()).adjusted(3, 3, -3, -3);
        p.setPen(QPen(Look::white(0.15), 4));
        p.drawEllipse(ring);
        p.setPen(QPen(Look::color(Theme::Color::secondaryText), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(ring, (90 - m_angle) * 16, -100 * 16);
    }

private:
    QTimer m_timer;
    int m_angle = 0;
};

} // namespace

ScreenFactories::Factory ScreenFactories::placeholder(const char* english)
{
    return [english](AppModel&, QWidget* parent) -> QWidget* {
        auto* label = new QLabel(text(english), parent);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(Fonts::text(17, QFont::DemiBold));
        label->setContentsMargins(24, 48, 24, 48);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Look::color(Theme::Color::tertiaryText));
        label->setPalette(palette);
        return label;
    };
}

QWidget* ScreenFactories::progress(QWidget* parent) { return new ProgressRing(parent); }

} // namespace veltrano
