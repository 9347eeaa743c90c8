// Rounds of refused calls against the served sample from a client that stays: bad dispatch ids,
// arguments of the wrong type or number, unknown members, interfaces and paths, and calls on
// objects whose project was closed, twice over. What the server holds must follow the live
// objects: after every round it holds as many objects as after the first, and the paths of gone
// objects still answer that the object no longer exists.
#include "app/automation/AutomationHost.h"
#include "app/automation/AutomationService.h"
#include "platform/automation/AutoObject.h"
#include "platform/automation/AutoObjectRegistry.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/DispatchException.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusPendingCall>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusVariant>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {
constexpr const char* kClient = "hostile-client";

// One raw call from the client, answered by this thread's server while it waits.
QDBusMessage Send(const QDBusConnection& client, const QString& path, const char* iface, const char* member,
                  const QVariantList& args = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kAutomationName), path, QLatin1String(iface),
                                                       QLatin1String(member));
    call.setArguments(args);
    QDBusPendingCall pending = QDBusConnection(client).asyncCall(call, 10000);
    if (!pending.isFinished()) {
        QEventLoop loop;
        QDBusPendingCallWatcher watcher(pending);
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return pending.reply();
}

// An argument list of variants ("av") for Invoke.
QVariant Variants(const QVariantList& values)
{
    QDBusArgument list;
    list.beginArray(qMetaTypeId<QDBusVariant>());
    for (const QVariant& v : values)
        list << QDBusVariant(v);
    list.endArray();
    return QVariant::fromValue(list);
}

QString PathIn(const QDBusMessage& reply)
{
    return reply.arguments().isEmpty() ? QString() : reply.arguments().at(0).value<QDBusObjectPath>().path();
}

class HostileCalls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const fs::path built = fs::path(ORVEX_BINARY_DIR) / "samples" / "sample.orv";
        ASSERT_TRUE(fs::exists(built)) << built;
        ASSERT_TRUE(m_dir.isValid());
        m_file = fs::path(m_dir.path().toStdString()) / "sample.orv";
        fs::copy_file(built, m_file);
        m_service = std::make_unique<CAutomationService>(m_host, false);
        ASSERT_TRUE(m_service->RegisterAppActiveObject());
        m_client = QDBusConnection::connectToBus(QString::fromUtf8(qgetenv("DBUS_SESSION_BUS_ADDRESS")),
                                                 QLatin1String(kClient));
        ASSERT_TRUE(m_client.isConnected());
    }
    void TearDown() override
    {
        m_client = QDBusConnection(QStringLiteral("none"));
        QDBusConnection::disconnectFromBus(QLatin1String(kClient));
        m_service.reset();
        m_host.CloseAllDocuments();
    }

    // Opens the sample again (the project before it is closed) and hands out its objects: the
    // document, its four projects and the analysis project's RPM options.
    std::vector<QString> OpenAndWalk()
    {
        const QDBusMessage opened = Send(m_client, QStringLiteral("/Application"), "ORVEX.Automation",
                                         "OpenProjectFile", {QString::fromStdString(m_file.string())});
        EXPECT_EQ(opened.arguments().value(0).toBool(), true);
        const QString doc = PathIn(Send(m_client, QStringLiteral("/Application"), "ORVEX.Automation", "ProjectFile"));
        std::vector<QString> paths{doc};
        for (int i = 0; i < 4; ++i)
            paths.push_back(PathIn(Send(m_client, doc, "ORVEX.Automation", "Project", {i})));
        paths.push_back(PathIn(Send(m_client, paths[3], "ORVEX.Automation", "RPMOption")));
        for (const QString& p : paths)
            EXPECT_TRUE(p.startsWith(QStringLiteral("/Objects/"))) << p.toStdString();
        return paths;
    }

    // Every kind of refused call on path; each must come back as an error.
    int Refused(const QString& path)
    {
        const QDBusMessage replies[] = {
            Send(m_client, path, "ORVEX.Dispatch", "Invoke", {999, 1, Variants({})}),
            Send(m_client, path, "ORVEX.Dispatch", "Invoke", {-1, 1, Variants({})}),
            Send(m_client, path, "ORVEX.Dispatch", "Invoke", {1, 1, Variants({QStringLiteral("x"), 1, 2.0})}),
            Send(m_client, path, "ORVEX.Dispatch", "Invoke", {1, 4, Variants({})}),
            Send(m_client, path, "ORVEX.Dispatch", "Invoke", {1, 1}),
            Send(m_client, path, "ORVEX.Automation", "Project", {QStringLiteral("one")}),
            Send(m_client, path, "ORVEX.Automation", "Project", {99}),
            Send(m_client, path, "ORVEX.Automation", "ProjectCount", {1, 2, 3}),
            Send(m_client, path, "ORVEX.Automation", "NoSuchMember"),
            Send(m_client, path, "org.freedesktop.DBus.Properties", "Get",
                 {QLatin1String(kAutomationInterface), QStringLiteral("NoSuchProperty")}),
            Send(m_client, path, "No.Such.Interface", "Member"),
        };
        int errors = 0;
        for (const QDBusMessage& reply : replies)
            errors += reply.type() == QDBusMessage::ErrorMessage ? 1 : 0;
        return errors;
    }

    QTemporaryDir m_dir;
    fs::path m_file;
    CWindowlessAutomationHost m_host;
    std::unique_ptr<CAutomationService> m_service;
    QDBusConnection m_client{QStringLiteral("none")};
};
} // namespace

TEST_F(HostileCalls, RoundsOfRefusedCallsLeaveTheServerHoldingOnlyTheLiveObjects)
{
    std::vector<QString> live = OpenAndWalk();
    CAutoObjectRegistry& registry = CAutoObjectRegistry::Instance();
    const int baseline = registry.Count();
    std::vector<QString> gone;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // The objects of the project before are gone with it: asked twice, they say so.
        gone.insert(gone.end(), live.begin(), live.end());
        live = OpenAndWalk();
        std::vector<QString> targets = live;
        targets.insert(targets.end(), gone.begin(), gone.end());
        targets.insert(targets.end(),
                       {QStringLiteral("/Application"), QStringLiteral("/Objects/0"),
                        QStringLiteral("/Objects/99999999"), QStringLiteral("/Objects/x"), QStringLiteral("/Nowhere")});
        for (const QString& path : targets)
            EXPECT_EQ(Refused(path), 11) << path.toStdString();
        EXPECT_EQ(registry.Count(), baseline) << "the server holds the live objects, not the calls before";
        EXPECT_EQ(m_service->Server().GetClientCount(), 1);
    }

    // A gone object's path, asked through our own helpers by name, answers that the object no
    // longer exists; a path never handed out is no object at all.
    CDispatch old(m_client, kAutomationName, gone.front().toStdString());
    for (int twice = 0; twice < 2; ++twice) {
        try {
            old.GetPropertyLong("ProjectCount");
            ADD_FAILURE() << "a gone project answered";
        } catch (const CDispatchException& e) {
            EXPECT_EQ(e.GetCode(), kAutoErrObjectGone);
        }
    }
    CDispatch never(m_client, kAutomationName, "/Objects/99999999");
    EXPECT_THROW(never.GetPropertyLong("ProjectCount"), COleException);
    CDispatch current(m_client, kAutomationName, live.front().toStdString());
    EXPECT_EQ(current.GetPropertyLong("ProjectCount"), 4) << "the live document still answers";
}
