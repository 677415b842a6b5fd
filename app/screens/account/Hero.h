#pragma once

// The headline of a screen with one thing to say: a large symbol in a colour
// with a glow of that colour, a bold title and a centred message that wraps.

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;

namespace veltrano {

class SymbolGlyph;

class Hero : public QWidget {
    Q_OBJECT
public:
    Hero(const QString& symbol, const QColor& color, const QString& title, const QString& message,
         QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setMessage(const QString& message);
    QString title() const;
    QString message() const;
    SymbolGlyph* symbol() const { return m_symbol; }

private:
    SymbolGlyph* m_symbol;
    QLabel* m_title;
    QLabel* m_message;
};

} // namespace veltrano
