#pragma once

// The ride buttons of the strip and the mini strip, then the view switcher;
// while the end confirmation is open, "End ride?" with End and Cancel takes the
// buttons' place. Ride actions go to the source as their hot keys would; the
// confirmation flag belongs to the strip view.

#include "ride/StripControls.h"

#include <QWidget>

class QAbstractButton;

#include <functional>
#include <vector>

class QLabel;

namespace veltrano {

class GlassButton;
class PillButton;
class StripSource;

class StripControlsRow final : public QWidget {
    Q_OBJECT
public:
    // `confirming` reads the strip view's flag, `setConfirming` writes it.
    StripControlsRow(StripSource& source, std::function<void(bool)> setConfirming, QWidget* parent = nullptr);

    // Lays the row out for this input; nothing changes when it is the same.
    void setInput(const StripControls::Input& input);
    const StripControls::Input& input() const { return m_input; }
    // The ride buttons shown, in order.
    const std::vector<GlassButton*>& buttons() const { return m_buttons; }
    QAbstractButton* endButton() const;
    QAbstractButton* cancelButton() const;

    // Drawn at `opacity`, scaled by `scale` about the row's trailing edge.
    void setAppearance(double opacity, double scale);

    // The row's natural width for an input, without laying it out.
    static double naturalWidth(const StripControls::Input& input);

private:
    void clicked(StripControls::Action action);
    void relayout();

    StripSource& m_source;
    std::function<void(bool)> m_setConfirming;
    std::optional<StripControls::Input> m_shown;
    StripControls::Input m_input;
    std::vector<GlassButton*> m_buttons;
    QLabel* m_question = nullptr;
    PillButton* m_end = nullptr;
    PillButton* m_cancel = nullptr;
    QWidget* m_switcher = nullptr;
    double m_opacity = 1;
    double m_scale = 1;
};

// The shared ride-view switcher as the strip uses it: its buttons never take
// the focus and show their tooltips on the inactive panel; a choice goes to the
// source, and it follows the source's view.
QWidget* makeViewSwitcher(StripSource& source, double height, QWidget* parent);
double viewSwitcherWidth(double height);

} // namespace veltrano
