#pragma once

// The ride buttons of the strip and the mini strip, then the view switcher;
// while the end confirmation is open, "End ride?" with End and Cancel takes the
// buttons' place. Ride actions go to the source as their hot keys would; the
// confirmation flag belongs to the strip view.

#include "ride/StripControls.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;

namespace veltrano {

class CapsuleButton;
class GlassButton;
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
    CapsuleButton* endButton() const { return m_end; }
    CapsuleButton* cancelButton() const { return m_cancel; }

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
    CapsuleButton* m_end = nullptr;
    CapsuleButton* m_cancel = nullptr;
    QWidget* m_switcher = nullptr;
    double m_opacity = 1;
    double m_scale = 1;
};

// Stands in for the shared ride-view switcher until the strip takes it from the
// ride window: it only keeps the switcher's room.
QWidget* makeViewSwitcher(StripSource& source, double height, QWidget* parent);
double viewSwitcherWidth(double height);

} // namespace veltrano
