#include "screens/account/Hero.h"

#include "screens/account/AccountParts.h"
#include "shell/Look.h"

#include <QLabel>
#include <QVBoxLayout>

namespace veltrano {

Hero::Hero(const QString& symbol, const QColor& color, const QString& title, const QString& message,
           QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_symbol = new SymbolGlyph(symbol, 44, color);
    m_symbol->setBox(52, 52);
    // The glow spills around the glyph; the 8 points under it come from it too.
    m_symbol->setGlow(0.45, 9);
    column->addWidget(m_symbol, 0, Qt::AlignHCenter);
    column->addSpacing(8 - 9);
    m_title = AccountParts::label(title, 26, QFont::Bold, Theme::Color::primaryText);
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    m_message = AccountParts::label(message, 14, QFont::Normal, Theme::Color::secondaryText);
    m_message->setAlignment(Qt::AlignHCenter);
    m_message->setWordWrap(true);
    column->addWidget(m_message);
}

void Hero::setTitle(const QString& title) { m_title->setText(title); }
void Hero::setMessage(const QString& message) { m_message->setText(message); }
QString Hero::title() const { return m_title->text(); }
QString Hero::message() const { return m_message->text(); }

} // namespace veltrano
