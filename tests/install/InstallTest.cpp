// The program installed as a packager installs it, into a temporary prefix: its
// files where the freedesktop specifications put them, the desktop entry and
// the metainfo as their validators see them, and the installed program started
// on the test's X server, loading its module from the installed place.

#include "TestHelpers.h"
#include "XDisplay.h"
#include "shell/VeltranoApp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <csignal>
#include <memory>
#include <optional>

using namespace veltrano;
using namespace veltrano::test;

namespace {

const QString kAppId = QStringLiteral(VELTRANO_APP_ID);

struct Finished {
    int exitCode = -1;
    QByteArray output; // standard output and error together
};

Finished run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(30000))
        return {-1, program.toUtf8() + " did not start: run scripts/install-deps"};
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll()};
}

// The value of `key` in the desktop entry's main group; none when it has none.
std::optional<QString> entryValue(const QString& entryFile, const QString& key)
{
    const QStringList lines = QString::fromUtf8(readFile(entryFile)).split(QLatin1Char('\n'));
    for (const QString& line : lines)
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    return std::nullopt;
}

class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_prefix = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(s_prefix->isValid());
        const Finished install = run(QStringLiteral(VELTRANO_CMAKE),
                                {QStringLiteral("--install"), QStringLiteral(VELTRANO_BUILD_DIR),
                                 QStringLiteral("--prefix"), s_prefix->path()});
        ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();
    }
    static void TearDownTestSuite() { s_prefix.reset(); }

    static QString path(const QString& relative) { return s_prefix->filePath(relative); }
    static QString program() { return path(QStringLiteral(VELTRANO_INSTALL_BINDIR "/veltrano")); }
    static QString module() { return path(QStringLiteral(VELTRANO_INSTALL_LIBDIR "/veltrano/veltrano-app.so")); }
    static QString entry() { return path(QStringLiteral(VELTRANO_INSTALL_DATADIR "/applications/") + kAppId + QStringLiteral(".desktop")); }
    static QString metainfo() { return path(QStringLiteral(VELTRANO_INSTALL_DATADIR "/metainfo/") + kAppId + QStringLiteral(".metainfo.xml")); }
    static QString icon() { return path(QStringLiteral(VELTRANO_INSTALL_DATADIR "/icons/hicolor/scalable/apps/") + kAppId + QStringLiteral(".svg")); }

    static inline std::unique_ptr<QTemporaryDir> s_prefix;
};

TEST_F(Installed, PutsTheProgramItsModuleAndTheDesktopFilesWhereTheyBelong)
{
    EXPECT_TRUE(QFileInfo(program()).isExecutable()) << program().toStdString();
    EXPECT_TRUE(QFileInfo::exists(module())) << module().toStdString();
    // Nothing of the build beside the installed program.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(program()).dir().filePath(QStringLiteral("veltrano-app.so"))));
    for (const QString& file : {entry(), metainfo(), icon()})
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    // The installed icon is the one the program carries.
    EXPECT_EQ(readFile(icon()), readFile(QStringLiteral(":/icons/") + kAppId + QStringLiteral(".svg")));
}

TEST_F(Installed, TheDesktopEntryAndTheMetainfoPassTheirValidators)
{
    const Finished entryCheck = run(QStringLiteral("desktop-file-validate"), {entry()});
    EXPECT_EQ(entryCheck.exitCode, 0) << entryCheck.output.toStdString();
    // Not even a hint.
    EXPECT_EQ(entryCheck.output, QByteArray()) << entryCheck.output.toStdString();
    const Finished metainfoCheck = run(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo()});
    EXPECT_EQ(metainfoCheck.exitCode, 0) << metainfoCheck.output.toStdString();

    // The entry starts the installed program by its path, and names the icon
    // and the metainfo's id; the metainfo launches the entry.
    EXPECT_EQ(entryValue(entry(), QStringLiteral("Exec")), program());
    EXPECT_EQ(entryValue(entry(), QStringLiteral("Icon")), kAppId);
    const QByteArray component = readFile(metainfo());
    EXPECT_TRUE(component.contains("<id>" + kAppId.toUtf8() + "</id>"));
    EXPECT_TRUE(component.contains("<launchable type=\"desktop-id\">" + kAppId.toUtf8() + ".desktop</launchable>"));
}

