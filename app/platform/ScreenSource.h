#pragma once

// The screens a window can be placed on: their names, the part of each that
// windows may use, and word when any of that changes.

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

#include <optional>

namespace veltrano {

struct ScreenInfo {
    // The screen's name; "main" for a screen that has none.
    QString name;
    // The screen's area without panels and docks, in Qt's desktop coordinates.
    QRect visibleFrame;

    bool operator==(const ScreenInfo&) const = default;
};

class ScreenSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QList<ScreenInfo> screens() const = 0;
    // The primary screen; none when there is no screen at all.
    virtual std::optional<ScreenInfo> primary() const = 0;

    // The screen of that name ("main" for an empty one), else the primary one.
    std::optional<ScreenInfo> namedOrPrimary(const QString& name) const
    {
        const QString wanted = name.isEmpty() ? QStringLiteral("main") : name;
        for (const ScreenInfo& screen : screens())
            if (screen.name == wanted)
                return screen;
        return primary();
    }

signals:
    // A screen came or went, the primary screen changed, or a screen's geometry
    // or visible frame changed.
    void changed();
};

} // namespace veltrano
