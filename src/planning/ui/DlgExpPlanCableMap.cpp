/*
 * Builds the cable map window on the plan editor. At start it copies the unit names of the chosen
 * unit groups, up to four, into its own combined group at eight slots per group, and lays its
 * working copy out on that group. Each slot shows as one numbered cable with a tick. OK checks the
 * ticked cables against the project's unit count and gets their order from a modal dialog. It then
 * adds a new unit group and a plan carrying those cables' sensors and subsystems, and opens that
 * plan in the editor.
 */
#include "planning/ui/DlgExpPlanCableMap.h"

#include "app/TALVOProject.h"
#include "planning/QMXBlixList.h"
#include "planning/QMXSensorMap.h"
#include "planning/QMXSensorMapList.h"
#include "planning/ui/DlgAssignCables.h"
#include "planning/ui/DlgExpPlanList.h"
#include "planning/ui/PlanDialogServices.h"
#include "platform/base/Format.h"
#include "platform/ui/EmbeddedGridWnd.h"
#include "platform/ui/WindowDataWatch.h"
#include "platform/ui/FlexGridModel.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"

#include <QPushButton>

#include <algorithm>

CDlgExpPlanCableMap* CDlgExpPlanCableMap::ShowInstance(CTALVOProject* project, const std::vector<int>& groups,
                                                       QWidget* parent)
{
    // An open map is left where it is: its groups are the ones it was opened with.
    if (CDlgExpPlanCableMap* open = GetInstance())
        return open;
    return Instances().ShowFor(ProgramKey(), [&] {
        auto* map = new CDlgExpPlanCableMap(project, groups, parent);
        map->WatchData();
        map->Create();
        return map;
    });
}

void CDlgExpPlanCableMap::DestroyInstance()
{
    // With no map open this does nothing.
    if (CDlgExpPlanCableMap* map = GetInstance())
        map->CloseWindow(IDCANCEL);
}

CDlgExpPlanCableMap::CDlgExpPlanCableMap(CTALVOProject* project, const std::vector<int>& groups, QWidget* parent)
    : CDlgExpPlanMap(project, parent, kTemplateId), m_groups(groups), m_ownGroup(std::make_unique<CQMXBlixList>(0))
{
    setObjectName(QStringLiteral("DlgExpPlanCableMap"));
    setWindowTitle(QStringLiteral("Cable Map"));
    // Each group gives eight slots of eight channels, so two groups give 128 channels.
    m_channelCount = static_cast<int>(groups.size()) * 64;
    // The cable map has no name or comment of its own, nor a unit group to choose.
    for (const char* name : {"Name3137", "Comment3138", "NameLabel", "CommentLabel", "Button2001"})
        if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(name)))
            w->hide();
    m_storeButton->setText(QStringLiteral("OK"));
    // Every connection from the store button to this dialog is dropped first, so a click runs only
    // this class's OnOK.
    disconnect(m_storeButton, nullptr, this, nullptr);
    connect(m_storeButton, &QPushButton::clicked, this, &CDlgExpPlanCableMap::OnOK);
}

CDlgExpPlanCableMap::~CDlgExpPlanCableMap() = default;

void CDlgExpPlanCableMap::WatchData()
{
    CDlgExpPlanMap::WatchData();
    // The cables are the slots of the unit groups it was opened with: when one of them goes
    // (deleted, or all replaced by Register Units or an import), what the map shows is no more.
    const CQMXBlixListArray* groups = m_project ? &m_project->GetBlixLists() : nullptr;
    for (size_t k = 0; groups && k < m_groups.size() && k < static_cast<size_t>(kMaxGroups); ++k)
        CWindowDataWatch::Watch(this, groups->GetAt(m_groups[k]));
}

const CQMXBlixList* CDlgExpPlanCableMap::LayoutGroup(const CQMXSensorMap&) const
{
    // The plan is ignored: every working copy is laid out on the combined group.
    return m_ownGroup.get();
}

bool CDlgExpPlanCableMap::OnInitDialog()
{
    const CQMXBlixListArray* groups = m_project ? &m_project->GetBlixLists() : nullptr;
    // Slot r of the k-th chosen group becomes slot k*8+r of the combined group, with its four unit
    // names; group 1 slot 2 becomes slot 10. A group index with no group leaves its slots as they
    // are.
    for (size_t k = 0; groups && k < m_groups.size() && k < static_cast<size_t>(kMaxGroups); ++k)
        if (const CQMXBlixList* group = groups->GetAt(m_groups[k]))
            for (int r = 0; r < 8; ++r)
                for (int u = 0; u < 4; ++u)
                    m_ownGroup->SetUnitName(static_cast<int>(k) * 8 + r, u, group->GetUnitName(r, u));
    // The working copy is refreshed from the combined group before the base initialisation runs.
    m_work->RefreshFromUnitGroup(m_ownGroup.get());
    return CDlgExpPlanMap::OnInitDialog();
}

