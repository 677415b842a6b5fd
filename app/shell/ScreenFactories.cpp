#include "shell/ScreenFactories.h"

#include "base/Text.h"
#include "shell/Fonts.h"
#include "shell/Look.h"
#include "shell/ProgressRing.h"

#include <QLabel>

namespace veltrano {

ScreenFactories::Factory ScreenFactories::placeholder(const char* english)
{
    // Keeps the pointer, not a copy of the characters, so pass a string literal or something else
    // that outlives the factory.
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
