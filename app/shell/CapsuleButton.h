#pragma once

// The buttons of the screens, capsule-shaped. A primary button is a screen's
// main action: filled with the accent colour, white text; a secondary button is
// any other: a quiet white fill. Large buttons are 30 points high, small ones
// 22. The screen's main button is triggered by Return too and then shows the
// Return-key hint after its text. The focus ring goes around the capsule.

#include <QAbstractButton>

class QShortcut;

namespace veltrano {

class CapsuleButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { primary, secondary };
    enum class Size { large, small };

    explicit CapsuleButton(const QString& text, Kind kind = Kind::secondary, Size size = Size::large,
                           QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    // Makes Return (and Enter) anywhere in `screen` click this button while it
    // is enabled and shown, and shows the hint. One per screen.
    QShortcut* makeDefault(QWidget* screen);
    bool showsReturnKeyHint() const { return m_returnHint; }
    void setShowsReturnKeyHint(bool shows);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The capsule as painted: the button's height, centred in its box.
    QRectF capsuleRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QFont labelFont() const;
    double height() const;

    Kind m_kind;
    Size m_size;
    bool m_returnHint = false;
    bool m_hovered = false;
};

} // namespace veltrano
