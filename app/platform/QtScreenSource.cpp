#include "platform/QtScreenSource.h"

#include <QGuiApplication>
#include <QScreen>

namespace veltrano {

QtScreenSource::QtScreenSource(QObject* parent)
    : ScreenSource(parent)
{
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watch(screen);
        emit changed();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenSource::changed);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &ScreenSource::changed);
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
}

void QtScreenSource::watch(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, &ScreenSource::changed);
    connect(screen, &QScreen::availableGeometryChanged, this, &ScreenSource::changed);
}

ScreenInfo QtScreenSource::info(const QScreen& screen)
{
    const QString name = screen.name();
    return {name.isEmpty() ? QStringLiteral("main") : name, screen.availableGeometry()};
}

QList<ScreenInfo> QtScreenSource::screens() const
{
    QList<ScreenInfo> out;
    for (const QScreen* screen : QGuiApplication::screens())
        out.append(info(*screen));
    return out;
}

std::optional<ScreenInfo> QtScreenSource::primary() const
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return info(*screen);
    return std::nullopt;
}

} // namespace veltrano
