// make demo's script, run offscreen as a rider would run it, against a fake home
// with a data and a config folder of its own: the stand-in answers with the demo
// plan, the app runs in the demo's folders, quitting the app ends every process,
// and the rider's folders are as they were.

#include "AwaitTask.h"
#include "StandInService.h"
#include "TestHelpers.h"
#include "bluetooth/Bluetooth.h"
#include "platform/Preferences.h"
#include "service/APIClient.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <map>
#include <set>
#include <unistd.h>

namespace veltrano {
namespace {

const QString kBuild = QStringLiteral(VELTRANO_BUILD_DIR);

// Every file and folder under `root`, each with its bytes' digest and time of change.
std::map<QString, QString> snapshot(const QString& root)
{
    std::map<QString, QString> out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QString state = info.lastModified().toString(Qt::ISODateWithMs);
        if (info.isFile())
            state += ' ' + QCryptographicHash::hash(test::readFile(info.filePath()), QCryptographicHash::Sha256).toHex();
        out[info.filePath()] = state;
    }
    return out;
}

// /proc/<pid>/stat: the fields after the command's closing parenthesis.
QList<QByteArray> statFields(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stat = file.readAll();
    return stat.mid(stat.lastIndexOf(')') + 2).split(' ');
}

// Alive: present and not a zombie.
bool isAlive(pid_t pid)
{
    const QList<QByteArray> fields = statFields(pid);
    return !fields.isEmpty() && fields[0] != "Z" && fields[0] != "X";
}

// The live processes of a process group, by their program's path.
std::map<pid_t, QString> groupMembers(pid_t group)
{
    std::map<pid_t, QString> out;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool ok = false;
        const pid_t pid = entry.toInt(&ok);
        if (!ok)
            continue;
        const QList<QByteArray> fields = statFields(pid);
        if (fields.size() < 3 || fields[2].toInt() != group || !isAlive(pid))
            continue;
        out[pid] = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    }
    return out;
}

// Whether the process has a handler for `signal` (so it has passed its start).
bool catches(pid_t pid, int signal)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (mask >> (signal - 1) & 1) != 0;
        }
    }
    return false;
}

// The environment a process was started with.
std::map<QString, QString> environmentOf(pid_t pid)
{
    std::map<QString, QString> out;
    QFile file(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& entry : file.readAll().split('\0')) {
        const qsizetype equals = entry.indexOf('=');
        if (equals > 0)
            out[QString::fromLocal8Bit(entry.left(equals))] = QString::fromLocal8Bit(entry.mid(equals + 1));
    }
    return out;
}

class DemoScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        home = root.filePath(QStringLiteral("home"));
        demo = root.filePath(QStringLiteral("demo"));
        tmp = root.filePath(QStringLiteral("tmp"));
        // The rider's own world: files, preferences and a runtime folder.
        for (const QString& folder : {QStringLiteral("/.local/share/Veltrano/Veltrano"), QStringLiteral("/.config/Veltrano"),
                                      QStringLiteral("/.local/share/keyrings"), QStringLiteral("/runtime")})
            ASSERT_TRUE(QDir().mkpath(home + folder));
        QFile::setPermissions(home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        test::writeFile(home + QStringLiteral("/.config/Veltrano/Veltrano.conf"),
                        "[General]\nble.trainer=AA:BB:CC:DD:EE:FF, My Trainer\n");
        test::writeFile(home + QStringLiteral("/.local/share/Veltrano/Veltrano/uploads.json"), "[]");
        test::writeFile(home + QStringLiteral("/.local/share/keyrings/login.keyring"), "the rider's keyring");
        ASSERT_TRUE(QDir().mkpath(tmp));
        // A demo folder used before: a setting of its own is kept, the devices replaced.
        ASSERT_TRUE(QDir().mkpath(demo + QStringLiteral("/config/Veltrano")));
        test::writeFile(demo + QStringLiteral("/config/Veltrano/Veltrano.conf"),
                        "[General]\nble.strap=11:22:33:44:55:66, Old Strap\nkept=yes\n\n[other]\nble.trainer=x\n");
        before = snapshot(home);
    }

    void TearDown() override
    {
        // Whatever a failed run left behind in the demo's process group.
        if (groupID > 0)
            ::kill(-groupID, SIGKILL);
        script.waitForFinished(5000);
    }

    // Starts the script in a process group of its own, with the fake home.
    void start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
        env.remove(QStringLiteral("XDG_CACHE_HOME"));
        env.remove(QStringLiteral("XDG_STATE_HOME"));
        env.insert(QStringLiteral("TMPDIR"), tmp);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("ZORV_API_BASE"));
        env.remove(QStringLiteral("VELTRANO_BLUETOOTH"));
        script.setProcessEnvironment(env);
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.setChildProcessModifier([] { ::setsid(); });
        script.start(QStringLiteral(VELTRANO_DEMO_SCRIPT), {kBuild, demo});
        ASSERT_TRUE(script.waitForStarted(5000));
        groupID = pid_t(script.processId());
    }

    QString output()
    {
        log += QString::fromLocal8Bit(script.readAll());
        return log;
    }

    // Waits until the app runs and the stand-in's address is printed; every process
    // of the demo so far is in `seen`.
    void waitUntilUp()
    {
        const QString app = QFileInfo(kBuild + QStringLiteral("/app/veltrano")).canonicalFilePath();
        const QRegularExpression address(QStringLiteral(R"(http://127\.0\.0\.1:\d+/api/v1)"));
        const bool up = test::processEventsUntil(
            [&] {
                for (const auto& [pid, program] : groupMembers(group())) {
                    seen.insert(pid);
                    if (program == app)
                        appPid = pid;
                }
                // The app catches SIGTERM from its first line on; before that it is still loading.
                return appPid != 0 && catches(appPid, SIGTERM) && address.match(output()).hasMatch()
                    && output().contains(QStringLiteral("demo@example.org"));
            },
            60000);
        ASSERT_TRUE(up) << output().toStdString();
        base = address.match(output()).captured();
        for (const auto& [pid, program] : groupMembers(group()))
            seen.insert(pid);
    }

    // The script has ended, and with it every process of the demo and its
    // private folder; the rider's folders are as they were.
    void expectAllEnded(int exitCode)
    {
        ASSERT_TRUE(test::processEventsUntil([&] { return script.state() == QProcess::NotRunning; }, 30000))
            << output().toStdString();
        EXPECT_EQ(script.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(script.exitCode(), exitCode) << output().toStdString();
        std::set<pid_t> alive;
        test::processEventsUntil([&] {
            alive.clear();
            for (pid_t pid : seen)
                if (isAlive(pid))
                    alive.insert(pid);
            return alive.empty();
        });
        for (pid_t pid : alive)
            ADD_FAILURE() << "left running: " << QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget().toStdString();
        qputenv("ZORV_API_BASE", base.toUtf8());
        EXPECT_FALSE(test::awaitTask(APIClient(QStringLiteral("token")).thresholds()));
        qunsetenv("ZORV_API_BASE");
        EXPECT_TRUE(QDir(tmp).isEmpty());
        EXPECT_EQ(snapshot(home), before);
    }

    pid_t group() const { return groupID; }

    QTemporaryDir root;
    QString home, demo, tmp, log, base;
    std::map<QString, QString> before;
    QProcess script;
    pid_t groupID = 0;
    pid_t appPid = 0;
    std::set<pid_t> seen;
};

