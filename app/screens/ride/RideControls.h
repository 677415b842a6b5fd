#pragma once

// The ride window's button row: pause or resume, skip interval, the intensity
// stepper, the ERG toggle, and the end of the ride with its inline
// confirmation. Every ride action leaves as `perform`; the end of the ride as
// `endConfirmed` once the rider pressed End. The buttons take the focus by Tab
// only (a click leaves it where it was), each draws the focus ring, and Return
// or Space presses the focused one. When the confirmation goes, the focus it
// had goes back to the end button that opened it.

#include "ride/Hotkeys.h"
#include "ride/RideFrame.h"

#include <QAbstractButton>
#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace veltrano {

class Motion;
class NumberRoll;

// A capsule button painted from a symbol and a text, in the ride's look.
class PillButton : public QAbstractButton {
    Q_OBJECT
public:
    PillButton(QWidget* parent = nullptr);

    // `symbol` may be empty; `fill` is the capsule behind it.
    void setLook(const QString& symbol, double symbolSize, const QString& text, const QFont& font, const QColor& color,
                 const QColor& fill, double padX, double height);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The capsule, centred in the button's height.
    QRectF capsuleRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    double m_symbolSize = 11;
    QFont m_font;
    QColor m_color;
    QColor m_fill;
    double m_padX = 12;
    double m_height = 30;
    double m_spacing = 5;
};

// A round icon button, 30 across.
class RoundControl : public QAbstractButton {
    Q_OBJECT
public:
    explicit RoundControl(QWidget* parent = nullptr);
    void setModel(const RoundControlModel& model);
    const RoundControlModel& model() const { return m_model; }

    QSize sizeHint() const override { return QSize(30, 30); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    RoundControlModel m_model;
    bool m_hovering = false;
};

class RideControls : public QWidget {
    Q_OBJECT
public:
    explicit RideControls(Motion& motion, QWidget* parent = nullptr);
    // With `animate`, a changed intensity figure rolls over the shared spring.
    void setModel(const ControlsModel& model, bool animate = false);
    const ControlsModel& model() const { return m_model; }

    RoundControl* pauseButton() const { return m_pause; }
    RoundControl* skipButton() const { return m_skip; }
    QAbstractButton* intensityDown() const { return m_down; }
    QAbstractButton* intensityUp() const { return m_up; }
    QWidget* intensityValue() const { return m_value; }
    NumberRoll* intensityRoll() const;
    PillButton* ergButton() const { return m_erg; }
    PillButton* wideEndButton() const { return m_wideEnd; }
    RoundControl* roundEndButton() const { return m_roundEnd; }
    QAbstractButton* confirmEndButton() const { return m_confirm; }
    QAbstractButton* cancelEndButton() const { return m_cancel; }

signals:
    void perform(HotkeyAction action);
    // The end button: the confirmation should show.
    void endRequested();
    void endConfirmed();
    void endCancelled();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ControlsModel m_model;
    RoundControl* m_pause;
    RoundControl* m_skip;
    QWidget* m_stepper;
    QAbstractButton* m_down;
    QWidget* m_value;
    QAbstractButton* m_up;
    PillButton* m_erg;
    PillButton* m_wideEnd;
    RoundControl* m_roundEnd;
    QWidget* m_confirmRow;
    QWidget* m_confirmLabel;
    PillButton* m_confirm;
    PillButton* m_cancel;
};

} // namespace veltrano
