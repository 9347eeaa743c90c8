#pragma once
// The document of the sensor window: the sensor project of the open project and the project
// document that owns it (neither owned). At most one exists. It imports and exports the sensor
// list file, copies sensor properties into the measured data, and tells its views about changes.
#include "platform/win/CommandTable.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDaqCopyJournal;
class CDaqProject;
class CFeedback;
class CMElementList;
class CSensor;
class CSensorProject;
class CStoredState;
class CTALVODoc;

class CSensorDoc : public QObject
{
    Q_OBJECT
public:
    // Property key under which the title of the last sensor-list import is recorded.
    static constexpr int kFilePropSensorTitle = 39;

    CSensorDoc(CSensorProject* project, CTALVODoc* projectDoc, QObject* parent = nullptr);
    ~CSensorDoc() override;

    static CSensorDoc* GetSensorDoc();

    CSensorProject* GetSensorProject() const { return m_project; }
    CTALVODoc* GetProjectDoc() const { return m_projectDoc; }
    std::string GetTitle() const;

    // The document's commands (import, export, copy into the measured data): the sensor window
    // gives them to the document whatever view is in front.
    using CommandTable = TCommandTable<CSensorDoc, CSensorDoc>;
    static const CommandTable& Commands();
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;

    // 1158: replaces the catalogue with a sensor list file; a file that cannot be read is reported
    // and the catalogue kept.
    bool OnImport();
    // 1171: writes the sensor list file after an ordinary save dialog (it asks before overwriting).
    bool DoFileSave();
    // 1239: copies the sensor properties into the measured data of every DAQ project, recalculates
    // the data sets whose channels changed and saves the project, so that the project file and
    // the measurement files always agree; a failure takes all of it back.
    bool OnPushToMeasuredData();

    // Records an import title as a file property of the project container.
    void RecordImportTitle(const std::string& title);
    // The catalogue changed: the project document is modified and every view updates.
    void SetModified(CSensor* hint = nullptr, int code = 1);
    // What the sensor project stores, kept before an edit that may leave it as it was (a
    // properties dialog's OK, a sort): Mark then does what SetModified does, only when the sensor
    // project now stores other bytes, so an OK that changes nothing marks nothing.
    class CEdit
    {
    public:
        explicit CEdit(CSensorDoc& doc);
        ~CEdit();
        CEdit(const CEdit&) = delete;
        CEdit& operator=(const CEdit&) = delete;
        void Mark(CSensor* hint = nullptr, int code = 1) const;

    private:
        CSensorDoc& m_doc;
        std::unique_ptr<CStoredState> m_before;
    };
    // Views rebuild; with a sensor, the list shows it (code 0: without refreshing its tab).
    void UpdateAllViews(CSensor* hint = nullptr, int code = 0);

    // One DAQ project's part of the copy into the measured data.
    class IMeasuredDataUpdate
    {
    public:
        // What Apply did stands unless Undo was called.
        virtual ~IMeasuredDataUpdate() = default;
        // Gives every stored copy of the project's channels (the project's and its measurement
        // files') the catalogue's sensor records, samples rescaled, and recalculates the data sets
        // that changed. False with the reason when a copy could not be brought in line; what was
        // done stays until Undo. A recalculation that fails leaves the calibration copied: its
        // reasons are kept (GetRecalcFailures). Every measurement file replaced is named in the
        // journal first, so that a run killed part way is put right when the project is next
        // opened.
        virtual bool Apply(CFeedback& progress, CDaqCopyJournal& journal, std::string& error) = 0;
        // The data sets rescaled by Apply.
        virtual int GetChangedCount() const = 0;
        // Why data sets rescaled by Apply could not be recalculated, a line each; empty when all were.
        virtual std::string GetRecalcFailures() const = 0;
        // Takes back all that Apply did: files, channel records and maps as they were.
        virtual void Undo() = 0;
    };
    // Makes the update of one DAQ project. The measured-data layer installs it; without one,
    // command 1239 is off.
    using MeasuredDataSaver = std::function<std::unique_ptr<IMeasuredDataUpdate>(CDaqProject& project)>;
    static void SetMeasuredDataSaver(MeasuredDataSaver saver);
    static bool HasMeasuredDataSaver();

signals:
    void Updated(CSensor* hint, int code);

private:
    CSensorProject* m_project;
    CTALVODoc* m_projectDoc;
};
