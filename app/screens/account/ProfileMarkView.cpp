#include "screens/account/ProfileMarkView.h"

#include "screens/SettingsFlow.h"
#include "screens/Symbols.h"
#include "shell/Fonts.h"
#include "shell/Look.h"

#include <QPainter>

#include <cmath>

namespace veltrano {

ProfileMarkView::ProfileMarkView(std::optional<QString> name, std::optional<QString> email, double size,
                                 QWidget* parent)
    : QWidget(parent)
    , m_letters(ProfileMark::avatarLetters(name, email))
    , m_size(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ProfileMarkView::setProfile(std::optional<QString> name, std::optional<QString> email)
{
    auto letters = ProfileMark::avatarLetters(name, email);
    if (letters == m_letters)
        return;
    m_letters = std::move(letters);
    update();
}

QSize ProfileMarkView::sizeHint() const
{
    const int side = int(std::ceil(m_size));
    return QSize(side, side);
}

void ProfileMarkView::paint(QPainter& painter, const QRectF& box, const std::optional<QString>& letters)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Look::color(Theme::Color::accent));
    painter.drawEllipse(box);
    painter.setPen(Qt::white);
    const double size = box.width();
    if (letters) {
        painter.setFont(Fonts::text(0.36 * size, QFont::DemiBold));
        painter.drawText(box, Qt::AlignCenter, *letters);
    } else {
        painter.setFont(Fonts::symbol(0.42 * size));
        painter.drawText(box, Qt::AlignCenter, Symbols::glyph(u"person.fill"));
    }
    painter.restore();
}

void ProfileMarkView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double side = std::min(width(), height());
    paint(painter, QRectF((width() - side) / 2, (height() - side) / 2, side, side), m_letters);
}

} // namespace veltrano
