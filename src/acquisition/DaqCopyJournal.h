#pragma once
// What a copy of sensor properties into the measured data keeps on the disk so that a run killed
// part way (a crash, a power cut) can be finished or taken back when the project is next opened.
// The copy replaces measurement files, then saves the project file: between the two the files and
// the project disagree about a calibration. Before a measurement file is replaced, the journal
// beside the project file (".<project file>.copy", written whole by rename) names it and the name
// under which its previous content is kept in its folder; once the project file is saved, the
// journal says so. A copy that ends, however it ends, removes the kept files and then the journal.
//
// Before its first file is replaced the copy keeps the project file's own content beside it too
// (a second link: the save replaces the project file by rename), naming it in the journal first.
//
// On opening, a journal found is judged by the project file: the copy reached it when the journal
// says so, or when the project file is no longer what was kept of it (or there was none and now
// there is one). If it did not, every file replaced is put back from its kept file, unless that
// does not read as a measurement file (a copy killed part way, where the file system has no
// second links): the two are then left and reported. If it did, the files stay and the kept
// files go. Where that cannot be told (a journal of an earlier version, which keeps no project
// file, or the project's kept file gone while kept measurement files wait), a file is judged
// against the channel records of the tree its data set carries in the project file: one that
// carries the project's calibration stays and its kept file goes, one that disagrees while its
// kept file agrees is put back. A file of a data set without such a tree that differs from its
// kept file is left as it is, with its kept file, and reported. The journal is untrusted: only
// the project file's kept content, the measurement files of the project's own data sets, and
// kept files beside them named as the copy names them, are ever touched.
#include <functional>
#include <string>
#include <vector>

#include "platform/elements/MElementList.h"

class CDaqCopyJournal
{
public:
    // What the journal is kept for. A sensor copy rewrites the project's own measurement files in
    // place. A save of a project into another folder replaces, after the user let them go, files of
    // that folder's work folder (through a link they are the files it leads to) and then the
    // project file there: its journal lies beside that project file (".<project file>.save"),
    // names the files by where the work folder reaches them and their kept files by name beside
    // the files replaced, and keeps the project file's own previous content too, so that a save
    // killed between its last measurement file and the rename of its project file is told from
    // one killed after it.
    enum class Kind
    {
        SensorCopy,
        Save
    };

    // The journal of a copy in the project saved at projectFile; an empty path keeps no journal
    // (the copy then cannot save the project either).
    // A save from another project file (from, when not empty) leaves a note beside that file as
    // well, naming the project file saved to, so that opening either finds what a kill left.
    explicit CDaqCopyJournal(std::string projectFile, Kind kind = Kind::SensorCopy, std::string from = std::string());
    ~CDaqCopyJournal();
    CDaqCopyJournal(const CDaqCopyJournal&) = delete;
    CDaqCopyJournal& operator=(const CDaqCopyJournal&) = delete;

    // Where the journal of a project file lies.
    static std::string PathOf(const std::string& projectFile, Kind kind = Kind::SensorCopy);

    // Records that file is about to be replaced, its previous content kept at kept; the journal is
    // on the disk when this returns true. A sensor copy's first record keeps the project file's
    // present content beside it as well. False with the reason when the journal could not be
    // written or the project file could not be kept.
    bool Add(const std::string& file, const std::string& kept, std::string& reason);
    // A save's first record, before any file is replaced: the project file's previous content is
    // kept at kept, or (kept empty) there was no project file.
    bool AddProject(const std::string& kept, std::string& reason);
    // The project file was saved with the new files: whatever the disk holds later, the copy is
    // to be finished, not taken back. False when the note could not be written.
    bool MarkSaved();
    // The copy ended and its kept files are gone: the journal goes, after the project file's kept
    // content where a sensor copy keeps one.
    void Remove();
    // The journal stays on the disk for the next open to finish what this process leaves.
    void Release();
    bool IsEmpty() const { return m_entries.empty() && !m_project; }

    struct SEntry
    {
        std::string file; // the measurement file (absolute)
        std::string kept; // where its previous content is kept (absolute)
    };
    const std::vector<SEntry>& Entries() const { return m_entries; }

    // What the recovery of an interrupted copy did.
    struct SRecovery
    {
        bool found = false;      // a journal was there
        int restored = 0;        // measurement files put back as the project has them
        int finished = 0;        // replaced files that the saved project already followed
        bool saved = false;      // the copy had saved the project file
        std::string failures;    // files that could not be brought in line, a line each
        std::string projectFile; // the project file the journal is kept for
    };
    // Brings the measurement files of the project saved at projectFile in line with it after an
    // interrupted copy, as judged above; dataSets are the project's measured data sets. The journal
    // and the kept files go when every file agrees; else both stay, for the next try.
    static SRecovery Recover(const std::string& projectFile, const CMElementList& dataSets);
    // Finishes or takes back an interrupted save into projectFile: finished once the project file
    // was saved (the journal says so, or the project file is no longer what was kept of it), else
    // every file replaced gets its previous content back, behind a link too. The kept files, the
    // dead writer's temporaries of the files named and the journal go when all went well; else
    // they stay for the next try. Not found while the process that saves still runs.
    static SRecovery RecoverSave(const std::string& projectFile);
    // The project files of folder with the journal of a save beside them.
    static std::vector<std::string> SavesInto(const std::string& folder);
    // The save from projectFile into another folder that a note beside it names, recovered as
    // RecoverSave does; the note goes once that save's journal is gone. Not found without a note.
    static SRecovery RecoverSaveNotedBeside(const std::string& projectFile);
    static std::string NotePathOf(const std::string& projectFile);

    // Steps of a copy at which a test may look at the disk as a kill there would leave it:
    // "kept" (a file's previous content kept and the journal written, the file not yet replaced),
    // "recalculating" (a DAQ project's measurement files replaced, its maps not yet made again),
    // "written" (the measurement files replaced, the project file not yet saved), "saved" (the
    // project file saved, nothing yet removed) and "cleaned" (the kept files removed, the journal
    // not yet).
    static void SetStepHook(std::function<void(const std::string& step)> hook);
    static void Step(const std::string& step);

private:
    bool Write(std::string& reason);

    std::string m_projectFile;
    Kind m_kind;
    std::string m_from;
    bool m_noted = false;
    std::vector<SEntry> m_entries;
    // The record of the project file: whether there is one, and its kept content (empty when
    // there was no project file).
    bool m_project = false;
    std::string m_projectKept;
    bool m_saved = false;
    bool m_held = false; // on the disk and in this process's hands
};
