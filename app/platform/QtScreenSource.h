#pragma once

// The screens of the Qt application, with Qt's screen signals as changes.

#include "platform/ScreenSource.h"

class QScreen;

namespace veltrano {

class QtScreenSource final : public ScreenSource {
    Q_OBJECT
public:
    explicit QtScreenSource(QObject* parent = nullptr);

    QList<ScreenInfo> screens() const override;
    std::optional<ScreenInfo> primary() const override;

    static ScreenInfo info(const QScreen& screen);

private:
    void watch(QScreen* screen);
};

} // namespace veltrano