void CDlgExpPlanCableMap::BuildSlotCell(int row, int col, int slot)
{
    CFlexGridModel* model = m_grid->GridModel();
    model->SetText(row, col, QString::fromStdString(SlotCellText(slot)));
    model->SetCellCheck(row, col, 0);
}

std::string CDlgExpPlanCableMap::SlotCellText(int slot) const
{
    // Cables are numbered from 1, so slot 0 shows Cable 1.
    return Format("Cable %d", slot + 1);
}

void CDlgExpPlanCableMap::SetCableTicked(int slot, bool ticked)
{
    // A cable's tick sits on the cell of its first channel: slot 3's tick is on channel 24's cell.
    const int c = slot * 8;
    m_grid->GridModel()->SetCellCheck(ChannelRow(c), ChannelCol(c), ticked ? 1 : 0);
}

bool CDlgExpPlanCableMap::IsCableTicked(int slot) const
{
    const int c = slot * 8;
    return m_grid->GridModel()->CellCheck(ChannelRow(c), ChannelCol(c)) == 1;
}

void CDlgExpPlanCableMap::OnOK()
{
    if (!m_project)
        return;
    std::vector<int> ticked;
    // The count is rounded up to whole slots, so 128 channels give 16 slots.
    const int slotCount = (m_channelCount + 7) / 8;
    for (int s = 0; s < slotCount; ++s)
        if (IsCableTicked(s))
            ticked.push_back(s);
    const int needed = GetBlixUnitCount(*m_project);
    // The number of ticked cables must equal the project's unit count exactly; otherwise both
    // numbers are shown and nothing changes. Cancelling the order dialog also leaves the project
    // unchanged.
    if (static_cast<int>(ticked.size()) != needed) {
        AfxFormatMessageBox(IDS_CABLES_TICKED, MB_OK | MB_ICONEXCLAMATION, needed, static_cast<int>(ticked.size()));
        return;
    }
    CDlgAssignCables assign(this);
    assign.SetOrder(ticked);
    if (assign.DoModal() != IDOK)
        return;
    const std::vector<int> order = assign.GetOrder();

    const CPlanChange change(m_project);
    CQMXBlixListArray& groups = m_project->GetBlixLists();
    // The new group takes the number after the highest in use, and slot i gets the unit names of
    // the i-th cable in the chosen order.
    auto group = std::make_unique<CQMXBlixList>(groups.GetMaxNumber() + 1);
    for (size_t i = 0; i < order.size(); ++i)
        for (int u = 0; u < 4; ++u)
            group->SetUnitName(static_cast<int>(i), u, m_ownGroup->GetUnitName(order[i], u));
    const int number = groups.Add(std::move(group))->GetNumber();
    CQMXSensorMapList* plans = m_project->GetSensorMapList();
    // The plan list is given the updated group pointers before the plan is added with the new
    // group's number.
    plans->SetUnitGroups(groups.Pointers());

    CQMXSensorMap* plan = plans->AddPlan(number, std::string());
    for (size_t i = 0; i < order.size(); ++i)
        for (int u = 0; u < 4; ++u)
            for (int p = 0; p < 2; ++p) {
                tagSENSORMAP row;
                // Each slot has four units of two channels, giving row (slot*4+u)*2+p. If the
                // cable in slot 5 is placed first, its unit 1 channel 0 is copied from row 42 to
                // row 2. Rows the working copy cannot give are skipped.
                if (!m_work->GetRow((order[i] * 4 + u) * 2 + p, row))
                    continue;
                const int target = (static_cast<int>(i) * 4 + u) * 2 + p;
                plan->SetSensor(target, row.sensor);
                plan->SetSubsystem(target, row.subsystem);
            }
    m_created = plan;
    change.Mark();
    // With the plan list open, the list is refilled to show the new plan, which is then opened for
    // editing; without the list, the plan is only created.
    if (CDlgExpPlanList* list = CDlgExpPlanList::GetInstance()) {
        list->Refill();
        // An editor holding the user's edits asks before it takes the new plan.
        CDlgExpPlanMap::Open(m_project, CDlgExpPlanMap::modeEdit, plan, list->parentWidget());
    }
}
