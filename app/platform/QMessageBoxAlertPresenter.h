#pragma once

// Alerts as QMessageBoxes: window-modal on the given window, else
// application-modal; shown without a nested event loop and awaited through the
// box's `finished`. Button titles are shown as they are (an "&" never makes a
// mnemonic), a destructive button is never the default, and Return presses only
// the button marked as the default.

#include "platform/AlertPresenter.h"

namespace veltrano {

class QMessageBoxAlertPresenter final : public AlertPresenter {
public:
    QCoro::Task<std::optional<int>> present(Alert alert, QWidget* window) override;
};

} // namespace veltrano
