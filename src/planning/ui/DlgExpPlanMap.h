#pragma once
// The editor of one QMX experiment plan: every channel of the plan in a grid laid out like the
// hardware (bands of 32 channels, four slots of four two-channel units each), with commands to
// add and remove subsystems, move channel pairs, copy and paste the plan as text, choose the unit
// group and store the plan. All edits act on a working copy; the project's plans change only on
// Store, which writes what the user changed and nothing else. The working copy follows the unit
// groups and the sensor assignment it is laid out on when they change. One editor exists at a
// time; it is given another plan only after it let go of what the user did in it.
#include "platform/ui/ZuDialog.h"
#include "platform/ui/SingleInstance.h"

#include <memory>
#include <string>
#include <vector>

class CEmbeddedGridWnd;
class CQMXBlixList;
class CQMXSensorMap;
class CTALVOProject;
class CZuDataTipCtrl;
class QLineEdit;
class QPushButton;

class CDlgExpPlanMap : public CZuDialog, public CSingleInstance<CDlgExpPlanMap>
{
    Q_OBJECT

public:
    // A small tool button with a standard icon (none when negative) and a tool tip from the
    // string table (none when 0); the channel-list dialogs use the same tools.
    static QPushButton* CreateToolButton(QWidget* parent, int id, const QString& text, int icon, uint32_t tipId);

    static constexpr int kTemplateId = 4089;
    static constexpr int kRowsPerBand = 32;
    static constexpr int kColsPerBand = 5;
    enum Mode
    {
        modeNew = 0,
        modeEdit = 1,
        modeView = 2
    };

    // The one editor: the open one, or a new one shown modeless.
    static CDlgExpPlanMap* ShowInstance(CTALVOProject* project, QWidget* parent = nullptr);
    // The opener of the plan list and the cable map: the one editor in the mode on the plan (none:
    // a new plan). An open editor that holds the user's edits asks first; when the user keeps
    // them (Cancel) it is only raised and null is returned.
    static CDlgExpPlanMap* Open(CTALVOProject* project, int mode, CQMXSensorMap* plan, QWidget* parent = nullptr);
    // Closes the editor (if any).
    static void DestroyInstance();

    explicit CDlgExpPlanMap(CTALVOProject* project, QWidget* parent = nullptr, int templateId = kTemplateId);
    ~CDlgExpPlanMap() override;

    // Starts the editor afresh in the mode: a working copy of a new plan (in mode 0 with the
    // project's own subsystem placed first), no selection or drag, and every control enabled as the
    // mode wants, whatever the editor showed before. 0 a new plan, 1 edit, 2 view and use.
    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    // Copies the plan into the working copy (none: the new plan stays) and shows it.
    void SetPlan(CQMXSensorMap* plan);
    CQMXSensorMap& GetWorkingCopy() { return *m_work; }
    CQMXSensorMap* GetStoredPlan() const { return m_stored; }
    int GetChannelCount() const { return m_channelCount; }
    int GetBandCount() const;
    // Whether the user changed anything since the editor was given its plan: name, comment, unit
    // group or a channel's sensor or subsystem.
    bool HoldsEdits() const;
    // True when the editor may be given another plan: it holds no edits, or the user, asked, had
    // them stored (Yes: as Set or Apply stores them, without putting a plan to use) or dropped
    // (No). False when the user keeps them (Cancel).
    bool LetGoOfEdits();

    // Grid geometry: the row of a channel, the first column of its band, and back.
    static int ChannelRow(int channel) { return channel % kRowsPerBand + 1; }
    static int ChannelCol(int channel) { return (channel / kRowsPerBand) * kColsPerBand + 1; }
    static int CellChannel(int row, int col) { return ((col - 1) / kColsPerBand) * kRowsPerBand + row - 1; }

