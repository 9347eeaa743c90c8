#pragma once
// The document of the measurement window: one experiment project (owned) and the place where a
// measurement is run. It prepares the acquisition channels from the project's sensor groups, runs
// the acquisition through its run manager, answers the run's call-backs, cuts the acquired samples
// into numbered data sets (one per block), and stores the project in its measurement files.
//
// A measurement document (saved flag 0) is opened empty to measure into; a stored-data document
// (saved flag 1) shows experiments already stored. A run measured in a stored-data document is a
// measurement of its own: the first one makes new data sets for it (one per experiment shown),
// and the stored data sets keep their numbers, files and maps. The views follow the document's
// updates; the tree view is the window the acquisition tells about the run. The document observes
// its project's element tree and passes every addition, removal and rename on (ElementAdded,
// ElementRemoving, ElementRenamed), so the tree view follows the project without being told by
// hand.
#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "acquisition/DAQExeManager.h"
#include "acquisition/DAQExeSupport.h"
#include "app/DAQSystemDocument.h"
#include "experiments/ExpOptions.h"
#include "experiments/ui/ExpDAQAccess.h"
#include "platform/elements/ElementTreeObserver.h"
#include "platform/elements/MElementList.h"

class CFeedback;
class CFormProgressFeedback;
class CExpFrame;
class CExpProject;
class CMElement;
class CMultiQMXInterface;
class CObject;
class IMessageTarget;

class CExpDoc : public QObject, public IDAQExeSupport, public IDAQSystemDocument, public IElementTreeObserver
{
    Q_OBJECT

public:
    // View update hints.
    static constexpr int kHintNone = 0;
    static constexpr int kHintSelect = -1;    // the element was selected in the tree
    static constexpr int kHintRunDone = 1000; // a run ended without data

    explicit CExpDoc(QObject* parent = nullptr);
    ~CExpDoc() override;

    // ---- the project ----
    CExpProject* GetProject() const { return m_project.get(); }
    // Takes the project; the previous one is deleted.
    void SetProject(std::unique_ptr<CExpProject> project);
    // An empty project named "DAQ System" in place of the current one.
    CExpProject* NewProject();
    // The measured-data tree of the listed data sets read from their measurement files; null (and
    // no project) when a file could not be read.
    CExpProject* MergeProjects(const CMElementList& dataSets);
    // Appends the project's experiments; 0 without a project.
    int AppendExperiments(CMElementList& list) const;
    int CollectExperimentObjects(std::vector<CObject*>& objects) const;
    CExpOptions& GetExpOptions() { return m_options; }
    int GetSavedFlag() const { return m_savedFlag; }
    void SetSavedFlag(int flag) { m_savedFlag = flag; }

    // ---- the window ----
    void SetFrame(CExpFrame* frame) { m_frame = frame; }
    CExpFrame* GetFrame() const { return m_frame; }
    const std::string& GetTitle() const { return m_title; }
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    // Every view redraws; sender is left out; element (when given) is what to show.
    void UpdateAllViews(QObject* sender, int hint, CMElement* element);
    // The RPM values of the frame's list: low to high RPM by the step in a run-up, the constant RPM
    // otherwise.
    std::vector<double> MakeRpmList() const;
    void UpdateRpmCombo();

    // ---- measuring ----
    // The interface runs go through; null (the default) is the program's one.
    void SetDAQInterface(CMultiQMXInterface* daq);
    const CExpDAQAccess& DAQ() const { return m_daq; }
    // The window the acquisition tells about the run (the tree view's).
    void SetNotifyTarget(IMessageTarget* target) { m_notifyTarget = target; }
    IMessageTarget* GetNotifyTarget() const { return m_notifyTarget; }
    CDAQExeManager& GetRunManager() { return m_manager; }
    int SetupChannels();
    void ConfigureRunManager();
    // Whether the run manager was configured for the project shown (Set Up Channels, the property
    // dialogs' OK, measuring on) and the units still hold the channels that were set up for it: a
    // window of stored data is not, until Set Up Channels, and no window is once the units have
    // changed since (connected, disconnected, moved or initialised: each starts from its defaults;
    // their channels set up for another window; or their rate, a channel, its record or range, or
    // the band limit set otherwise by anything but this window).
    bool IsRunConfigured() const;
    // Runs change, something this window does to the units for its own measurement (its gains, the
    // ranges each of its runs starts with, which its project keeps): a set-up that held before
    // still holds after it.
    void KeepSetUpThrough(const std::function<void()>& change);
    int StartRun();
    bool IsRunActive() const { return m_runActive; }
    // Ends a run still going because its window goes: the acquisition stops telling the window,
    // the run stops as the user's stop does (its unfinished samples are not stored) and the
    // sampling window that reports to the window goes. Nothing happens without a run.
    void EndRun();
    // Where the progress and the messages of a run go (not owned); null: the sampling window, which
    // shows the run's texts, with the messages as message boxes. Cancel asked between the run's
    // blocks ends the run early and keeps what was measured.
    void SetRunFeedback(CFeedback* feedback) { m_runFeedback = feedback; }
    // The run stopped: when a unit was lost the samples every other unit had are stored (when all
    // channels of the project can be read) and what was kept is reported as a warning; 1 when
    // something was stored.
    int OnRunStopped();
    // The samples per block of a run that acquired n samples; 0 when no block can be cut.
    int GetBlockLength(int n) const;
    // The rule behind it: the whole record in a run-up (mode 0); at constant RPM the project's
    // block length (block mode 0) or the smallest power of two not below the sample rate.
    static int BlockLengthOf(int mode, int blockMode, double projectLength, float sampleRate, int n);
    // "channels 17, 18, ..." (counted from 1) for the messages of a run.
    static std::string ChannelListText(const std::vector<int>& channels);
    // Stores the run's pulse channel and its channels, n samples each; on failure the data sets
    // made for the run are removed again. 1 when both were stored.
    int StoreRun(int n);

