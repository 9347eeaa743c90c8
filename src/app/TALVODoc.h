#pragma once
// The project document: owns the project container, the document's file properties and the
// project history, and carries out new, open, save and close of a project file. Only one is open
// at a time; while open it is the application's main document. The project window is reached
// through the application (IProjectTreeWindow), the main window's progress through the private
// progress messages, so the document works without any window (tests, automation).
#include "app/MeasurementCopy.h"
#include "app/StepMark.h"
#include "app/TALVOProject.h"
#include "platform/base/Feedback.h"
#include "platform/elements/ZuStdDataList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CAnalysisProject;
class CArchive;
class CBaseProject;
class CMElement;
class CDaqProject;
class CMElement;
class COctaveManagerEx;
class COrderList;
class CRPMOptions;
class CProjectHistory;
class IProjectTreeWindow;
class CZuData;

// Ids of the document's file properties.
inline constexpr int kFilePropAppName = 40;
inline constexpr int kFilePropModuleName = 41;
inline constexpr int kFilePropModuleTime = 42;
inline constexpr int kFilePropFileVersion = 43;
inline constexpr int kFilePropProductVersion = 44;

// The document is its container's site: changes of the container's trees reach the project window
// while the document is the application's main document, and mark the document modified.
class CTALVODoc : public IProjectContainerSite
{
public:
    CTALVODoc();
    ~CTALVODoc() override;
    CTALVODoc(const CTALVODoc&) = delete;
    CTALVODoc& operator=(const CTALVODoc&) = delete;

    CTALVOProject& GetTALVOProject() { return m_project; }
    const CTALVOProject& GetTALVOProject() const { return m_project; }
    CProjectHistory* GetProjectHistory() const { return m_history.get(); }
    CZuStdDataList& GetFileProperties() { return m_fileProperties; }

    // The file the document was read from or last saved to; empty for a new document.
    const std::string& GetPathName() const { return m_pathName; }
    void SetPathName(const std::string& path);
    // File name without folder and extension; "Untitled" for a new document.
    const std::string& GetTitle() const { return m_title; }

    bool IsModified() const { return m_modified != 0; }
    void SetModifiedFlag(int modified = 1);
    // Moves on whenever the modified flag is set, either way (a change marked, a save). A dialog
    // that takes back changes of its own compares it with the stamp after its last one: the same,
    // nothing else changed or saved the document since, and the flag may go back to what it was
    // before the dialog's first change.
    uint64_t GetModifiedStamp() const { return m_modifiedStamp; }
    // A step that is taken back undoes its own change and nothing else. It notes the mark as it
    // begins (BeginStep), makes each change of its own through OwnChange and is taken back through
    // TakeBackStep: the document is unchanged again only when it was unchanged as the step began
    // and nothing but the step changed or saved it since. A run goes on under every modal dialog,
    // and one stored while the step's dialog was open keeps the mark, so the close asks to save it.
    StepMark BeginStep() const;
    // A change of the step's own: whatever marked the document since the step's last change of its
    // own was not the step, and keeps the mark. change runs no event loop, so nothing else marks
    // the document while it runs.
    void OwnChange(StepMark& step, const std::function<void()>& change);
    // undo takes the step's changes back, then the mark goes back as above.
    void TakeBackStep(const StepMark& step, const std::function<void()>& undo);
    // Told whenever the document becomes modified or unmodified, or takes another file (the main
    // window's title).
    void SetModifiedListener(std::function<void()> listener) { m_modifiedListener = std::move(listener); }

