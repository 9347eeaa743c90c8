/*
 * Exposes the application to automation clients through a dispatch table. The table maps each
 * member name to its kind, result type, argument names and a handler that calls into the
 * IAutomationHost given at construction. It is built once, on first use, and shared by every
 * instance; each handler reaches the host through the object it is invoked on. The members that
 * open or close a project file first refuse while the program is busy. Any question the user would
 * have to answer is turned into a dispatch error, since an automation caller cannot reply to a
 * dialog.
 */
#include "app/automation/AppProxy.h"

#include "app/TALVODoc.h"
#include "app/VerRes.h"
#include "app/automation/AutomationHost.h"
#include "app/automation/AutomationService.h"
#include "app/automation/ObjectModel.h"
#include "platform/automation/DispatchException.h"
#include "platform/base/Format.h"
#include "platform/base/RegularFile.h"

#include <filesystem>

// Reads the version resource on every call; an unreadable resource gives an empty string, which
// the Version property passes on unchanged.
std::string AutomationVersionText()
{
    CVerRes version;
    return version.Read() ? version.GetVersionText() : std::string();
}

// The host is held by reference, so it must outlive the proxy; the base is handed the same host.
AppProxy::AppProxy(IAutomationHost& host) : CAutoObject(&host), m_host(host) {}

// Does nothing without a main window, or when the window already has the asked visibility. Hiding
// goes through HideApplication and leaves m_firstShow alone. Showing passes one show value on the
// first show and another on every later one, and m_firstShow is cleared only after a show.
CAutoValue AppProxy::SetVisible(bool show)
{
    if (!m_host.HasMainWindow() || m_host.IsMainWindowVisible() == show)
        return {};
    if (!show) {
        m_host.HideApplication();
        return {};
    }
    m_host.ShowMainWindow(m_firstShow ? 5 : 9);
    m_firstShow = false;
    return {};
}

// Each call builds a fresh list holding a single signal with four named parameters.
std::vector<CAutoObject::Signal> AppProxy::GetSignals() const
{
    // Sent while a client window is set and the user closes the main window (see ClientHWnd).
    return {{kClientMessageSignal, {{"window", "x"}, {"message", "u"}, {"wParam", "x"}, {"lParam", "x"}}}};
}

// Built on first call as a function-local static and shared by every AppProxy; the null first
// argument passes no parent table, unlike the project wrappers that pass BaseTable().
const CDispatchTable& AppProxy::GetDispatchTable() const
{
    // GetOpenFilename substitutes an all-files filter when the caller passes an empty one.
    // OpenProjectFile answers false for an empty or missing path. It throws for a path that is not
    // a regular file, for an open project whose close question returns a reason, and for a failed
    // open that reports a reason. A failed open with no reason answers false, and so does an open
    // that succeeds yet leaves the host without a document. CloseProjectFile asks the host with
    // false and closes all documents only when no reason comes back.
    static const CDispatchTable table(
        nullptr,
        {
            {"ProjectFile",
             DispKind::Property,
             AutoType::Object,
             {},
             AUTO_MEMBER(AppProxy, return CAutoValue::Object(ExposeDocument(self.m_host.GetDocument()));)},
            {"IsVisible",
             DispKind::Property,
             AutoType::Bool,
             {},
             AUTO_MEMBER(AppProxy,
                         return CAutoValue::Bool(self.m_host.HasMainWindow() && self.m_host.IsMainWindowVisible());)},
            {"SetVisible",
             DispKind::Method,
             AutoType::Empty,
             {{AutoType::Bool, "show"}},
             AUTO_MEMBER(AppProxy, return self.SetVisible(args.Bool(0));)},
            {"GetOpenFilename",
             DispKind::Method,
             AutoType::String,
             {{AutoType::String, "initialFolder"}, {AutoType::String, "filter"}, {AutoType::String, "title"}},
             AUTO_MEMBER(AppProxy,
                         {
                             std::string filter = args.String(1);
                             if (filter.empty())
                                 filter = "All Files (*.*)|*.*||";
                             return CAutoValue::String(
                                 self.m_host.GetOpenFileName(args.String(0), filter, args.String(2)));
                         })},
            {"OpenProjectFile",
             DispKind::Method,
             AutoType::Bool,
             {{AutoType::String, "path"}},
             AUTO_MEMBER(AppProxy,
                         {
                             RefuseClosingWhileBusy();
                             const std::string path = args.String(0);
                             std::error_code ec;
                             if (path.empty() || !std::filesystem::exists(path, ec))
                                 return CAutoValue::Bool(false);
                             // A pipe or a device would hold the program until something writes
                             // to it, and a failed open must not wait on a message box that the
                             // caller cannot answer: both come back to the caller as errors.
                             std::string why;
                             if (!IsRegularFile(path, &why))
                                 throw CDispatchException(
                                     kAutoErrTypeMismatch,
                                     Format("The project file %s cannot be opened: %s.", path.c_str(), why.c_str()), 1);
                             // The open project goes first: a question about it would hold the
                             // caller until the bus gives up, so the caller hears at once and
                             // nothing is lost.
                             why = self.m_host.CloseQuestion(true);
                             if (!why.empty())
                                 throw CDispatchException(kAutoErrUnsavedChanges, why);
                             if (self.m_host.OpenDocument(path, &why) && self.m_host.GetDocument())
                                 return CAutoValue::Bool(true);
                             if (why.empty())
                                 return CAutoValue::Bool(false); // the open project was kept
                             throw CDispatchException(kAutoErrTypeMismatch, why, 1);
                         })},
            {"CloseProjectFile",
             DispKind::Method,
             AutoType::Empty,
             {},
             AUTO_MEMBER(AppProxy,
                         {
                             RefuseClosingWhileBusy();
                             // The project's changes go without a question; work that only a
                             // window holds is not lost without one, which no caller can answer.
                             if (const std::string why = self.m_host.CloseQuestion(false); !why.empty())
                                 throw CDispatchException(kAutoErrUnsavedChanges, why);
                             self.m_host.CloseAllDocuments();
                             return CAutoValue();
                         })},
            {"GetHwnd",
             DispKind::Method,
             AutoType::Long,
             {},
             AUTO_MEMBER(AppProxy, return CAutoValue::Long(static_cast<int32_t>(self.m_host.GetWindowHandle()));)},
            {"GetProcessID",
             DispKind::Method,
             AutoType::Long,
             {},
             AUTO_MEMBER(AppProxy, return CAutoValue::Long(static_cast<int32_t>(self.m_host.GetProcessID()));)},
            {"CloseWindows",
             DispKind::Method,
             AutoType::Empty,
             {},
             AUTO_MEMBER(AppProxy, RefuseClosingWhileBusy(); self.m_host.CloseWindows(); return CAutoValue();)},
            {"Version",
             DispKind::Property,
             AutoType::String,
             {},
             AUTO_MEMBER(AppProxy, return CAutoValue::String(AutomationVersionText());)},
            {"ClientHWnd",
             DispKind::PropertyRW,
             AutoType::Long,
             {},
             AUTO_MEMBER(AppProxy, return CAutoValue::Long(static_cast<int32_t>(self.m_host.GetClientWindow()));),
             [](CAutoObject& o, const CDispArgs&, const CAutoValue& v) {
                 // The setter ignores the dispatch arguments and hands the value's raw long to the
                 // host as the client window.
                 static_cast<AppProxy&>(o).m_host.SetClientWindow(v.RawLong());
             }},
        });
    return table;
}
