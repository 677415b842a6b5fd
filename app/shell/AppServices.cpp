/*
 * Builds the layers the application runs on, makes the model from references to them, and wires
 * the two to the strip and the quit coordinator. The layers live together in one struct so that
 * they are complete before the model is made and outlast it. From then on each session change in
 * the model is passed to the quit coordinator.
 */
#include "shell/AppServices.h"

#include "bluetooth/Bluetooth.h"
#include "model/StripController.h"
#include "model/StripPanel.h"
#include "screens/strip/StripView.h"
#include "platform/BleCentral.h"
#include "platform/Clock.h"
#include "platform/HotkeyRegistrarChoice.h"
#include "platform/KeychainTokenStore.h"
#include "platform/LogindPowerEvents.h"
#include "platform/Motion.h"
#include "platform/Preferences.h"
#include "platform/QMessageBoxAlertPresenter.h"
#include "ride/QuitCoordinator.h"
#include "service/SocialSignIn.h"
#include "service/UploadService.h"

#include <QNetworkAccessManager>
#include <QPointer>

namespace veltrano {

namespace {

// logind's power events, connected to the system bus only when the first ride
// begins: opening the bus waits for it.
class DeferredPowerEvents final : public PowerEvents {
public:
    explicit DeferredPowerEvents(Scheduler& scheduler)
        : m_scheduler(scheduler)
    {
    }
    void beginRide(Handlers handlers) override
    {
        // Made once and reused by later rides.
        if (!m_events)
            m_events = std::make_unique<LogindPowerEvents>(m_scheduler);
        m_events->beginRide(std::move(handlers));
    }
    void endRide() override
    {
        // Before the first ride there is nothing to end, and creating the object here would open
        // the bus for no purpose.
        if (m_events)
            m_events->endRide();
    }
    void readyToSleep() override
    {
        if (m_events)
            m_events->readyToSleep();
    }

private:
    Scheduler& m_scheduler;
    std::unique_ptr<LogindPowerEvents> m_events;
};

} // namespace

// Members are built in the order declared and destroyed in reverse, whatever the initialiser list
// says. Keep `network` above `google`, which is given it at construction and must go before it.
struct AppServices::Layers {
    Layers(Preferences& preferences, Motion& motion, const Clock& clock, Scheduler& scheduler, ScreenSource& screens)
        : preferences(preferences)
        , bluetooth(preferences, clock, scheduler, [&clock, &scheduler] { return makeBleCentral(clock, scheduler); })
        , uploads(RideStore::standard(), clock, scheduler)
        , google(GoogleOAuthSettings::fromBuild(), network, scheduler)
        , strip(preferences, screens, motion)
        , power(scheduler)
    {
    }

    Preferences& preferences;
    Bluetooth bluetooth;
    UploadService uploads;
    KeychainTokenStore tokens;
    QMessageBoxAlertPresenter alerts;
    QNetworkAccessManager network;
    GoogleSignIn google;
    AppleAuthorizer apple;
    StripController strip;
    DeferredPowerEvents power;
    // The model is given `*registrar`, so makeHotkeyRegistrar() has to return an object, not null.
    std::unique_ptr<HotkeyRegistrar> registrar = makeHotkeyRegistrar();
};

AppServices::AppServices(Preferences& preferences, Motion& motion, const Clock& clock, Scheduler& scheduler,
                         ScreenSource& screens, QuitCoordinator& quitter, QObject* parent)
    : QObject(parent)
    , m_layers(std::make_unique<Layers>(preferences, motion, clock, scheduler, screens))
{
    Layers& l = *m_layers;
    m_model = std::make_unique<AppModel>(AppModelServices{
        .bluetooth = l.bluetooth,
        .uploads = l.uploads,
        .tokens = l.tokens,
        .store = RideStore::standard(),
        .preferences = l.preferences,
        .clock = clock,
        .scheduler = scheduler,
        .alerts = l.alerts,
        .google = l.google,
        .apple = l.apple,
        .power = l.power,
        .registrar = *l.registrar,
        .strip = &l.strip,
    });

    // The strip panel shows the running ride.
    installStripView(l.strip, l.bluetooth, clock);

    // A quit stops the ride that runs at that moment.
    AppModel* model = m_model.get();
    // The quit coordinator is the context object, so the connection ends when either it or the
    // model is destroyed; the captured pointer is never used after the model is gone.
    connect(model, &AppModel::sessionChanged, &quitter,
            [model, &quitter] { quitter.setSession(model->session()); });
    // The signal reports only later changes, so the session at this moment, which may be none, is
    // handed over once by hand.
    quitter.setSession(model->session());
}

// Defined here because Layers is complete only in this file, and unique_ptr needs the full type to
// delete it. The explicit reset keeps the order even if the member declarations are moved.
AppServices::~AppServices()
{
    // The model goes first: it holds the layers.
    m_model.reset();
}

} // namespace veltrano
