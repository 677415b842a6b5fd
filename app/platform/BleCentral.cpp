/*
 * Recognises device addresses, picks the central the application runs on, and gives centrals one
 * way to deliver events: post() queues them on the main loop and keeps the count that
 * hasQueuedEvents() reads.
 */
#include "platform/BleCentral.h"

#include "platform/QtBleCentral.h"
#include "platform/SimCentral.h"

#include <QMetaObject>
#include <QRegularExpression>

namespace veltrano {

std::optional<QString> bleDeviceId(const QString& text)
{
    static const QRegularExpression address(QStringLiteral("^[0-9A-Fa-f]{2}(:[0-9A-Fa-f]{2}){5}$"));
    if (!address.match(text).hasMatch())
        return std::nullopt;
    return text.toUpper();
}

BleCentral::BleCentral(QObject* parent)
    : QObject(parent)
{
}

BleCentral::~BleCentral() = default;

void BleCentral::post(std::function<void()> event)
{
    ++m_queued;
    // Having this object as context makes Qt drop events still queued when the central is
    // destroyed.
    QMetaObject::invokeMethod(
        this,
        [this, event = std::move(event)] {
            // Lowered before the event runs, so a handler sees only what is still waiting.
            --m_queued;
            event();
        },
        Qt::QueuedConnection);
}

std::unique_ptr<BleCentral> makeBleCentral(const Clock& clock, Scheduler& scheduler)
{
    if (qEnvironmentVariable("VELTRANO_BLUETOOTH") == QLatin1String("sim"))
        return SimCentral::demo(scheduler);
    return std::make_unique<QtBleCentral>(&clock, &scheduler);
}

} // namespace veltrano
