#pragma once

// Small pieces the account screens share: plain-text labels in the look's fonts
// and colours, a painted symbol, text links, the capsule Back button, the white
// sign-in capsule, the busy spinner and the red error line.

#include "screens/Presence.h"
#include "screens/Theme.h"

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QString>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace veltrano::AccountParts {

// A label that shows its text as it stands (never as rich text).
QLabel* label(const QString& text, double points, QFont::Weight weight, const QColor& color,
              QWidget* parent = nullptr);
QLabel* label(const QString& text, double points, QFont::Weight weight, Theme::Color color,
              QWidget* parent = nullptr);
void setTextColor(QWidget* widget, const QColor& color);

// True while the desktop asks for less motion.
bool reduceMotion();

} // namespace veltrano::AccountParts

namespace veltrano {

class Motion;

// A symbol drawn with the icon font, centred in its box; decorative, so it is
// painted and never announced. An optional glow is a soft halo in the colour.
class SymbolGlyph : public QWidget {
    Q_OBJECT
public:
    SymbolGlyph(const QString& symbol, double points, const QColor& color, QWidget* parent = nullptr);
    void setSymbol(const QString& symbol);
    void setColor(const QColor& color);
    // Makes the box `width` by `height` points (else the glyph's own size).
    void setBox(double width, double height);
    void setGlow(double opacity, double radius);
    QString symbol() const { return m_symbol; }
    QColor color() const { return m_color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    double m_points;
    QColor m_color;
    std::optional<QSizeF> m_box;
    double m_glowOpacity = 0;
    double m_glowRadius = 0;
};

// A flat button drawn as its text alone (optionally after a symbol), in one
// colour; the whole padded box answers clicks.
class TextButton : public QAbstractButton {
    Q_OBJECT
public:
    TextButton(const QString& text, double points, QFont::Weight weight, const QColor& color,
               QWidget* parent = nullptr);
    void setColor(const QColor& color);
    void setSymbol(const QString& symbol, double points);
    // Padding around the text; the text is drawn at the leading edge when
    // `stretch` is true, else centred.
    void setPadding(const QMargins& padding, bool stretch);
    QColor color() const { return m_color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont font() const;
    double m_points;
    QFont::Weight m_weight;
    QColor m_color;
    QString m_symbol;
    double m_symbolPoints = 0;
    QMargins m_padding;
    bool m_stretch = false;
};

// The bordered capsule "Back" button with a leading chevron.
class BackButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit BackButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The sign-in buttons' style: a white capsule at least 40 points tall filling
// the width, black 15-point medium text after an optional 18-point image.
class WhiteCapsule : public QAbstractButton {
    Q_OBJECT
public:
    explicit WhiteCapsule(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The small indeterminate progress indicator: a ring of ticks that turns while
// shown; under Reduce Motion it stands still.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(double size, const QColor& color, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    double m_size;
    QColor m_color;
    int m_step = 0;
    QTimer m_timer;
};

// Plain text that wraps between words where the width offered is too short
// for it, and else stays on one line: it asks for its one-line width, and for
// the height its text takes at the width it gets.
class WrapLabel : public QLabel {
    Q_OBJECT
public:
    explicit WrapLabel(QWidget* parent = nullptr);
    QSize sizeHint() const override;
};

// Plain text the rider can select and copy, by mouse, keyboard (Ctrl+C, once
// clicked) and context menu; what is copied is the text as it stands. It wraps
// between words where the width offered is too short for it, and inside a run
// too long for the width (an address) anywhere; it asks for its one-line width
// and for the height its text takes at the width it gets, and never scrolls.
class SelectableText : public QTextEdit {
    Q_OBJECT
public:
    explicit SelectableText(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return toPlainText(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void wheelEvent(QWheelEvent* event) override;
};

// The error line: a red circled exclamation mark and the message as it stands,
// 13 points, wrapping onto as many lines as it needs, selectable and copyable. It comes with a fade
// while its height opens, and goes the same way back, hidden at the end; a
// message that arrives while it goes turns it round. Under reduced motion, or
// while its screen is not on screen, it comes and goes at once.
class ErrorLine : public QWidget {
    Q_OBJECT
public:
    explicit ErrorLine(QWidget* parent = nullptr);
    ErrorLine(Motion& motion, QWidget* parent = nullptr);
    void setMessage(const std::optional<QString>& message);
    // The message the line stands for; empty while it goes or is gone.
    QString message() const;
    Presence::Phase phase() const { return m_phase; }
    // The text of the message (it keeps the last message while the line goes).
    SelectableText* text() const { return m_text; }

private:
    void open(double opacity);
    int openHeight() const;

    Motion& m_motion;
    SelectableText* m_text;
    std::optional<QString> m_message;
    Presence::Phase m_phase = Presence::Phase::absent;
};

} // namespace veltrano

namespace veltrano {

// One line of plain text, shortened with an ellipsis where it does not fit;
// the whole text stays its accessible name and tooltip.
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    ElidedLabel(const QString& text, double points, QFont::Weight weight, const QColor& color, Qt::TextElideMode mode,
                QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return m_text; }
    // The text as drawn at the current width.
    QString shownText() const;
    Qt::TextElideMode mode() const { return m_mode; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QFont m_font;
    QColor m_color;
    Qt::TextElideMode m_mode;
};

} // namespace veltrano