TEST_F(DemoScriptTest, RunsInItsOwnFoldersAndEndsWithTheApp)
{
    start();
    waitUntilUp();
    if (HasFatalFailure())
        return;

    // Both up: the app, and the stand-in answering with the demo plan.
    const QString service = QFileInfo(kBuild + QStringLiteral("/tools/standin-service")).canonicalFilePath();
    bool serviceSeen = false;
    for (const auto& [pid, program] : groupMembers(group()))
        serviceSeen = serviceSeen || program == service;
    EXPECT_TRUE(serviceSeen);
    qputenv("ZORV_API_BASE", base.toUtf8());
    const PlanWindow window{"2025-03-03", "2025-03-04", "2025-03-10"};
    const auto plan = test::awaitTask(APIClient(QStringLiteral("token")).planCalendar(window));
    qunsetenv("ZORV_API_BASE");
    ASSERT_TRUE(plan);
    ASSERT_TRUE(plan->defaultRide(window.today));
    EXPECT_EQ(plan->defaultRide(window.today)->id, test::StandInService::demoSessionID(window.today));
    // The stand-in's request lines reach the terminal.
    EXPECT_TRUE(test::processEventsUntil([&] { return output().contains(QStringLiteral("GET /api/v1/plan-calendar 200")); }));

    // The app runs on simulated devices against the stand-in, in the demo's folders.
    ASSERT_TRUE(isAlive(appPid));
    const auto env = environmentOf(appPid);
    const QString demoRoot = QFileInfo(demo).canonicalFilePath();
    EXPECT_EQ(env.at(QStringLiteral("VELTRANO_BLUETOOTH")), QStringLiteral("sim"));
    EXPECT_EQ(env.at(QStringLiteral("ZORV_API_BASE")), base);
    EXPECT_EQ(env.at(QStringLiteral("HOME")), demoRoot + QStringLiteral("/home"));
    EXPECT_EQ(env.at(QStringLiteral("XDG_DATA_HOME")), demoRoot + QStringLiteral("/data"));
    EXPECT_EQ(env.at(QStringLiteral("XDG_CONFIG_HOME")), demoRoot + QStringLiteral("/config"));
    EXPECT_NE(env.at(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")), qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
    const QString runtime = env.at(QStringLiteral("XDG_RUNTIME_DIR"));
    EXPECT_TRUE(runtime.startsWith(tmp + '/')) << runtime.toStdString();

    // The simulated devices are remembered as Bluetooth reads them; the demo's
    // own setting stays.
    SettingsPreferences preferences(demo + QStringLiteral("/config/Veltrano/Veltrano.conf"));
    EXPECT_EQ(preferences.value(Bluetooth::trainerKey),
              QVariant(QStringList{QStringLiteral("5E:00:00:00:00:01"), QStringLiteral("Sim Trainer")}));
    EXPECT_EQ(preferences.value(Bluetooth::strapKey),
              QVariant(QStringList{QStringLiteral("5E:00:00:00:00:02"), QStringLiteral("Sim Heart Rate")}));
    EXPECT_EQ(preferences.value(QStringLiteral("kept")), QVariant(QStringLiteral("yes")));

    // Quitting the app ends the demo: the script, the stand-in, the session bus
    // and the keyring.
    ASSERT_EQ(::kill(appPid, SIGTERM), 0);
    expectAllEnded(0);
}

// A second make demo while the first runs: its app brings the first one's
// window back and ends, and the second demo with it, with everything it
// started; the first runs on. Each demo has a runtime folder of its own.
TEST_F(DemoScriptTest, ASecondDemoRaisesTheFirstAndEnds)
{
    start();
    waitUntilUp();
    if (HasFatalFailure())
        return;
    // The first app listens for later starts.
    const QDir runtime(environmentOf(appPid).at(QStringLiteral("XDG_RUNTIME_DIR")));
    ASSERT_TRUE(test::processEventsUntil([&] {
        for (const QFileInfo& entry : runtime.entryInfoList({QStringLiteral("veltrano*")}, QDir::System))
            if (!entry.isDir() && !entry.isFile())
                return true;
        return false;
    })) << output().toStdString();

    QProcess second;
    second.setProcessEnvironment(script.processEnvironment());
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.setChildProcessModifier([] { ::setsid(); });
    second.start(QStringLiteral(VELTRANO_DEMO_SCRIPT), {kBuild, demo});
    ASSERT_TRUE(second.waitForStarted(5000));
    const pid_t secondGroup = pid_t(second.processId());
    const bool ended = test::processEventsUntil([&] { return second.state() == QProcess::NotRunning; }, 30000);
    if (!ended) {
        ::kill(-secondGroup, SIGKILL);
        second.waitForFinished(5000);
    }
    const QString secondOutput = QString::fromLocal8Bit(second.readAll());
    ASSERT_TRUE(ended) << "the second demo runs a second app\n" << secondOutput.toStdString();
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << secondOutput.toStdString();
    EXPECT_TRUE(test::processEventsUntil([&] { return groupMembers(secondGroup).empty(); }));

    ASSERT_TRUE(isAlive(appPid));
    ASSERT_EQ(::kill(appPid, SIGTERM), 0);
    expectAllEnded(0);
}

// Closing the terminal hangs up every process of the demo at once; none is left.
TEST_F(DemoScriptTest, HangUpEndsEveryProcess)
{
    start();
    waitUntilUp();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(::kill(-group(), SIGHUP), 0);
    expectAllEnded(129);
}

} // namespace
} // namespace veltrano