    // ---- the document road ----
    // Reads a project file. On failure the document is left empty, error tells why (the caller shows
    // it) and the progress display is hidden again. On success every project is added to the
    // project window, the document becomes the application's main document and the work folder
    // beside the file exists. feedback (when given) shows the file's bytes read, from none to all
    // of them, and ends once the project's windows are filled. replacing (when given) runs once the
    // file is read whole, before the document is shown: there the caller lets go of the document
    // this one takes the place of, so a file that cannot be read leaves that one as it was.
    bool OnOpenDocument(const std::string& path, std::string* error = nullptr, CFeedback* feedback = SilentFeedback(),
                        const std::function<void()>& replacing = {});
    // The two halves of OnOpenDocument. The read touches nothing but this document and the file, so
    // it may run on another thread while no window knows the document yet, and another document
    // may stay open while it runs; it leaves the feedback open. A read that fails leaves the data
    // numbering as it found it. The second half, on the window thread, adds the projects to the project window, makes
    // the document the main document and creates the work folder. It first finishes or takes back
    // a copy of sensor properties into the measured data that a kill left half done, so that the
    // project and its measurement files agree, and reports which it did.
    bool ReadDocumentFile(const std::string& path, std::string* error = nullptr,
                          CFeedback* feedback = SilentFeedback());
    void ShowReadDocument();
    // Asked, with its path, about a file in the new work folder (or its picture folder) of a save
    // into another folder that differs from the project's own measurement file (or item picture)
    // of that name: true replaces it.
    using ReplaceQuestion = CMeasurementCopy::ReplaceQuestion;
    // Writes the project file atomically (the previous file stays on any failure); on success the
    // document takes the path and is no longer modified. The file's folder must exist: a save
    // makes only the work folder beside it, never the folders of the path, and a failed save
    // makes none. A save into another folder first brings every data set's measurement file into
    // the new work folder and the item pictures into its picture folder (copies; the originals
    // stay), its progress on the document's feedback. Every source and target is looked at before
    // anything is asked. A file there that is the same stays; a different one is replaced only
    // when replace answers Yes: without a question the save fails naming it, after a No it fails
    // with no error text. A file that cannot be copied fails the save naming it. On any failure
    // the document keeps its file and folder, the files and folders the save added are removed
    // again and a file replaced on a Yes is put back as it was; measurementFile (when given) then
    // names the file at fault (empty when the project file was). A relative path is taken in the
    // working folder and made absolute.
    bool OnSaveDocument(const std::string& path, std::string* error = nullptr, const ReplaceQuestion& replace = {},
                        std::string* measurementFile = nullptr);
    // Deletes every project, clears the project window and stops being the main document.
    void OnCloseDocument();
    // A new project: the model project is made from a model data file of the given kind and the
    // document is saved at once to projectFile, whose folder (and any missing parent) the new
    // project makes. False (nothing kept, not the main document) when
    // the model cannot be made (why is reported to the feedback) or the file not written.
    bool NewProjectFromModelFile(const std::string& projectFile, int modelKind, const std::string& modelFile,
                                 std::string* error = nullptr, CFeedback* feedback = SilentFeedback());
    // The same with the container asking for the model (its dialogs) instead of a file.
    bool NewProjectInteractive(const std::string& projectFile, std::string* error = nullptr,
                               CFeedback* feedback = SilentFeedback());
    // The same with the model made by the caller (a model import); makeModel returns the model
    // project it made in this document's container, or null. The document becomes the main
    // document only once the project is made and saved: replacing (when given) runs just before,
    // and there the caller lets go of the document this one takes the place of, so a model that
    // is not made (a Cancel in its dialogs) or a file not written leaves that one as it was, its
    // data numbering included.
    bool NewProjectWithModel(const std::string& projectFile, const std::function<CBaseProject*()>& makeModel,
                             std::string* error = nullptr, const std::function<void()>& replacing = {});

    // The feedback of reading and writing the project file (not owned; null: silent). A read or
    // write that finds it idle ends the range it began on it, however it ends.
    void SetFeedback(CFeedback* progress) { m_progress = progress ? progress : SilentFeedback(); }
    CFeedback* GetFeedback() const { return m_progress; }

    // The file body: container, file properties, project history; the progress ends with it (also
    // when reading or writing fails).
    void Serialize(CArchive& ar);

    // ---- projects and the project window ----
    // The tab label of a project: its name, and its ID when an earlier project has the same name
    // (an imported analysis project), so two tabs never read alike. The stored name is unchanged.
    std::string GetTabLabel(const CBaseProject* project) const;
    void AddProjectToViews(CBaseProject* project);
    void AddProjectsToViews();
    int GetProjectIndex(CBaseProject* project) const;
    // Removes the project, its tree and marks the document modified; the former index (negative,
    // and nothing done, when the project is not in the document).
    int RemoveProject(CBaseProject* project);
    // A new DAQ project, shown in the project window.
    CDaqProject* NewDaqProject();
    // A new analysis project by RPM over the given bands, analysing the DAQ project when one is given.
    // It, and each order analysis project below, is shown in the project window and the document
    // is modified.
    CAnalysisProject* AddRpmAnalysisProject(const CRPMOptions* rpm, CDaqProject* daq, const COctaveManagerEx* bands);
    // A new analysis project by order of a DAQ project; null without one.
    CAnalysisProject* AddOrderAnalysisProject(CDaqProject* daq, const CRPMOptions* rpm, const COrderList* orders,
                                              float otSetting);
    // An order analysis project straight from a DAQ project: the RPM list holds, per band of the
    // DAQ project's band set, the band frequency times 60 over the first order of its calculation
    // options; orders and order-tracking setting come from those options. Null without a DAQ
    // project or without an order.
    CAnalysisProject* AddOrderAnalysisProjectFromDaq(CDaqProject* daq);
    // A further model project (a model variant) through the container's dialogs; on success it is
    // shown in the project window, the document is modified and its 3D model window opens.
    CBaseProject* AddModelVariant(CFeedback* feedback = SilentFeedback());
    // Index 0 (the model project) is refused with the warning 6021 (reported to the feedback, as
    // are the reports below); otherwise the project and its tree go (the command asks 6008 first).
    // True when removed.
    bool RemoveProjectAt(int index, CFeedback* feedback = SilentFeedback());