    // ---- forwarders of the tree view's messages ----
    intptr_t OnDAQData(uintptr_t wParam, intptr_t lParam) { return m_manager.OnDAQData(wParam, lParam); }
    intptr_t StopRun() { return m_manager.Stop(); }
    intptr_t OnDAQComplete();
    intptr_t OnRecordStartMsg() { return m_manager.OnRecordStart(); }
    intptr_t OnRecordEndMsg() { return m_manager.OnRecordEnd(); }
    intptr_t OnTriggerReset() { return m_manager.OnTriggerReset(); }
    intptr_t OnDAQAbort();

    // ---- files ----
    // Stores every data set of the project in its measurement file; 0 after telling the errors.
    int DoFileSave();
    // The same for these data sets of the project. A data set's maps, in the project and in the
    // record at the head of its file, are those of the samples its file holds: one whose blocks
    // the window changed is written with maps made again from the blocks it is written with (none
    // when no block of it is left), and the project is marked when they came out otherwise. A data
    // set whose file could not be written keeps the maps it had.
    int DoFileSave(const CMElementList& dataSets);
    // The window changes the samples of block: it deletes it, or rescales a record of it (told
    // while the block is still in the tree). The data sets the block belongs to have their maps
    // made again when they are written.
    void SamplesChanging(const CMElement* block);
    // Writes the text dump of an element that can write one; 0 when it cannot, or (after telling
    // why) when the file cannot be written.
    int WriteDump(CMElement* element, const std::string& path, int param);
    // Builds the calculation data of the measured channels and files them into the experiments:
    // each data set's maps from its own blocks, with its own calculation options; the order levels
    // it holds are made again with the rest. A data set without blocks in the window keeps what it
    // has, and so does one whose blocks the window changed: its maps are made when the window
    // writes it, and until then stay those of the samples its file holds. 0 (after telling so) when
    // no data set could be calculated.
    int BuildCalcData();
    int BuildCalcData(const CMElementList& dataSets);
    // The data sets a run of this window is stored into: every one listed in a measurement
    // document; in a stored-data document those made for its runs (none before the first).
    CMElementList GetRunDataSets() const;

    // Closing, first: work not stored yet (a run whose measurement file could not be written,
    // data sets deleted, sensor details changed) is asked about as any unsaved work is. Yes stores
    // it (a failure is told and keeps the window), No lets it go, Cancel keeps the window; true
    // when the window may close.
    bool SaveModified();
    // Whether the window holds such work, which closing it asks about.
    bool HasUnstoredWork() const { return m_project && m_modified; }
    // Closing: the data sets made for the window that no run was stored into leave the project
    // (a record without its measurement file is no measurement); then a measurement document asks
    // whether to carry on measuring (unless the application is closing, or askToMeasureOn is
    // false), and the document goes.
    void OnCloseDocument(bool askToMeasureOn = true);
    static void SetApplicationClosing(bool closing);
    static bool IsApplicationClosing();

    // ---- IDAQExeSupport ----
    int CanStart() override;
    // The real-time monitor, where open, follows the run's engine speed.
    int OnRpm(float rpm) override;
    int OnUpdate(uintptr_t, intptr_t) override { return 1; }
    int OnRecordStart() override { return 1; }
    int OnRecordEnd() override { return 1; }
    int OnStop() override { return 1; }
    int OnComplete() override;
    int OnDataReady() override;

    // ---- IElementTreeObserver (the project's tree) ----
    void OnElementAdded(CMElement* element) override { emit ElementAdded(element); }
    void OnElementRemoving(CMElement* element) override { emit ElementRemoving(element); }
    void OnElementRenamed(CMElement* element) override { emit ElementRenamed(element); }

