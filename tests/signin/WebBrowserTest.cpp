// The desktop's opener, run as a process of its own: its own answer counts.

#include "platform/WebBrowser.h"

#include "AwaitTask.h"
#include "OpenerOnPath.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

using namespace veltrano;
using namespace veltrano::test;
using namespace std::chrono_literals;

namespace {

TEST(DesktopOpener, AnswersWhatTheOpenerItselfSaid)
{
    // The space in the query makes the encoding visible: the opener must be handed a%20b.
    const QUrl page(QStringLiteral("https://corvanta.example/register?from=app&x=a b"));
    struct Case {
        const char* what;
        QByteArray body;
        std::chrono::milliseconds patience;
        bool opened;
    };
    // Twenty seconds leaves the first four scripts ample time to end, so their exit decides; 200
    // ms runs out long before the sleep does, so there the wait decides.
    const Case cases[] = {
        {"opened", "exit 0", 20s, true},
        {"no browser set up", "exit 1", 20s, false},
        {"another failure", "exit 4", 20s, false},
        {"killed", "kill -9 $$", 20s, false},
        // An opener that runs the browser itself ends with it.
        {"still running: it is the browser", "exec sleep 30", 200ms, true},
    };
    for (const Case& c : cases) {
        const OpenerOnPath opener(c.body);
        QCoro::Task<bool> asking = askDesktopOpener(page, c.patience);
        EXPECT_FALSE(asking.isReady()) << c.what << ": the answer comes from the event loop";
        EXPECT_EQ(awaitTask(std::move(asking)), c.opened) << c.what;
        // The answer can come before the script has recorded its argument, above all when patience
        // is short.
        processEventsUntil([&] { return !opener.asked().isEmpty(); });
        EXPECT_EQ(opener.asked(), page.toEncoded() + "\n") << c.what << ": the address, one argument, encoded";
    }
    // The sleeping opener outlives its case. Since exec put sleep in the shell's place, killing
    // the process reaches the sleep itself.
    for (QProcess* process : qApp->findChildren<QProcess*>())
        process->kill();
    EXPECT_TRUE(processEventsUntil(OpenerOnPath::allEnded));
}

TEST(DesktopOpener, NoOpenerOnThePathOpensNothing)
{
    // PATH belongs to the whole process, so it is put back for later tests. The check in between
    // is an EXPECT, which lets the restore run even when it fails.
    const QByteArray saved = qgetenv("PATH");
    QTemporaryDir empty;
    qputenv("PATH", empty.path().toLocal8Bit());
    EXPECT_FALSE(awaitTask(openInDesktopBrowser(QUrl(QStringLiteral("https://corvanta.example/")))));
    qputenv("PATH", saved);
}

} // namespace