    // Reads a model data text file (".dmd") into the model project. Data other than
    // input power data (type 60) are deleted again with the warning 6133; otherwise the project
    // window shows the new element (1224) and the document is modified. The new element or null.
    CZuData* ReadModelDataFile(const std::string& path, CFeedback* feedback = SilentFeedback());
    // Command 1114: the Hybrid SEA model as text to the file the command chose; 1 when written.
    bool CanExportHSEAModelText() const;
    int ExportHSEAModelText(const std::string& path, CFeedback* feedback = SilentFeedback());

    // Commands 1111 and 1127: the analysis-project exchange file (".oap"). Export is offered only
    // while the project selected in the project window is an analysis project; it writes that
    // project to the file the command chose and returns 1 when the file was written. Import
    // returns the new project (null when it failed). A file or archive error is reported as an
    // error: a failed export keeps the previous file, a failed import adds nothing.
    bool CanExportAnalysisProject() const;
    int ExportAnalysisProjectFile(const std::string& path, CFeedback* feedback = SilentFeedback());
    CAnalysisProject* ImportAnalysisProjectFile(const std::string& path, CFeedback* feedback = SilentFeedback());

    // IProjectContainerSite
    void OnElementAdded(int projectIndex, CMElement* element) override;
    void OnElementRemoved(int projectIndex, CMElement* element) override;
    void OnElementRenamed(int projectIndex, CMElement* element) override;
    // Every change of what the container holds marks the document, whichever road made it.
    void OnContainerModified() override { SetModifiedFlag(1); }

    // Creates the work folder of a project file (string 7046 of the file's folder) with all missing
    // parents; returns it (empty for an empty path).
    static std::string EnsureWorkFolder(const std::string& path);
    // The work folder of a project file without creating it.
    static std::string GetWorkFolderOf(const std::string& path);

    // Texts of the history and file properties: the program's product and file version texts.
    static std::string GetProductVersionText();
    static std::string GetFileVersionText();

    // Levels of project history a file keeps: far below the object nesting that readers accept.
    static constexpr int kMaxHistoryDepth = 64;

private:
    // The project window while this is the main document; null otherwise.
    IProjectTreeWindow* ShowingWindow() const;
    // A copy into the measured data that a kill left half done: finished or taken back, and said.
    void ResumeMeasuredDataCopy();
    // The data sets whose measurement file was written after the project file take the maps the
    // file holds (CDaqProject::TakeMapsOfNewerFiles); the document is then marked changed.
    void TakeMapsOfNewerMeasurementFiles();
    // The saves into the folder that a kill left half done: each finished or taken back, and said.
    void ResumeInterruptedSaves(const std::string& folder);
    bool StartWithModel(CBaseProject* model, const std::string& projectFile, std::string* error);
    void DeleteContents();
    void RefreshFileProperties();
    void UpdateHistoryForStore(const std::string& path);
    // Drops the records nested deeper than kMaxHistoryDepth (the oldest ones).
    static void BoundHistoryDepth(CMElement& history);
    void InitHistory(const std::string& path);

    CTALVOProject m_project;
    CZuStdDataList m_fileProperties;
    std::unique_ptr<CProjectHistory> m_history;
    std::string m_pathName;
    std::string m_title;
    int m_modified = 0;
    uint64_t m_modifiedStamp = 0;
    CFeedback* m_progress = SilentFeedback();
    std::function<void()> m_modifiedListener;
};
