/*
 * Carries out an automation client's requests on the main frame: showing and hiding it, opening
 * and closing its project document, asking for a file, and reporting what a close would ask about
 * or wait on. Constructing the host installs the frame's close interceptor, so a user's close
 * hides the window once the client window has been told; the destructor removes it. Document
 * requests go through the frame's own open and close paths.
 */
#include "app/ui/MainFrameAutomationHost.h"

#include "app/TALVODoc.h"
#include "app/ui/MainFrame.h"
#include "experiments/ui/ExpDoc.h"
#include "experiments/ui/ExpFrame.h"
#include "platform/win/Messages.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/win/WindowWait.h"

#include <unistd.h>

CMainFrameAutomationHost::CMainFrameAutomationHost(CMainFrame& frame) : m_frame(frame)
{
    m_frame.SetCloseInterceptor([this] { return HideForClient(); });
}

CMainFrameAutomationHost::~CMainFrameAutomationHost()
{
    // The interceptor's lambda captures this, so it must be cleared before the host is gone or a
    // later close would call into a destroyed object.
    m_frame.SetCloseInterceptor({});
}

bool CMainFrameAutomationHost::HideForClient()
{
    // Only when the client has really been told: otherwise the window closes as usual.
    if (m_clientWindow == 0 || !m_poster || !m_poster(m_clientWindow, WM_USER, ZU_CLIENT_NOTIFY_HIDDEN, GetProcessID()))
        return false;
    HideApplication();
    return true;
}

bool CMainFrameAutomationHost::IsMainWindowVisible() const
{
    return m_frame.isVisible();
}

void CMainFrameAutomationHost::ShowMainWindow(int showCommand)
{
    // Command 9 on a minimized frame restores it to normal size; any other value only shows it.
    // Either way the frame is then raised and activated.
    if (showCommand == 9 && m_frame.isMinimized())
        m_frame.showNormal();
    else
        m_frame.show();
    m_frame.raise();
    m_frame.activateWindow();
    m_frame.repaint();
}

void CMainFrameAutomationHost::HideApplication()
{
    m_frame.hide();
}

int64_t CMainFrameAutomationHost::GetWindowHandle() const
{
    return static_cast<int64_t>(m_frame.winId());
}

int64_t CMainFrameAutomationHost::GetProcessID() const
{
    return static_cast<int64_t>(::getpid());
}

void CMainFrameAutomationHost::CloseWindows()
{
    m_frame.SendMessage(WM_ZU_CLOSE_WINDOWS, 0, 0);
}

std::string CMainFrameAutomationHost::GetOpenFileName(const std::string& initialFolder, const std::string& filter,
                                                      const std::string& title)
{
    FileChooserOptions options;
    options.title = title;
    options.initialFolder = initialFolder;
    options.filter = filter;
    std::string path;
    // A cancelled prompt gives an empty path.
    return PromptOpenFile(options, path) ? path : std::string();
}

CTALVODoc* CMainFrameAutomationHost::GetDocument() const
{
    return m_frame.GetDocument();
}

bool CMainFrameAutomationHost::OpenDocument(const std::string& path, std::string* error)
{
    // Success needs both a completed read and a document held afterwards.
    return m_frame.OpenDocumentFile(path, error) && m_frame.GetDocument();
}

void CMainFrameAutomationHost::CloseAllDocuments()
{
    // Clearing the modified flag means CloseMainDocument does not ask to save, so unsaved project
    // changes are dropped.
    if (CTALVODoc* doc = m_frame.GetDocument())
        doc->SetModifiedFlag(0);
    m_frame.CloseMainDocument();
}

std::string CMainFrameAutomationHost::CloseQuestion(bool projectChanges) const
{
    // What CMainFrame::SaveModified would ask, in the order it asks.
    const CTALVODoc* doc = m_frame.GetDocument();
    if (!doc)
        return {};
    if (projectChanges && doc->IsModified())
        return FormatString(IDS_AUTO_UNSAVED_PROJECT, doc->GetTitle().c_str());
    // Only the first measurement window holding unstored work is reported.
    for (const CExpFrame* frame : CExpFrame::OpenFrames())
        if (frame->GetDocument()->HasUnstoredWork())
            return LoadString(IDS_AUTO_UNSTORED_MEASUREMENT);
    return {};
}

std::string CMainFrameAutomationHost::BusyWindow() const
{
    return WaitedOnWindow();
}

std::string CMainFrameAutomationHost::MeasuringWindow() const
{
    const CExpFrame* frame = CExpFrame::Measuring();
    return frame ? frame->windowTitle().toStdString() : std::string();
}