    // ---- IDAQSystemDocument ----
    void SetMeasuredData(CDaqProject* project, const CMElementList& dataSets) override;
    void SetMeasuredDataMade(const MeasuredDataMade& made) override { m_made = made; }
    void SetReadData(std::unique_ptr<CExpProject> project, std::vector<std::unique_ptr<CObject>> keep) override;
    void SetTitle(const std::string& title) override;
    void SendInitialUpdate() override;
    void UpdateAllViews() override { UpdateAllViews(nullptr, kHintNone, nullptr); }
    void CloseDocument() override;

signals:
    // The project is being replaced: whoever shows its elements lets go of them now (the old
    // project, if any, is deleted after this).
    void ProjectReplaced();
    // An element of the project's tree was added, is about to go (still whole), was renamed.
    void ElementAdded(CMElement* element);
    void ElementRemoving(CMElement* element);
    void ElementRenamed(CMElement* element);
    void InitialUpdate();
    void Update(QObject* sender, int hint, CMElement* element);
    void TitleChanged(const QString& title);
    // The window should close (the document is going).
    void CloseRequested();

private:
    // Takes the project (null: none) and observes its tree; the previous one is deleted once the
    // views have let go of it.
    void ReplaceProject(std::unique_ptr<CExpProject> project);
    // The DAQ project or a measured data set the project lists is going (deleted, its project
    // removed, its document closed): the run ends, the project lets go of them and the window closes.
    void OnObjectGoing(const void* object);
    int StoreRpmSignal(int n, int length);
    int StoreChannelData(int n, int length);
    void RemoveRunDataSets();
    // In a stored-data document: the blocks just stored become those of the data sets made for the
    // window's runs (made now, at the first run). False when they cannot be made.
    bool FileRunIntoItsOwnDataSets();
    // Saves the data sets of the run just stored; what the window held unstored besides stays so.
    int SaveRun();
    // Makes the maps of a listed data set from its blocks in the window; 1 when they were made.
    int MakeMapsOfBlocks(CMElement* experiment);

    int m_savedFlag = -1;
    std::unique_ptr<CExpProject> m_project;
    std::vector<std::unique_ptr<CObject>> m_keep; // objects the project lists (read from a file)
    int m_reserved[2] = {0, 0};
    CExpOptions m_options;
    CDAQExeManager m_manager;
    CExpDAQAccess m_daq;
    CFeedback* m_runFeedback = nullptr;
    // The sampling window's feedback, one per run (a cancel stays with its run).
    std::unique_ptr<CFormProgressFeedback> m_formFeedback;
    CMultiQMXInterface* m_daqOverride = nullptr;
    IMessageTarget* m_notifyTarget = nullptr;
    CExpFrame* m_frame = nullptr;
    std::string m_title;
    bool m_modified = false;
    bool m_runActive = false;
    // The run manager holds this project's configuration; another project needs it made again.
    bool m_runConfigured = false;
    // The units' epoch when this window's channels were set up on them; 0: never.
    uint64_t m_setUpEpoch = 0;
    bool m_storeOk = false;
    // The data sets whose measurement files this window has written: their files are their own
    // to write again, and they stay in the project when the window closes.
    std::set<const CMElement*> m_savedRunSets;
    // The data sets whose blocks the window changed since their files were written.
    std::set<const CMElement*> m_samplesChanged;
    // A data set's measurement file as the window read or last wrote it. Every write replaces the
    // file by another: one that is not the file stamped was written since by someone else
    // (another window over the data set, a copy of sensor properties), and what the window holds
    // of it is out of date.
    struct SFileStamp
    {
        std::string path;
        uint64_t device = 0;
        uint64_t inode = 0;
        uint64_t size = 0;
        int64_t modified = 0;
        bool operator==(const SFileStamp&) const = default;
    };
    static std::optional<SFileStamp> StampOf(CMElement* dataSet);
    void StampFiles(const CMElementList& dataSets);
    std::map<const CMElement*, SFileStamp> m_fileStamps;
    // What the DAQ project made for this window; closing gives back what no run was stored into.
    MeasuredDataMade m_made;
    // While the samples of a run that lost a unit are stored: a channel that cannot be read is
    // kept as a record without samples (missing) instead of failing the run, and listed here.
    bool m_keepUnreadable = false;
    std::vector<int> m_missingStored;
    // ... and the engine-speed signal, when it could not be read.
    bool m_rpmSignalMissing = false;
    float m_runValue = 0.0f;
    int m_listener = 0;
    // The DAQ project the measured data belong to, as an element.
    const CMElement* m_daqElement = nullptr;
    // Data sets made by the store of the current run, with their parents.
    std::vector<std::pair<CMElement*, CMElement*>> m_runSets;
    // In a stored-data document: the data sets made for its runs, and their run in the project.
    CMElementList m_ownRunDataSets;
    int m_ownRun = 0;
    // Whether the window held unstored work when the current run was stored.
    bool m_modifiedBeforeRun = false;
};