TEST_F(Installed, TheInstalledProgramLoadsItsModuleAndItsWindowIsTheEntrysWithTheIcon)
{
    XDisplay x("run-with-xvfb.sh");
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR"})
        env.insert(QString::fromLatin1(name), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // No session bus: the keyring and the portal are simply not there.
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    QProcess veltrano;
    veltrano.setProcessEnvironment(env);
    veltrano.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    veltrano.start(program(), {});
    ASSERT_TRUE(veltrano.waitForStarted(30000));
    const auto pid = uint32_t(veltrano.processId());

    // The module is loaded once the first frame is up, from the installed place.
    const QString maps = QStringLiteral("/proc/%1/maps").arg(pid);
    const QByteArray modulePath = QFileInfo(module()).canonicalFilePath().toUtf8();
    EXPECT_TRUE(processEventsUntil([&] { return readFile(maps).contains(modulePath); }, 60000))
        << veltrano.readAllStandardError().toStdString();

    // The program's window, by its process.
    xcb_window_t window = XCB_NONE;
    processEventsUntil(
        [&] {
            auto* tree = xcb_query_tree_reply(x.connection(), xcb_query_tree(x.connection(), x.root()), nullptr);
            if (tree) {
                const xcb_window_t* children = xcb_query_tree_children(tree);
                for (int i = 0; i < xcb_query_tree_children_length(tree) && window == XCB_NONE; ++i) {
                    const auto owner = x.property(children[i], "_NET_WM_PID");
                    if (!owner.empty() && owner[0] == pid && x.viewable(children[i]))
                        window = children[i];
                }
            }
            std::free(tree);
            return window != XCB_NONE;
        },
        30000);
    ASSERT_NE(window, xcb_window_t(XCB_NONE));

    // Its class is the one the entry names, so that docks take it for the entry.
    auto* wmClass = xcb_get_property_reply(
        x.connection(), xcb_get_property(x.connection(), 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr);
    ASSERT_NE(wmClass, nullptr);
    const QByteArray classes(static_cast<const char*>(xcb_get_property_value(wmClass)),
                             xcb_get_property_value_length(wmClass));
    std::free(wmClass);
    const QList<QByteArray> parts = classes.split('\0');
    ASSERT_GE(parts.size(), 2) << classes.toStdString();
    EXPECT_EQ(parts[0], QByteArray("veltrano"));
    EXPECT_EQ(std::optional<QString>(QString::fromUtf8(parts[1])), entryValue(entry(), QStringLiteral("StartupWMClass")));

    // The window list shows the app's icon: _NET_WM_ICON holds it at 16 and 32
    // pixels (width, height, then the pixels as ARGB), as the program draws it.
    std::vector<uint32_t> icons;
    EXPECT_TRUE(processEventsUntil([&] { return !(icons = x.property(window, "_NET_WM_ICON", 1u << 22)).empty(); }, 10000));
    int found = 0;
    for (std::size_t at = 0; at + 2 <= icons.size();) {
        const int w = int(icons[at]);
        const int h = int(icons[at + 1]);
        at += 2;
        if (w <= 0 || h <= 0 || at + std::size_t(w * h) > icons.size())
            break;
        if (w == h && (w == 16 || w == 32)) {
            QImage shown(w, h, QImage::Format_ARGB32);
            for (int y = 0; y < h; ++y)
                for (int x0 = 0; x0 < w; ++x0)
                    shown.setPixel(x0, y, icons[at + std::size_t(y * w + x0)]);
            const QImage drawn = appIcon().pixmap(QSize(w, h), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
            EXPECT_EQ(shown, drawn) << w;
            ++found;
        }
        at += std::size_t(w * h);
    }
    EXPECT_EQ(found, 2) << icons.size() << " values";

    ::kill(pid_t(pid), SIGTERM);
    ASSERT_TRUE(veltrano.waitForFinished(30000));
    EXPECT_EQ(veltrano.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(veltrano.exitCode(), 0) << veltrano.readAllStandardError().toStdString();
}

} // namespace
