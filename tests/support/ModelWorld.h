#pragma once

#include "bluetooth/Bluetooth.h"
#include "model/AppModel.h"
#include "platform/FakeAlertPresenter.h"
#include "platform/FakeHotkeyRegistrar.h"
#include "platform/FakePowerEvents.h"
#include "platform/InMemoryTokenStore.h"
#include "platform/ManualClock.h"
#include "platform/Preferences.h"
#include "platform/SimCentral.h"
#include "service/SocialSignIn.h"
#include "service/UploadService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace veltrano::test {

// An app model on stand-ins, for the programs that drive it on a manual clock
// (tests, the end-to-end rides, the screenshot states): every timer on one
// manual clock, preferences and ride files in one folder (a temporary one unless
// given), an in-memory token store, scripted alerts, fake power events and ride
// keys, sign-in drivers and website links that open no browser, the upload
// service and the Bluetooth manager on a simulated radio. Seed preferences and
// files first, then `start` the model.
struct ModelWorld {
    explicit ModelWorld(Instant now, const QString& folder = {},
                        AppleAuthorizer::ControllerFactory appleController = AppleAuthorizer::defaultController)
        : clock(now)
        , folder(folder.isEmpty() ? m_temporary.emplace().path() : folder)
        , preferences(this->folder + QStringLiteral("/prefs.ini"))
        , store(this->folder)
        , apple(std::move(appleController))
    {
    }
    ModelWorld(const ModelWorld&) = delete;
    ModelWorld& operator=(const ModelWorld&) = delete;
    ~ModelWorld()
    {
        stop();
        bluetooth.reset();
    }

    using ClientFactory = std::function<APIClient(std::optional<QString> token)>;

    // Makes the model (again) on a fresh upload service and Bluetooth manager,
    // which read what the folder and preferences hold now. `strip` is the ride
    // views' controller, where a ride is shown; `makeClient` makes service
    // clients on a network of the caller's (the model's own otherwise).
    AppModel& start(Bluetooth::CentralFactory makeCentral = [] { return std::make_unique<SimCentral>(); },
                    StripController* strip = nullptr, ClientFactory makeClient = {})
    {
        stop();
        bluetooth.reset();
        uploads = std::make_unique<UploadService>(store, clock, scheduler);
        bluetooth = std::make_unique<Bluetooth>(preferences, clock, scheduler, std::move(makeCentral));
        AppModelServices services{
            .bluetooth = *bluetooth,
            .uploads = *uploads,
            .tokens = tokens,
            .store = store,
            .preferences = preferences,
            .clock = clock,
            .scheduler = scheduler,
            .alerts = alerts,
            .google = google,
            .apple = apple,
            .power = power,
            .registrar = keys,
            .strip = strip,
            .openBrowser = [this](const QUrl& page) { return openBrowser(page); },
        };
        if (makeClient)
            services.makeClient = std::move(makeClient);
        model = std::make_unique<AppModel>(std::move(services));
        return *model;
    }

    // Ends the model. Sends under way finish first, while the model is still
    // there: what they change reaches the screens that show the model, which
    // a world may keep until after the model has gone.
    void stop()
    {
        if (uploads) {
            QElapsedTimer waited;
            waited.start();
            while (uploads->isPumping() && waited.elapsed() < 20000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        model.reset();
    }

private:
    std::optional<QTemporaryDir> m_temporary;

public:
    ManualClock clock;
    ManualScheduler scheduler{clock};
    const QString folder;
    SettingsPreferences preferences;
    RideStore store;
    InMemoryTokenStore tokens;
    FakeAlertPresenter alerts;
    FakePowerEvents power;
    FakeHotkeyRegistrar keys;
    QNetworkAccessManager network;
    // Whether an attempt to open the browser (the Google sign-in's, the
    // website links') succeeds, answered at once, and the page last asked for;
    // a test may have the pages go to another opener (the desktop's) instead.
    bool browserOpens = false;
    QUrl browserPage;
    BrowserOpener browser;
    QCoro::Task<bool> openBrowser(QUrl page)
    {
        browserPage = page;
        if (browser)
            co_return co_await browser(page);
        co_return browserOpens;
    }
    GoogleSignIn google{GoogleOAuthSettings{QStringLiteral("client.apps.example.com"), QString(),
                                            QUrl(QStringLiteral("https://accounts.example.com/auth")),
                                            QUrl(QStringLiteral("http://127.0.0.1:9/token"))},
                        network, scheduler, [this](const QUrl& page) { return openBrowser(page); }};
    AppleAuthorizer apple;
    std::unique_ptr<UploadService> uploads;
    std::unique_ptr<Bluetooth> bluetooth;
    std::unique_ptr<AppModel> model;
};

} // namespace veltrano::test
