#pragma once
// Recalculates the results of measured data sets from their measurement files, writes those files
// again after sensor data changed, and, for DAQ projects made from outside data, averages results
// over the selected local points. Errors are collected as (code, text) records and written as one
// report: codes 1 to 6 are those of the measurement file (CDAQIO), with the file's name as text,
// 7 a calculation that failed, 0 anything else.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "acquisition/DataSetMaps.h"
#include "experiments/CalcOptions.h"
#include "experiments/SensorInfo.h"
#include "platform/base/Feedback.h"
#include "platform/elements/MElementList.h"

class CDaqCopyJournal;
class CExpData;
class CExpProject;
class CSensorProject;
class CMElement;
class IDaqProjectAccess;

class CDAQCalculator
{
public:
    struct ErrorRecord
    {
        int code = 0;
        std::string text;
        // What went wrong, in words, for the user (not written to the report).
        std::string reason;
    };
    static constexpr int errCalc = 7;

    // outsideData: the project was made from outside data (its data sets are averaged over local
    // points instead of being recalculated from files).
    explicit CDAQCalculator(IDaqProjectAccess* project, int outsideData = 0);
    // What a successful SaveDaqFiles kept to take itself back goes (KeepDaqFiles).
    virtual ~CDAQCalculator();
    CDAQCalculator(const CDAQCalculator&) = delete;
    CDAQCalculator& operator=(const CDAQCalculator&) = delete;

    void AddElement(CMElement* dataSet) { m_list.Add(dataSet); }
    const CMElementList& GetList() const { return m_list; }

    // Recalculates every listed data set; 1 when no error was recorded. Progress ("Calculating
    // %s...", a step per data set) and the warnings of the measurement files go to the feedback;
    // none for an empty list. A data set whose measurement file gives a channel another
    // sensitivity than the data set's own records (the file was rescaled by another project, or by
    // a copy that never reached the project file) is not calculated from that file: it keeps its
    // functions, and the error names the file and the channel.
    int Calculate(CFeedback* feedback = SilentFeedback());
    // Writes the report: for each code 0 to 7 its banner, then the texts of its errors, one a line.
    // Nothing for an empty path; false when the file cannot be written.
    bool ReportErrors(const std::string& path) const;
    // After sensor changes: every stored copy of a listed data set's channels (the measured-data
    // tree the data set carries, and the experiment project of its measurement file) takes the
    // sensor record of the catalogue's sensor its own record names, where the sensitivities
    // differ; the samples of each copy are rescaled once, by its old over the new sensitivity. The
    // files whose channels changed are written again (with the data set's tree). All or nothing:
    // after a cancel or a file that cannot be read or written, everything done is taken back and
    // the result is 0 (a failure is listed in one warning of the feedback); else 1. A success
    // keeps what it needs to take itself back until RestoreDaqFiles or KeepDaqFiles.
    int SaveDaqFiles(CFeedback* progress = SilentFeedback());
    // Each measurement file that SaveDaqFiles replaces is named in the journal, with where its
    // previous content is kept, before it is replaced (not owned; none by default).
    void SetCopyJournal(CDaqCopyJournal* journal) { m_journal = journal; }
    // Writes the files of the data sets the last SaveDaqFiles changed once more, so that the data
    // set record each holds carries the data set's functions as they are now (after their
    // recalculation); 1 when all were written. A failure is listed as in SaveDaqFiles.
    int RewriteDaqFiles(CFeedback* progress = SilentFeedback());
    // The data sets whose channels the last SaveDaqFiles changed.
    const CMElementList& GetChangedList() const { return m_changed; }
    // Takes back the last successful SaveDaqFiles: the previous measurement files return, the
    // channels of the data sets' trees take back their records and samples, and the data sets'
    // functions are again those they had before it (a recalculation since included), with the
    // options they were made with.
    void RestoreDaqFiles();
    // The last SaveDaqFiles stands: the previous files kept aside go.
    void KeepDaqFiles();

    const std::vector<ErrorRecord>& GetErrors() const { return m_errors; }
    // The reasons of the errors of the last run, a line each (the first few, then how many more).
    std::string DescribeErrors() const;
    static std::string GetErrorBanner(int code);

    // A channel whose sensitivity differs between two copies of a data set's channel records.
    struct SCalibrationDifference
    {
        std::string channel; // the channel's name and the sensor its record names
        float file = 0.0f;   // the sensitivity in the copy compared (a measurement file's)
        float project = 0.0f;
    };
    // Compares the channels of a measurement file's experiment project with those of the
    // project's copy (the tree its data set carries), channel by channel of the same experiment
    // and name; true with the first difference found. Channels only one of them has are passed
    // over.
    static bool FindCalibrationDifference(const CMElement& project, const CMElement& file,
                                          SCalibrationDifference& difference);

    // Local-point averaging of one data set of outside data, over the local points its calculation
    // options select for each of its two subsystems (a value counts when it is above 0; 0 where none
    // does). CombineLocalPoints rebuilds the spectrum map over RPM named after each subsystem from
    // the subsystem's channel levels (one vector function per RPM, a column per local
    // point). AverageLocalPoints rebuilds the multi-vector function named after each subsystem from
    // the subsystem's order data (one vector function per order, rows per RPM, a column
    // per local point) as RPM rows by "Order#%g" columns. Each returns the number of functions built.
    static int CombineLocalPoints(CMElement* dataSet);
    static int AverageLocalPoints(CMElement* dataSet);

    // Makes the maps of a data set from a tree of its samples with the options the data set holds,
    // whatever options the tree is otherwise analysed with, and files them into the data set, which
    // notes them as made with those options. Order levels the data set shows are made again with
    // the rest. 1 when maps were made; results holds them, for the caller to empty. A tree without
    // a block makes none.
    static int MakeMaps(CMElement* dataSet, CExpProject& tree, CMElementList& results);

private:
    void AddError(int code, const std::string& text, const std::string& reason = {})
    {
        m_errors.push_back({code, text, reason});
    }
    bool CalculateOne(CMElement* dataSet, CFeedback& feedback);

    // What SaveDaqFiles changed of one data set, to take it back.
    struct SChannelRecord
    {
        CExpData* channel = nullptr;
        tagSENSORINFO info;
        std::vector<float> samples;
    };
    struct SDataSetUndo
    {
        std::string file; // the measurement file written (links resolved)
        std::string kept; // the previous file, kept aside under another name
        std::vector<SChannelRecord> channels;
        // The data set's maps as they were, for a recalculation that replaces them.
        std::optional<CDataSetMaps> maps;
    };
    // Brings the channels below tree in line with the catalogue; the number changed. Each change is
    // recorded in undo (when given) before it is made.
    static int TakeSensorRecords(CMElement& tree, CSensorProject& sensors, std::vector<SChannelRecord>* undo);
    // The errors of writing measurement files, listed in one warning.
    void WarnSaveErrors(CFeedback& progress) const;

    IDaqProjectAccess* m_project;
    CDaqCopyJournal* m_journal = nullptr;
    int m_outsideData;
    CMElementList m_list;
    std::vector<ErrorRecord> m_errors;
    CMElementList m_changed;
    std::vector<SDataSetUndo> m_undo;
};
