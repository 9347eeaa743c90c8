#pragma once
// The program of a road test served on a bus of the test's own, as another program reaches it:
// gdbus finds the bus through the environment for as long as this lives; the next test gets the
// environment back and connects anew.
#include <QByteArray>
#include <QString>
#include <QtDBus/QDBusConnection>

#include <memory>

#include "app/automation/AutomationService.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MainFrameAutomationHost.h"
#include "support/PrivateSessionBus.h"

class ServedOnBus
{
public:
    explicit ServedOnBus(QString connection) : m_connection(std::move(connection)) {}
    ~ServedOnBus() { Stop(); }
    ServedOnBus(const ServedOnBus&) = delete;
    ServedOnBus& operator=(const ServedOnBus&) = delete;

    // Starts the bus (once) and serves frame's program under the application's name;
    // startedByAutomation as when the bus started the program. False (error) when it cannot.
    bool Start(CMainFrame& frame, QString* error, bool startedByAutomation = false)
    {
        Stop();
        if (m_bus.Address().isEmpty() && !m_bus.Start(error))
            return false;
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.Address().toUtf8());
        m_host = std::make_unique<CMainFrameAutomationHost>(frame);
        m_service = std::make_unique<CAutomationService>(*m_host, startedByAutomation,
                                                         QDBusConnection::connectToBus(m_bus.Address(), m_connection));
        if (m_service->RegisterAppActiveObject())
            return true;
        if (error)
            *error = QStringLiteral("the application's name was not taken on the bus");
        return false;
    }
    // The service goes, the connection with it, and the environment is as it was.
    void Stop()
    {
        if (!m_service)
            return;
        m_service.reset();
        QDBusConnection::disconnectFromBus(m_connection);
        m_host.reset();
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_previous);
    }
    CAutomationService& Service() { return *m_service; }

private:
    QString m_connection;
    CPrivateSessionBus m_bus;
    const QByteArray m_previous = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    std::unique_ptr<CMainFrameAutomationHost> m_host;
    std::unique_ptr<CAutomationService> m_service;
};
