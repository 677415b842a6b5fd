#pragma once

// The account screens on the real app model: the stand-in service, SimCentral,
// the manual clock and scripted alerts of the model fixture, plus a window to
// show a screen in.

#include "../model/ModelFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace veltrano::test {

class AccountTest : public ModelTest {
protected:
    void TearDown() override
    {
        shown.reset();
        ModelTest::TearDown();
    }

    // A model started without a token, on the given screen.
    AppModel& signedOut(Screen screen = Screen::welcome())
    {
        AppModel& m = make();
        awaitTask(m.launch());
        m.setScreen(std::move(screen));
        service.clearRequests();
        return m;
    }

    // A model whose Bluetooth manager uses the central `makeCentral` makes.
    AppModel& makeWith(Bluetooth::CentralFactory makeCentral) { return start(std::move(makeCentral), strip); }

    // Signed in on Today with a remembered power meter (its battery read, not
    // notified) and heart-rate strap (its battery notified), both connected.
    AppModel& withDevices()
    {
        static const QString meter = QStringLiteral("5E:00:00:00:00:07");
        static const QString strap = QStringLiteral("5E:00:00:00:00:08");
        preferences.setValue(Bluetooth::trainerKey, QStringList{meter, QStringLiteral("Stages")});
        preferences.setValue(Bluetooth::strapKey, QStringList{strap, QStringLiteral("Polar H10")});
        EXPECT_TRUE(awaitTask(tokens.save(tokenFor(kRider))));
        AppModel& m = makeWith([] {
            auto central = std::make_unique<SimCentral>();
            central->addDevice(SimDevice::powerMeter(meter, QStringLiteral("Stages")));
            central->addDevice(SimDevice::heartRateStrap(strap, QStringLiteral("Polar H10")));
            return central;
        });
        awaitTask(m.launch());
        settle([&] {
            return m.bluetooth().trainerLink() == LinkState::connected && m.bluetooth().strapLink() == LinkState::connected
                   && m.bluetooth().batteryDisplay(BatterySlot::trainer, clock.now())
                   && m.bluetooth().batteryDisplay(BatterySlot::strap, clock.now());
        });
        service.clearRequests();
        return m;
    }

    // A ride of `owner` left behind 2 minutes in, saved `savedAgo` seconds ago.
    RideCheckpoint leftover(const QString& owner, double savedAgo = 300) const
    {
        RideRecorder recorder = RideRecorder(QStringLiteral("left-1"), clock.now() - 600, Timeline()).start();
        recorder = test::ticks(std::move(recorder), 125, test::reading(180, 90));
        return RideCheckpoint{recorder, clock.now() - savedAgo, QStringLiteral("Left ride"), std::nullopt, 250,
                              owner, std::nullopt, std::nullopt};
    }

    // Shows `view` in an active window at a sensible size, so that Return and
    // Escape reach its shortcuts; the fixture keeps it.
    template <typename View>
    View& show(std::unique_ptr<View> view, QSize size = QSize(560, 760))
    {
        View& ref = *view;
        shown = std::move(view);
        shown->resize(size);
        shown->show();
        shown->activateWindow();
        QApplication::setActiveWindow(shown.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(shown.get(), 2000));
        QApplication::processEvents();
        return ref;
    }

    static void press(QWidget* target, Qt::Key key = Qt::Key_Return)
    {
        QTest::keyClick(target, key);
        QApplication::processEvents();
    }

    std::unique_ptr<QWidget> shown;
};

} // namespace veltrano::test
