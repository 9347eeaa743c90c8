/*
 * Shows a project history as a tree. Each CProjectHistory entry becomes a row with its label,
 * shown version, creation and modification times and path, and its history children become child
 * rows. OnInitDialog rebuilds the tree from the entry given to the constructor; a null history
 * leaves the tree empty.
 */
#include "app/ui/DlgProjectHistory.h"

#include "app/ProjectHistory.h"
#include "app/VerRes.h"
#include "platform/base/Format.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <ctime>
#include <vector>

CDlgProjectHistory::CDlgProjectHistory(CProjectHistory* history, QWidget* parent)
    : CZuDialog(parent, 4097), m_history(history)
{
    setObjectName(QStringLiteral("DlgProjectHistory"));
    setWindowTitle(QStringLiteral("Project History"));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("HistoryTree3264"));
    m_tree->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Version"), QStringLiteral("Created"),
                             QStringLiteral("Modified"), QStringLiteral("Path")});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    resize(760, 320);
}

std::string CDlgProjectHistory::RowLabel(const CProjectHistory& entry)
{
    // Entries of the MOX kind carry their model name in brackets after the file name.
    if (entry.GetType() == kHistoryAppMOX)
        return Format("%s [%s]", entry.GetFileName().c_str(), entry.GetMOXModelName().c_str());
    return entry.GetFileName();
}

std::string CDlgProjectHistory::FormatTime(int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // A failed conversion to local time gives an empty text, and so does a buffer too small, where
    // strftime returns 0.
    if (!localtime_r(&t, &local))
        return std::string();
    char buffer[64];
    const size_t n = std::strftime(buffer, sizeof buffer, "%Y/%m/%d [%H:%M:%S]", &local);
    return std::string(buffer, n);
}

bool CDlgProjectHistory::OnInitDialog()
{
    m_tree->clear();
    if (m_history) {
        // Iterative, so a deep (or forged) history cannot exhaust the stack.
        std::vector<std::pair<CProjectHistory*, QTreeWidgetItem*>> pending{{m_history, nullptr}};
        while (!pending.empty()) {
            auto [entry, parentItem] = pending.back();
            pending.pop_back();
            const QStringList columns = {QString::fromStdString(RowLabel(*entry)),
                                         QString::fromStdString(ShownVersionText(entry->GetAppVersion())),
                                         QString::fromStdString(FormatTime(entry->GetCreationTime())),
                                         QString::fromStdString(FormatTime(entry->GetModifiedTime())),
                                         QString::fromStdString(entry->GetPathName())};
            auto* item = parentItem ? new QTreeWidgetItem(parentItem, columns) : new QTreeWidgetItem(m_tree, columns);
            // Children are pushed last to first, so the first child is popped first and rows keep
            // the entries' order; children that are not history entries are skipped.
            for (int i = entry->GetChildCount() - 1; i >= 0; --i)
                if (auto* child = ElementCast<CProjectHistory>(entry->GetChild(i)))
                    pending.emplace_back(child, item);
        }
        m_tree->expandAll();
        // This runs after expandAll, so the widths fit every row as shown.
        m_tree->header()->resizeSections(QHeaderView::ResizeToContents);
    }
    return CZuDialog::OnInitDialog();
}
