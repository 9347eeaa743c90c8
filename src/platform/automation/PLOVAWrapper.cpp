/*
 * Drives PLOVA through automation by member name. Create attaches once to its application object,
 * OpenDatabaseFile keeps the returned object as the project, and the common-name and limit-value
 * calls go to that project. Arguments take positions from 0 in the member's order. Quit makes sure
 * the process it may signal is the one holding PLOVA's bus name.
 */
#include "platform/automation/PLOVAWrapper.h"

#include <QtDBus/QDBusConnectionInterface>

#include <csignal>
#include <sys/types.h>

// The same connection serves Create's attach and Quit's lookup of the name's process.
CPLOVAWrapper::CPLOVAWrapper(const QDBusConnection& connection) : m_connection(connection) {}

bool CPLOVAWrapper::Create()
{
    // A second Create neither starts nor attaches again.
    if (HasApplication())
        return true;
    return m_application.CreateDispatch(kPlovaProgId, m_connection);
}

void CPLOVAWrapper::SetVisible(bool show)
{
    CDispParams args(1);
    args.SetBool(0, show);
    Application().Call("SetVisible", &args);
}

bool CPLOVAWrapper::IsVisible()
{
    return Application().GetBool("IsVisisble");
}

bool CPLOVAWrapper::OpenDatabaseFile(const std::string& path)
{
    CDispParams args(1);
    args.SetString(0, path.c_str());
    // An answer that names no object gives an empty dispatch here, replacing any earlier project.
    m_project = Application().InvokeDispatch("OpenDatabaseFile", &args);
    return HasProject();
}

std::string CPLOVAWrapper::Version()
{
    return Application().GetPropertyString("Version");
}

int32_t CPLOVAWrapper::GetProcessID()
{
    return Application().CallLong("GetProcessID");
}

void CPLOVAWrapper::Quit()
{
    if (!HasApplication())
        return;
    try {
        // Any call in here may throw, for instance when PLOVA has left the bus; the catch below
        // still releases both objects.
        const pid_t pid = static_cast<pid_t>(GetProcessID());
        // Only the process that really holds PLOVA's name is ever signalled, whatever id it reports.
        const auto owner =
            m_connection.interface()
                ? m_connection.interface()->servicePid(QString::fromStdString(m_application.GetService()))
                : QDBusReply<uint>();
        // Signal 0 only tests that the process exists. The reported id must be positive and equal
        // the id the bus gives for the name, so a stale or wrong id leads to no call and no
        // signal.
        if (pid > 0 && owner.isValid() && static_cast<pid_t>(owner.value()) == pid && ::kill(pid, 0) == 0) {
            m_application.Call("CloseAllDatabaseFiles");
            m_application.Call("QuitApplication");
            // A process that did not go after being asked to is ended.
            if (::kill(pid, 0) == 0)
                ::kill(pid, SIGTERM);
        }
    } catch (...) {
        // A PLOVA that has gone (or fails) is let go all the same; the caller is told.
        ReleaseAll();
        // A bare rethrow keeps the original exception type, CDispatchException or COleException.
        throw;
    }
    ReleaseAll();
}

int32_t CPLOVAWrapper::CommonNameCount()
{
    return Project().GetPropertyLong("CommonNameCount");
}

std::string CPLOVAWrapper::CommonName(int32_t index)
{
    CDispParams args(1);
    args.SetLong(0, index);
    return Project().GetPropertyString("CommonName", &args);
}

int32_t CPLOVAWrapper::SearchCommonNameIndex(const std::string& name)
{
    CDispParams args(1);
    args.SetString(0, name.c_str());
    return Project().CallLong("SearchCommonNameIndex", &args);
}

double CPLOVAWrapper::GetMaxPvValue(int32_t entry, double axisValue, bool flag)
{
    // Positions 0 to 2 are entry, axis value and flag, in the member's parameter order.
    CDispParams args(3);
    args.SetLong(0, entry);
    args.SetDouble(1, axisValue);
    args.SetBool(2, flag);
    return Project().CallDouble("GetMaxPvValue", &args);
}

double CPLOVAWrapper::GetMinPvValue(int32_t entry, double axisValue, bool flag)
{
    CDispParams args(3);
    args.SetLong(0, entry);
    args.SetDouble(1, axisValue);
    args.SetBool(2, flag);
    return Project().CallDouble("GetMinPvValue", &args);
}
