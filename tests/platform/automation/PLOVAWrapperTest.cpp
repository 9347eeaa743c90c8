// The wrapper of the sibling application PLOVA against our stand-in, which the test bus starts on
// request (its service file names the stand-in).
#include "support/PrivateSessionBus.h"

#include "platform/automation/DispatchException.h"
#include "platform/automation/PLOVAWrapper.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace {
QString WriteDatabase(const QTemporaryDir& dir)
{
    const QString db = dir.filePath(QStringLiteral("limits.db"));
    QFile file(db);
    if (file.open(QIODevice::WriteOnly))
        file.write("Roof\t10\t20\t0.5\nFront Cabin-R\t30\t40\n");
    return db;
}

void ExpectZuComError(const std::function<void()>& call, int code, const char* text)
{
    try {
        call();
        ADD_FAILURE() << "no error raised";
    } catch (const CDispatchException& e) {
        EXPECT_EQ(e.GetCode(), code);
        EXPECT_EQ(e.GetDescription(), text);
    }
}
} // namespace

TEST(PLOVAWrapper, WithoutItsObjectsRaisesTheWrapperErrorsAndQuitDoesNothing)
{
    CPLOVAWrapper plova;
    ExpectZuComError([&] { plova.Version(); }, kZuComNoApplication, "ZU_COM:Application not available");
    ExpectZuComError([&] { plova.CommonName(0); }, kZuComNoProject, "ZU_COM:Project not available");
    EXPECT_NO_THROW(plova.Quit());
    EXPECT_FALSE(plova.HasApplication());
}

TEST(PLOVAWrapper, StartsTheSiblingReadsItsDatabaseAndQuitsIt)
{
    QTemporaryDir dir;
    const QString db = WriteDatabase(dir);

    CPLOVAWrapper plova;
    ASSERT_TRUE(plova.Create()) << "the bus starts the stand-in";
    EXPECT_TRUE(plova.Create()) << "a second Create keeps the application";
    EXPECT_EQ(plova.Version(), "2.0.0 build(0041)");
    EXPECT_GT(plova.GetProcessID(), 0);
    EXPECT_FALSE(plova.IsVisible());
    plova.SetVisible(true);
    EXPECT_TRUE(plova.IsVisible()) << "read through the member PLOVA spells IsVisisble";

    ExpectZuComError([&] { plova.CommonNameCount(); }, kZuComNoProject, "ZU_COM:Project not available");
    EXPECT_FALSE(plova.OpenDatabaseFile(dir.filePath(QStringLiteral("missing.db")).toStdString()));
    ASSERT_TRUE(plova.OpenDatabaseFile(db.toStdString()));
    EXPECT_EQ(plova.CommonNameCount(), 2);
    EXPECT_EQ(plova.CommonName(1), "Front Cabin-R");
    EXPECT_EQ(plova.SearchCommonNameIndex("Roof"), 0);
    EXPECT_EQ(plova.SearchCommonNameIndex("Floor"), -1);
    EXPECT_DOUBLE_EQ(plova.GetMinPvValue(0, 100.0, true), 60.0);
    EXPECT_DOUBLE_EQ(plova.GetMaxPvValue(0, 100.0, true), 70.0);
    try {
        plova.CommonName(5);
        FAIL() << "the stand-in has two names";
    } catch (const CDispatchException& e) {
        EXPECT_EQ(e.GetCode(), kAutoErrIndexOutOfRange);
    }

    plova.Quit();
    EXPECT_FALSE(plova.HasApplication());
    EXPECT_FALSE(plova.HasProject());
    EXPECT_TRUE(WaitForBusName(QStringLiteral("PLOVA.Application"), false)) << "the sibling has gone";
}

// PLOVA killed while the program holds its database, in the middle of a call: that call and every
// later one is the error that PLOVA is no longer running, never the zero that would read "Floor"
// as the entry of "Roof". The bus could start a new PLOVA for the name; the calls still do not go
// to it, as it has not that database.
TEST(PLOVAWrapper, APlovaThatWasKilledIsNoLongerRunningForEveryCall)
{
    QTemporaryDir dir;
    const QString db = WriteDatabase(dir);
    CPLOVAWrapper plova;
    ASSERT_TRUE(plova.Create());
    ASSERT_TRUE(plova.OpenDatabaseFile(db.toStdString()));
    EXPECT_EQ(plova.SearchCommonNameIndex("Floor"), -1);
    const pid_t pid = static_cast<pid_t>(plova.GetProcessID());
    ASSERT_GT(pid, 0);

    // It sits on a search and is killed while the search waits.
    CDispatch control;
    ASSERT_TRUE(control.CreateDispatch(kPlovaProgId));
    CDispParams stall(1);
    stall.SetBool(0, true);
    control.Call("AnswerNoSearches", &stall);
    QTimer::singleShot(200, [pid] { ::kill(pid, SIGKILL); });
    QElapsedTimer clock;
    clock.start();
    try {
        plova.SearchCommonNameIndex("Floor");
        ADD_FAILURE() << "answered by a killed PLOVA";
    } catch (const COleException& e) {
        EXPECT_STREQ(e.what(), "PLOVA.Application is no longer running.");
    }
    EXPECT_LT(clock.elapsed(), 5000) << "not left to the call's time-out";
    ASSERT_TRUE(WaitForBusName(QStringLiteral("PLOVA.Application"), false));

    const struct
    {
        const char* what;
        std::function<void()> call;
    } cases[] = {
        {"SearchCommonNameIndex", [&] { plova.SearchCommonNameIndex("Floor"); }},
        {"CommonNameCount", [&] { plova.CommonNameCount(); }},
        {"CommonName", [&] { plova.CommonName(0); }},
        {"GetMaxPvValue", [&] { plova.GetMaxPvValue(0, 100.0, true); }},
        {"GetMinPvValue", [&] { plova.GetMinPvValue(0, 100.0, true); }},
        {"Version", [&] { plova.Version(); }},
        {"GetProcessID", [&] { plova.GetProcessID(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            ADD_FAILURE() << "answered without PLOVA";
        } catch (const COleException& e) {
            EXPECT_STREQ(e.what(), "PLOVA.Application is no longer running.");
            EXPECT_EQ(e.GetBusError(), "org.freedesktop.DBus.Error.NameHasNoOwner");
        }
    }
    EXPECT_FALSE(WaitForBusName(QStringLiteral("PLOVA.Application"), true, 200)) << "no new PLOVA was started";

    // Quit lets go of what is gone; a new start reaches a new PLOVA.
    EXPECT_THROW(plova.Quit(), COleException);
    EXPECT_FALSE(plova.HasApplication());
    ASSERT_TRUE(plova.Create());
    EXPECT_EQ(plova.Version(), "2.0.0 build(0041)");
    plova.Quit();
    EXPECT_TRUE(WaitForBusName(QStringLiteral("PLOVA.Application"), false));
}
