#pragma once

// Screens set by a test; every change is announced like the real one.

#include "platform/ScreenSource.h"

namespace veltrano {

class FakeScreenSource final : public ScreenSource {
    Q_OBJECT
public:
    using ScreenSource::ScreenSource;

    QList<ScreenInfo> screens() const override { return m_screens; }
    std::optional<ScreenInfo> primary() const override
    {
        if (m_primary < 0 || m_primary >= m_screens.size())
            return std::nullopt;
        return m_screens[m_primary];
    }

    // The screens, the one at `primary` being the primary screen (none when out
    // of range).
    void set(const QList<ScreenInfo>& screens, qsizetype primary = 0)
    {
        m_screens = screens;
        m_primary = primary;
        emit changed();
    }

private:
    QList<ScreenInfo> m_screens;
    qsizetype m_primary = 0;
};

} // namespace veltrano
