/*
 * Reads project files for automation callers, and provides a host without a window that owns its
 * single document. OpenDocumentForAutomation swaps the document's feedback for a recorder during
 * the read, then puts the old feedback back. On failure it puts what was reported in front of the
 * error text. The windowless host reads into a fresh document and keeps it only when the read
 * succeeds.
 */
#include "app/automation/AutomationHost.h"

#include "app/TALVODoc.h"
#include "platform/base/RecordingFeedback.h"

#include <filesystem>

bool OpenDocumentForAutomation(CTALVODoc& doc, const std::string& path, std::string* error, CFeedback* reading,
                               const std::function<void()>& replacing)
{
    // Collects whatever the read reports instead of letting it reach the document's usual
    // feedback.
    CRecordingFeedback reports;
    CFeedback* const kept = doc.GetFeedback();
    doc.SetFeedback(&reports);
    const bool opened = doc.OnOpenDocument(path, error, reading, replacing);
    // Restored whether or not the read succeeded, so later writes report where they did before.
    doc.SetFeedback(kept);
    // Each report becomes a paragraph ahead of the read's own error. For example, reports "A" and
    // "B" with error "E" give "A\n\nB\n\nE". With a null error pointer the reports are dropped.
    if (!opened && error) {
        std::string said;
        for (const CFeedback::SReport& report : reports.reports)
            said += report.text + "\n\n";
        *error = said + *error;
    }
    return opened;
}

CWindowlessAutomationHost::CWindowlessAutomationHost() = default;

CWindowlessAutomationHost::~CWindowlessAutomationHost()
{
    CloseAllDocuments();
}

void CWindowlessAutomationHost::CloseWindows()
{
    CloseAllDocuments();
}

bool CWindowlessAutomationHost::OpenDocument(const std::string& path, std::string* error)
{
    auto doc = std::make_unique<CTALVODoc>();
    std::error_code ec;
    // With the error_code overload a failure throws nothing and gives an empty path, so an empty
    // string is passed on to the read.
    const std::string absolute = std::filesystem::absolute(path, ec).lexically_normal().string();
    // The open project goes once the new one is read; a document never shown is simply dropped.
    if (!OpenDocumentForAutomation(*doc, absolute, error, SilentFeedback(), [this] { CloseAllDocuments(); }))
        return false;
    // Reached only after a successful read. On failure doc is destroyed on return and m_doc is not
    // reassigned here.
    m_doc = std::move(doc);
    return true;
}

void CWindowlessAutomationHost::CloseAllDocuments()
{
    if (!m_doc)
        return;
    // The document is told it is closing before it is destroyed.
    m_doc->OnCloseDocument();
    m_doc.reset();
}
