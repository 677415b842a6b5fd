#pragma once

// The right-hand end of the full strip: while the pointer is away, the quiet
// status corner (the ERG tag, the view switcher and the ride keys in one line);
// while it is over the strip or the end confirmation is open, the ride buttons.
// The change fades over the strip's hover time; the buttons grow from 0.96 at
// the trailing edge.

#include "ride/StripFrame.h"

#include <QWidget>

#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class QLabel;

namespace veltrano {

class StripControlsRow;
class StripSource;
class Tag;

class StripRight final : public QWidget {
    Q_OBJECT
public:
    static constexpr int fixedWidth = 330;

    StripRight(StripSource& source, std::function<void(bool)> setConfirming, QWidget* parent = nullptr);

    void setFrame(const StripFrame& frame, bool confirming);
    // 0: the status corner, 1: the controls; in between while the pointer comes or goes.
    void setProgress(double progress);

    StripControlsRow* controls() const { return m_controls; }
    QWidget* status() const { return m_status; }
    QString hint() const;
    QString ergText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    void fitHint();

    StripSource& m_source;
    QWidget* m_status = nullptr;
    QGraphicsOpacityEffect* m_statusFade = nullptr;
    Tag* m_erg = nullptr;
    std::optional<Theme::Color> m_ergColor;
    QWidget* m_switcher = nullptr;
    QLabel* m_hint = nullptr;
    RideKeys m_keys;
    StripControlsRow* m_controls = nullptr;
    double m_progress = 0;
};

} // namespace veltrano
