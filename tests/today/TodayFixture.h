#pragma once

// The Today and Devices screens on the real app model: the stand-in service on
// loopback, Bluetooth on a SimCentral, the manual clock and scheduler.

#include "../model/ModelFixture.h"

#include "platform/ReduceMotion.h"
#include "platform/SimCentral.h"

#include <QBluetoothUuid>
#include <QSet>

namespace veltrano::test {

class ScreenTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        ReduceMotion::shared().setOn(true);
    }

    SimCentral& sim() const { return *static_cast<SimCentral*>(bluetooth->central()); }

    // Delivers the central's events and what they cause, moving time by `seconds`.
    void advance(double seconds)
    {
        scheduler.advanceSettling(seconds, [this] {
            sim().settle();
            QCoreApplication::processEvents();
        });
    }

    static SimDevice withBattery(SimDevice device, int percent)
    {
        for (SimService& service : device.services)
            if (service.uuid == QBluetoothUuid(quint16(0x180F)))
                service = SimDevice::batteryService(percent, true);
        return device;
    }

    void add(const SimDevice& device)
    {
        added.insert(device.id);
        sim().addDevice(device);
    }

    // Remembers and connects a device as the Devices screen's Connect does.
    void connectDevice(const SimDevice& device, DeviceKind kind)
    {
        if (!added.contains(device.id))
            add(device);
        bluetooth->remember(device.id, kind, device.name.value_or(QString()));
        sim().connectPeripheral(device.id);
        advance(1);
    }

    QSet<QString> added;
};

} // namespace veltrano::test