    // The channels selected, whole units in ascending order (read from the grid when none is
    // stored).
    std::vector<int> GetSelection();
    // Selects the grid cells of the channels first to last (one band) as a user would, forgetting
    // the stored selection.
    void SelectChannels(int first, int last);

    // Exchanges the pairs at from and to and lays the subsystems' sensors again.
    void MovePair(int from, int to);
    void OnUp();
    void OnDown();
    void OnMoveByDrag();
    bool IsDragging() const { return m_drag; }
    // The drag ends with the button released over a cell (grid coordinates).
    void OnDrop(int row, int col);
    void OnAddSubsystem();
    void OnRemoveSubsystem();
    void OnUnitGroup();
    void OnCopy();
    void OnPaste();
    void OnStore();

    CEmbeddedGridWnd* Grid() const { return m_grid; }
    QLineEdit* NameEdit() const { return m_nameEdit; }
    QLineEdit* CommentEdit() const { return m_commentEdit; }
    QPushButton* Button(int id) const;
    CZuDataTipCtrl* DataTip() const { return m_tip; }

protected:
    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    void OnOK() override;
    void OnCancel() override;
    void keyPressEvent(QKeyEvent* event) override;
    // The unit group's caption and the slot cells are made from formats of the language loaded.
    void changeEvent(QEvent* event) override;

    // The first column of each band: its heading and width (dialog units), and the cell of a slot.
    virtual std::string SlotHeading() const { return "Slot"; }
    virtual int SlotColumnWidth() const { return 50; }
    virtual void BuildSlotCell(int row, int col, int slot);
    virtual std::string SlotCellText(int slot) const;

    // Rebuilds the grid's layout and fixed cells, and refills the sensor and subsystem cells.
    void BuildGrid();
    void FillCells();
    // The slot cells anew in the language loaded.
    void RelabelSlotCells();
    void UpdateGroupCaption();
    // Ends the window (modeless: destroyed later).
    void CloseWindow(int result);
    // Watches what the window works on, in place of what it watched before.
    virtual void WatchData();
    // The unit group a plan of the editor is laid out on (none when there is no such group).
    virtual const CQMXBlixList* LayoutGroup(const CQMXSensorMap& plan) const;
    // Lays the working copy (and what it was given) again on what the project's plans were laid
    // out on anew (their unit groups, or the new sensors of subsystems), as they were, and shows it.
    void TakeLayoutIn();
    // Stores the working copy as the mode says (a new plan, or the user's edits into the stored
    // plan, or the comment of a viewed one) and refills the plan list; the caller marks.
    void Commit();

    CTALVOProject* m_project;
    CQMXSensorMap* m_stored = nullptr;
    std::unique_ptr<CQMXSensorMap> m_work;
    // The working copy as the editor was given it (laid out again with it): what Store compares.
    std::unique_ptr<CQMXSensorMap> m_given;
    std::string m_givenName;
    std::string m_givenComment;
    bool m_choosingGroup = false;
    int m_mode = modeNew;
    int m_channelCount = 0;
    bool m_drag = false;
    std::vector<int> m_selection;
    std::string m_name;
    std::string m_comment;

    CEmbeddedGridWnd* m_grid;
    CZuDataTipCtrl* m_tip;
    QLineEdit* m_nameEdit;
    QLineEdit* m_commentEdit;
    QPushButton* m_groupButton = nullptr;
    QPushButton* m_storeButton;

private:
    QPushButton* AddTool(int id, const QString& text, int icon, uint32_t tipId);
    // A working copy of a new plan: a unique name, on the project's first unit group.
    std::unique_ptr<CQMXSensorMap> NewWorkingCopy() const;
    // What the editor now shows becomes what it was given.
    void KeepGiven();
    // One plan of the editor laid again as the project's plans were; tell: the user hears of a
    // subsystem whose sensors no longer fit.
    void Relay(CQMXSensorMap& plan, bool tell) const;
    void OnGridMouse(quint32 msg);
    void SelectStored();
};
