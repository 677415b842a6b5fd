// The module's entry point: builds the application behind the window the
// program put up.

#include "shell/AppStart.h"

#include "platform/FileReveal.h"
#include "platform/MotionSetting.h"
#include "platform/QtScreenSource.h"
#include "ride/QuitCoordinator.h"
#include "shell/AppDelegate.h"
#include "shell/AppScreens.h"
#include "shell/AppServices.h"
#include "shell/MainWindow.h"
#include "shell/SingleInstance.h"
#include "shell/VeltranoApp.h"

namespace veltrano {

namespace {

class Application final : public RunningApp {
public:
    explicit Application(AppStart& start)
        // Every quit goes through here: a running ride is saved and the
        // trainer released first.
        : m_quitter(start.scheduler, endEventLoop)
        , m_motionSetting(start.motion)
    {
        m_delegate = std::make_unique<AppDelegate>(AppDelegate::Services{
            start.preferences, start.scheduler, start.motion, m_quitter,
            appScreenFactories(start.clock, m_reveal, start.motion), m_screens});
        QObject::connect(&start.instance, &SingleInstance::showRequested, m_delegate.get(),
                         &AppDelegate::showMainWindow);
        m_delegate->launch(std::move(start.window));

        m_motionSetting.start();
        m_services = std::make_unique<AppServices>(start.preferences, start.motion, start.clock, start.scheduler,
                                                   m_screens, m_quitter);
        m_delegate->attach(m_services->model());
    }

    ~Application() override
    {
        // The window and its screens go before the model they show.
        m_delegate.reset();
        m_services.reset();
    }

private:
    QuitCoordinator m_quitter;
    DBusFileReveal m_reveal;
    // The screens' visible frames, for the main window and the strip alike.
    QtScreenSource m_screens;
    MotionSetting m_motionSetting;
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<AppServices> m_services;
};

} // namespace

} // namespace veltrano

extern "C" Q_DECL_EXPORT veltrano::RunningApp* veltrano_start_app(veltrano::AppStart& start)
{
    return new veltrano::Application(start);
}
