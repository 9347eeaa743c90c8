// The project file: round trip byte for byte, older versions with their defaults, refusal of
// unknown versions, cut files, and the project list operations around it.
#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <iterator>
#include <random>

#include "ProjectTestEnv.h"
#include "acquisition/BlixChDB.h"
#include "experiments/DAQConfig.h"
#include "app/AnalysisProject.h"
#include "app/AnalysisProjectExchange.h"
#include "app/DaqProject.h"
#include "app/ModelProject.h"
#include "app/TALVODoc.h"
#include "app/ProjectTreeWindow.h"
#include "app/TALVOApp.h"
#include "app/TALVOProject.h"
#include "calculation/InputEnergyFolder.h"
#include "spectral/ZuRpmFunc.h"
#include "experiments/SensorProject.h"
#include "models/HSEAOptions.h"
#include "planning/QMXSensorMapList.h"
#include "planning/SensorAssignment.h"
#include "platform/archive/Archive.h"
#include "platform/base/RecordingFeedback.h"
#include "platform/elements/MElementList.h"
#include "platform/elements/ZuStdDataList.h"
#include "platform/elements/ZuSubsystemTable.h"
#include "platform/gfx/OctaveManager.h"
#include "platform/win/StatusBarFeedback.h"
#include "platform/win/MessageTarget.h"
#include "platform/win/Messages.h"
#include "platform/win/StringIds.h"
#include "platform/win/PromptService.h"
#include "platform/win/WinTypes.h"
#include "platform/win/ZuRegOptions.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Stores the whole container into a fresh byte vector through a storing archive. Load reads such a
// vector back, so the tests can make a round trip in memory without touching a file.
Bytes Store(CTALVOProject& project)
{
    Bytes bytes;
    CArchive ar(&bytes, CArchive::store);
    project.Serialize(ar);
    return bytes;
}

// Reads a container from bytes through an archive built over the buffer and its length. Given a
// short length, as the cut-file test does, the archive runs out of data part way and throws.
void Load(CTALVOProject& project, const Bytes& bytes)
{
    CArchive ar(bytes.data(), bytes.size());
    project.Serialize(ar);
}

// These fields choose what BuildFile writes. The defaults give a version 8 file with a model
// project (ID 0), a DAQ project (ID 3) and a stored counter of 5, which is above both IDs and so
// is kept as it stands.
struct HandMadeFile
{
    // Version 8 is the newest layout BuildFile writes in full. The refusal test shows that 9 and
    // above are turned away, as is anything below 4.
    int version = 8;
    int32_t nextID = 5;
    int32_t daqMaxChannel = 32; // of the one DAQ project, when there is one
    // This decides the project count written into the file: 2 with the DAQ project and 1 without
    // it.
    bool withDaq = true;
};

// A project file as an older (or newer) program wrote it, made field by field. Every object
// written stays alive until the archive is done, as the archive knows objects by address.
Bytes BuildFile(const HandMadeFile& layout)
{
    // Every object is declared before the archive. Locals die in reverse order of declaration, so
    // each of them outlives the archive that refers to them by address.
    CHSEAOptions options;
    CModelProject model("Model");
    // The IDs 0 and 3 are what the damaged-counter test counts on: any stored counter of 3 or less
    // must come back as 4.
    model.SetID(0);
    CDaqProject daq("DAQ3");
    daq.SetID(3);
    // A version 4 file carries no channel count of its own, so its count comes from this value: 32
    // in the cases table. From version 5 the 24 written further down wins instead.
    daq.SetMaxChannel(layout.daqMaxChannel);
    // This makes one input subsystem. The version test shows the lookup is case sensitive:
    // "engine-F" does not match.
    CZuSubsystemTable sources(std::vector<std::string>{"Engine-F"});
    CSensorProject sensors;
    CDAQConfig config;
    config.SetRpmChannel(3);
    // This is the first unit group, holding the unit name "SN1". The plans are linked to it, and
    // it is written only from version 7.
    CQMXBlixList unitGroup(7);
    unitGroup.SetUnitName(0, 0, "SN1");
    // A second, empty unit group. Only the counted list of version 8 writes it, which is why that
    // version loads 2 groups.
    CQMXBlixList second(8);
    // The channel database gets one item, so from version 5, where it is written, a loaded file
    // reports one item.
    CBlixChDB db;
    auto item = std::make_unique<CBlixChDB::CItem>();
    item->SetSubsystem("Roof-F");
    db.GetItemList()->Add(std::move(item));
    // One plan on unit group 7. On reading, its unit links must be rebuilt to point at the freshly
    // read groups, not at these locals.
    CQMXSensorMapList plans;
    plans.SetUnitGroups({&unitGroup});
    plans.AddPlan(7, "P");
    CSensorAssignment assignment;
    assignment.AddRow("Roof-F", {"S1"});
    // Property 77 holds "kept". Files from version 6 carry it, and older ones load it as "".
    CZuStdDataList properties;
    properties.SetString(77, "kept");

    Bytes bytes;
    CArchive ar(&bytes, CArchive::store);
    // The five header lines hold made-up words. Every accepted version below loads with them, so
    // the reader does not match their content.
    ar << "Some other header"
       << "Program: x"
       << "File Time: y"
       << "File Version: z"
       << "Product Version: w";
    // The ID of the project as text. The PID test finds these exact characters in the bytes and
    // changes one of them.
    ar << "PID:0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0";
    // The version is written as a single byte, so 255 is the highest version a file can name, the
    // top case of the refusal test.
    ar << static_cast<uint8_t>(layout.version);
    ar.WriteObject(&options);
    ar << layout.nextID;
    // The project count comes before the projects themselves, and the reader takes exactly that
    // many objects.
    ar << static_cast<int32_t>(layout.withDaq ? 2 : 1);
    ar.WriteObject(&model);
    if (layout.withDaq)
        ar.WriteObject(&daq);
    // The target subsystem is a plain string, not an object record.
    ar << std::string("Target-F");
    ar.WriteObject(&sources);
    ar.WriteObject(&sensors);
    ar.WriteObject(&config);
    // The version gates below set the layout. For example, version 6 writes the database, the
    // channel count 24 and the properties, but no unit groups, plans or assignment. The cases
    // table therefore expects one default unit group with an empty first name and no plans.
    if (layout.version >= 5) {
        ar.WriteObject(&db);
        ar << static_cast<int32_t>(24);
    }
    // Version 8 writes a counted list of unit groups, while version 7 writes a single group with
    // no count before it. Older files get one default group.
    if (layout.version >= 8) {
        ar << static_cast<int32_t>(2);
        ar.WriteObject(&unitGroup);
        ar.WriteObject(&second);
    } else if (layout.version == 7) {
        ar.WriteObject(&unitGroup);
    }
    if (layout.version >= 7) {
        ar.WriteObject(&plans);
        ar.WriteObject(&assignment);
    }
    // The properties are serialized inline, not as an object record, so no class record comes
    // before them.
    if (layout.version >= 6)
        properties.Serialize(ar);
    return bytes;
}

// A container holding every kind of thing the file carries.
std::unique_ptr<CTALVOProject> MakeRichContainer()
{
    // The file loaded here has only the model project and a counter of 1. The two DAQ projects and
    // the analysis project added after it therefore take their IDs and names from that counter.
    auto project = std::make_unique<CTALVOProject>();
    HandMadeFile layout;
    layout.withDaq = false;
    layout.nextID = 1;
    Load(*project, BuildFile(layout));
    CDaqProject* daq1 = project->AddDaqProject();
    // The second DAQ project gets a sampling frequency that differs from the default, so the round
    // trip can tell the two apart at index 1.
    project->AddDaqProject()->GetDAQConfig()->SetSamplingFreq(51200.0f);
    CRPMOptions rpm;
    rpm.SetRange(1500.0f, 5000.0f, 100.0f);
    CAnalysisProject* analysis = project->AddAnalysisProject(&rpm, nullptr);
    // The analysis project is linked by ID. After reading, that ID must resolve to the first DAQ
    // project of the loaded container.
    analysis->SetDaqProjectID(daq1->GetID());
    analysis->SetProjectType(CAnalysisProject::typeOrder);

    // These sensors, the bundle and the group put sensor data into the file, which the
    // version-built file leaves empty.
    CSensorProject* sensors = project->GetSensorProject();
    tagSENSORINFO info;
    info.ID = "A1";
    info.Manufacturer = "Maker";
    info.ChannelInfo.DataType = SENSOR_DATATYPE_ACCELERATION;
    info.ChannelInfo.Sensitivity = 10.2f;
    EXPECT_NE(sensors->AddSensor(info), nullptr);
    info.ID = "M1";
    info.ChannelInfo.DataType = SENSOR_DATATYPE_PRESSURE;
    EXPECT_NE(sensors->AddSensor(info), nullptr);
    CSensorBundle* bundle = sensors->AddBundle("B1-Front");
    bundle->AddSensor("A1");
    bundle->AddSensor("M1");
    CSensorGroup* group = sensors->InsertGroup(0);
    group->SetMember({"A1", bundle->GetNumber(), 0, 2, 0});
    group->SetMember({"M1", bundle->GetNumber(), 1, 0, 5});
    return project;
}

} // namespace

TEST(ProjectFile, StoredReadBackAndStoredAgainIsByteForByteEqual)
{
    CScriptedPrompts prompts;
    auto first = MakeRichContainer();
    // The four projects are the model from the hand-made file, the two added DAQ projects and the
    // analysis project.
    ASSERT_EQ(first->GetProjectCount(), 4);
    const Bytes bytes = Store(*first);

    CTALVOProject second;
    Load(second, bytes);
    ASSERT_EQ(second.GetProjectCount(), 4);
    EXPECT_NE(second.GetModelProject(), nullptr);
    EXPECT_EQ(second.GetDaqProject(1)->GetDAQConfig()->GetSamplingFreq(), 51200.0f);
    // Entry 3 is the analysis project, since projects keep the order in which they were added.
    auto* analysis = DynamicDowncast<CAnalysisProject>(second.GetProject(3));
    ASSERT_NE(analysis, nullptr);
    // The link read back is a pointer into the second container, resolved from the stored ID.
    EXPECT_EQ(analysis->GetDaqProject(), second.GetDaqProject(0));
    EXPECT_EQ(analysis->GetRPMOptions().GetRpmMin(), 1500.0f);
    EXPECT_NE(second.GetSensorProject()->FindSensor("M1"), nullptr);
    EXPECT_EQ(second.GetSensorProject()->GetGroup(0)->GetMemberCount(), 2);
    EXPECT_EQ(second.GetPID(), first->GetPID());
    EXPECT_EQ(second.GetNextProjectID(), first->GetNextProjectID());

    // Storing the loaded container again must give the same bytes. This catches any field the
    // reader drops or fills with a default.
    EXPECT_EQ(Store(second), bytes);
    // CScriptedPrompts counts the messages shown while it is alive, and a clean round trip shows
    // none.
    EXPECT_EQ(prompts.Count(), 0u);
}

TEST(ProjectFile, OlderVersionsLoadWithTheDefaultsOfWhatTheyLack)
{
    struct Case
    {
        int version;
        int channelCount;
        int unitGroups;
        std::string firstUnit;
        int plans;
        bool property;
    };
    // The columns are: version, expected channel count, unit groups, first unit name, plans, and
    // whether property 77 was carried. For example, version 4 gives 32 channels from the DAQ
    // project, one empty default group and no plans or property.
    const Case cases[] = {
        {4, 32, 1, "", 0, false},   {5, 24, 1, "", 0, false},   {6, 24, 1, "", 0, true},
        {7, 24, 1, "SN1", 1, true}, {8, 24, 2, "SN1", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        CScriptedPrompts prompts;
        HandMadeFile layout;
        layout.version = c.version;
        CTALVOProject project;
        ASSERT_NO_THROW(Load(project, BuildFile(layout)));
        // Every file has the model and DAQ projects, since withDaq keeps its default.
        EXPECT_EQ(project.GetProjectCount(), 2);
        EXPECT_EQ(project.GetNextProjectID(), 5);
        EXPECT_EQ(project.GetTargetSubsystem(), "Target-F");
        EXPECT_EQ(project.IsInputSubsystem("Engine-F"), 1);
        EXPECT_EQ(project.IsInputSubsystem("engine-F"), 0);
        EXPECT_EQ(project.GetDAQConfig()->GetRpmChannel(), 3);
        EXPECT_EQ(project.GetSystemChannelCount(), c.channelCount);
        EXPECT_EQ(project.GetBlixChDB()->GetItemList()->GetSize(), c.version >= 5 ? 1 : 0);
        // Even files without unit groups load with one group, so index 0 on the next line always
        // exists.
        ASSERT_EQ(project.GetBlixLists().GetSize(), c.unitGroups);
        EXPECT_EQ(project.GetBlixLists()[0]->GetUnitName(0, 0), c.firstUnit);
        ASSERT_EQ(project.GetSensorMapList()->GetPlanCount(), c.plans);
        if (c.plans) {
            // The plan's unit links are renewed from the unit groups just read.
            EXPECT_EQ(project.GetSensorMapList()->GetPlan(0)->GetUnitCount(), 1);
            EXPECT_EQ(project.GetSensorAssignment()->GetItem(0, 0), "S1");
        } else {
            EXPECT_EQ(project.GetSensorAssignment()->GetRowCount(), 0);
        }
        EXPECT_EQ(project.GetFileProperties().GetString(77), c.property ? "kept" : "");
        // The PID survives every version, because it comes before the version byte.
        EXPECT_EQ(project.GetPID().ToPIDText(), "PID:0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
        EXPECT_EQ(prompts.Count(), 0u);
    }
}

// A version 4 file without a DAQ project has no source for a channel count, so the count stays at
// 16.
TEST(ProjectFile, Version4WithoutDaqProjectKeepsSixteenChannels)
{
    HandMadeFile layout;
    layout.version = 4;
    layout.withDaq = false;
    CTALVOProject project;
    Load(project, BuildFile(layout));
    EXPECT_EQ(project.GetSystemChannelCount(), 16);
}

TEST(ProjectFile, VersionsTooOldOrTooNewAreRefusedWithAMessage)
{
    // Each pair holds a version and the string ID of the message that must be shown: one ID for
    // versions below 4 and another for versions above 8.
    const std::pair<int, uint32_t> cases[] = {{3, 6113u}, {0, 6113u}, {9, 6450u}, {255, 6450u}};
    for (const auto& [version, message] : cases) {
        SCOPED_TRACE(version);
        CScriptedPrompts prompts;
        HandMadeFile layout;
        layout.version = version;
        CTALVOProject project;
        CStatusBarFeedback boxes; // the document's, in the program
        // With a feedback set, the refusal message goes out once and is recorded by the scripted
        // prompts, as checked below.
        project.SetFeedback(&boxes);
        try {
            Load(project, BuildFile(layout));
            // Getting here means the load returned without throwing for a version it must refuse.
            ADD_FAILURE() << "version " << version << " was read";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::badSchema);
        }
        ASSERT_EQ(prompts.Count(), 1u);
        EXPECT_EQ(prompts.Last().stringId, message);
        // A refused file leaves no projects behind, even though the header came before the version
        // byte.
        EXPECT_EQ(project.GetProjectCount(), 0);
    }
}

TEST(ProjectFile, ADamagedCounterNeverHandsOutAStoredId)
{
    // The hand-made file holds projects with IDs 0 and 3.
    const std::pair<int32_t, int32_t> cases[] = {{5, 5}, {4, 4}, {3, 4}, {1, 4}, {-7, 4}};
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored);
        HandMadeFile layout;
        layout.nextID = stored;
        CTALVOProject project;
        Load(project, BuildFile(layout));
        EXPECT_EQ(project.GetNextProjectID(), expected);
        // The next project takes exactly the loaded counter as its ID, which shows the counter is
        // what hands out IDs.
        EXPECT_EQ(project.AddDaqProject()->GetID(), expected);
    }
}

TEST(ProjectFile, APidThatIsNoGuidLoadsAsTheNilGuid)
{
    Bytes bytes = BuildFile({});
    const std::string good = "PID:0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0";
    // The PID is found as raw characters in the bytes, so it is stored as plain text.
    auto at = std::search(bytes.begin(), bytes.end(), good.begin(), good.end());
    ASSERT_NE(at, bytes.end());
    *(at + 6) = 'x';
    CTALVOProject project;
    Load(project, bytes);
    EXPECT_TRUE(project.GetPID().IsNil());
}

TEST(ProjectFile, AFileCutAnywhereFailsWithAnErrorNeverACrash)
{
    CScriptedPrompts prompts;
    auto rich = MakeRichContainer();
    const Bytes bytes = Store(*rich);
    std::vector<size_t> cuts;
    // Every length from 0 up to 4095 is tried. The full length is never among them, so each cut is
    // short of the file.
    for (size_t n = 0; n < std::min<size_t>(bytes.size(), 4096); ++n)
        cuts.push_back(n);
    // The fixed seed gives the same 300 cuts on every run. Each cut lies in [4096, size - 1], so a
    // long file is also cut at points beyond the first 4096 bytes.
    std::mt19937 random(12345);
    if (bytes.size() > 4096)
        for (int i = 0; i < 300; ++i)
            cuts.push_back(4096 + random() % (bytes.size() - 4096));
    for (size_t n : cuts) {
        CTALVOProject project;
        CArchive ar(bytes.data(), n);
        EXPECT_THROW(project.Serialize(ar), CArchiveException) << "cut at " << n << " of " << bytes.size();
        // Nothing half-read stays behind, and the plans never point at unit groups gone with it.
        EXPECT_EQ(project.GetProjectCount(), 0);
        EXPECT_TRUE(project.GetTargetSubsystem().empty());
        EXPECT_EQ(project.GetSensorMapList()->GetPlanCount(), 0);
        // The map list's unit-group pointers must equal those of the container's own lists, so a
        // failed read leaves no pointer to groups it freed.
        EXPECT_EQ(project.GetSensorMapList()->GetUnitGroups(), project.GetBlixLists().Pointers());
    }
}

TEST(ProjectFile, AnOlderFileReadIntoAUsedContainerKeepsNothingOfThePreviousFile)
{
    CScriptedPrompts prompts;
    CTALVOProject project;
    // First the container is filled from a version 8 file holding every kind of data, with plans,
    // properties and four projects.
    Load(project, Store(*MakeRichContainer()));
    ASSERT_EQ(project.GetSensorMapList()->GetPlanCount(), 1);
    ASSERT_EQ(project.GetProjectCount(), 4);

    HandMadeFile layout;
    layout.version = 4;
    layout.withDaq = false;
    Load(project, BuildFile(layout));
    EXPECT_EQ(project.GetProjectCount(), 1);
    // A version 4 file without a DAQ project names no channel count, so the count returns to the
    // default rather than keeping the previous file's.
    EXPECT_EQ(project.GetSystemChannelCount(), CTALVOProject::kDefaultChannelCount);
    EXPECT_EQ(project.GetBlixChDB()->GetItemList()->GetSize(), 0);
    // Only the single default unit group remains, not the groups of the previous file.
    EXPECT_EQ(project.GetBlixLists().GetSize(), 1);
    EXPECT_EQ(project.GetSensorMapList()->GetPlanCount(), 0);
    EXPECT_EQ(project.GetSensorAssignment()->GetRowCount(), 0);
    EXPECT_EQ(project.GetFileProperties().GetString(77), "");
    EXPECT_EQ(prompts.Count(), 0u);
}

TEST(ProjectFile, ProgressWhileStoringAndLoading)
{
    auto rich = MakeRichContainer();
    CRecordingFeedback storing;
    rich->SetFeedback(&storing);
    // The archive may carry a feedback of its own (its writer's): the projects' elements step the
    // project's range instead, and the archive has its own back after them.
    CRecordingFeedback writer;
    Bytes bytes;
    {
        CArchive ar(&bytes, CArchive::store);
        // This is the writer's own feedback. After storing, the archive must hand it back, as the
        // check right after Serialize shows.
        ar.SetFeedback(&writer);
        rich->Serialize(ar);
        EXPECT_EQ(ar.GetFeedback(), &writer);
    }
    // A store with no writer feedback gives the same bytes, so the feedback never changes the
    // file.
    EXPECT_EQ(Store(*rich), bytes);
    // The total is one step per project plus one per child element. The store is run twice, which
    // is why there are two begins and the texts come twice.
    int steps = rich->GetProjectCount();
    for (int i = 0; i < rich->GetProjectCount(); ++i)
        steps += rich->GetProject(i)->GetAllChildCount();
    ASSERT_EQ(storing.begins.size(), 2u);
    EXPECT_EQ(storing.begins[0].total, steps);
    const std::vector<std::string> texts = {"Storing [Model]...", "Storing [DAQ1]...", "Storing [DAQ2]...",
                                            "Storing [Analysis3]..."};
    std::vector<std::string> twice = texts;
    twice.insert(twice.end(), texts.begin(), texts.end());
    EXPECT_EQ(storing.texts, twice);
    // Each store: the begin, then one step per element.
    EXPECT_EQ(storing.fractions.size(), 2u * static_cast<size_t>(steps + 1)) << "one step per element";
    EXPECT_DOUBLE_EQ(storing.fractions.back(), 1.0);

    CRecordingFeedback loading;
    CTALVOProject loaded;
    loaded.SetFeedback(&loading);
    Load(loaded, bytes);
    // Loading uses one range of 4, one step per project, so the fractions go up by a quarter as
    // each project is read.
    ASSERT_EQ(loading.begins.size(), 1u);
    EXPECT_EQ(loading.begins[0].text, "Loading...");
    EXPECT_EQ(loading.begins[0].total, 4);
    EXPECT_EQ(loading.fractions, (std::vector<double>{0.0, 0.25, 0.5, 0.75, 1.0}));

    // On the status bar the store shows, and is hidden when it is done.
    CRecordingMessageTarget target;
    // While this scope is alive, messages to the main window go to the recording target, so the
    // show and hide messages can be counted.
    CMainWindowTargetScope scope(&target);
    CStatusBarFeedback statusBar;
    rich->SetFeedback(&statusBar);
    Store(*rich);
    const std::vector<uint32_t> numbers = target.MessageNumbers();
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers.front(), WM_ZU_PROGRESS_SHOW);
    EXPECT_EQ(numbers.back(), WM_ZU_PROGRESS_HIDE);
}

TEST(ProjectFile, ReadingAFileMovesTheReadersFeedbackAndTheDocumentTakesTheReports)
{
    const std::filesystem::path file = AppTestTempDir() / "read-progress" / "bytes.orv";
    std::filesystem::create_directories(file.parent_path());
    {
        CTALVODoc doc;
        ASSERT_NE(doc.GetTALVOProject().AddDaqProject(), nullptr);
        ASSERT_NE(doc.GetTALVOProject().AddAnalysisProject(nullptr, nullptr), nullptr);
        std::string error;
        ASSERT_TRUE(doc.OnSaveDocument(file.string(), &error)) << error;
    }
    // The saved file is read whole. Its size is the total that each reader's feedback range must
    // name.
    std::vector<uint8_t> image(std::filesystem::file_size(file));
    std::ifstream(file, std::ios::binary).read(reinterpret_cast<char*>(image.data()), std::streamsize(image.size()));
    // The same file with its analysis project written by a program too old to read: the schema
    // word comes before the class name's length.
    std::vector<uint8_t> old = image;
    const std::string name = "CAnalysisProject";
    const auto at = std::search(old.begin(), old.end(), name.begin(), name.end());
    ASSERT_NE(at, old.end());
    // The four bytes before the name must lie inside the buffer before two of them are written.
    ASSERT_GE(at - old.begin(), 4);
    *(at - 4) = 7;
    *(at - 3) = 0;
    const std::filesystem::path oldFile = file.parent_path() / "old.orv";
    std::ofstream(oldFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(old.data()), std::streamsize(old.size()));

    struct Case
    {
        std::filesystem::path path;
        bool read;
        std::vector<uint32_t> reportIds; // what the document's feedback is told
    } cases[] = {{file, true, {}}, {oldFile, false, {IDS_ANALYSIS_TOO_OLD}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.filename().string());
        CRecordingFeedback bytes;
        CRecordingFeedback reports;
        CTALVODoc doc;
        doc.SetFeedback(&reports);
        std::string error;
        EXPECT_EQ(doc.ReadDocumentFile(c.path.string(), &error, &bytes), c.read) << error;
        doc.SetFeedback(nullptr);
        // The reader's feedback goes from none of the file's bytes towards all of them, and takes
        // nothing else.
        ASSERT_EQ(bytes.begins.size(), 1u);
        EXPECT_EQ(bytes.begins[0].text, "Reading [" + c.path.filename().string() + "]...");
        // Both files have the image's size, since the patch changes bytes but not the length.
        EXPECT_EQ(bytes.begins[0].total, static_cast<int64_t>(image.size()));
        // The fractions never go back. Only a complete read reaches 1.0, which is why the failed
        // read is not checked for it.
        EXPECT_TRUE(std::is_sorted(bytes.fractions.begin(), bytes.fractions.end()));
        if (c.read) {
            EXPECT_DOUBLE_EQ(bytes.fractions.back(), 1.0);
        }
        EXPECT_TRUE(bytes.reports.empty());
        // The document's feedback shows the projects loaded and takes what they report.
        ASSERT_FALSE(reports.begins.empty());
        EXPECT_EQ(reports.begins[0].text, "Loading...");
        std::vector<uint32_t> ids;
        for (const CFeedback::SReport& r : reports.reports)
            ids.push_back(r.stringId);
        EXPECT_EQ(ids, c.reportIds);
    }
}

// A save into another folder copies the measurement files under the document's feedback: a range
// of the bytes to copy, the file named while it is copied, the bytes moving on block by block to
// the whole before the project file is stored. The copy holds the original's bytes, which stays.
TEST(ProjectFile, ASaveIntoAnotherFolderShowsTheMeasurementFilesCopiedOnTheFeedback)
{
    namespace fs = std::filesystem;
    // The test needs the sample project from the build tree and is skipped when it is missing.
    const fs::path built = fs::path(ORVEX_BINARY_DIR) / "samples";
    if (!fs::exists(built / "sample.orv"))
        GTEST_SKIP() << "no sample project was built";
    const fs::path root = AppTestTempDir() / "copy-progress";
    fs::remove_all(root);
    fs::create_directories(root / "from");
    fs::create_directories(root / "to");
    fs::copy(built / "sample.orv", root / "from");
    fs::copy(built / "DAQ", root / "from" / "DAQ", fs::copy_options::recursive);
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(root / "from" / "DAQ"))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    // A long file: the copy takes it in several blocks.
    std::ofstream(files[0], std::ios::binary | std::ios::app) << std::string((size_t(3) << 20) + 123, 'x');
    const auto size = static_cast<int64_t>(fs::file_size(files[0]));

    CTALVODoc doc;
    std::string error;
    ASSERT_TRUE(doc.OnOpenDocument((root / "from" / "sample.orv").string(), &error)) << error;
    CRecordingFeedback progress;
    doc.SetFeedback(&progress);
    // Saving into the "to" folder makes the document copy the DAQ folder's measurement files there
    // before it stores the project.
    ASSERT_TRUE(doc.OnSaveDocument((root / "to" / "copy.orv").string(), &error)) << error;
    doc.SetFeedback(nullptr);
    doc.OnCloseDocument();

    const fs::path copied = root / "to" / "DAQ" / files[0].filename();
    ASSERT_TRUE(fs::exists(copied));
    const auto bytes = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    EXPECT_EQ(bytes(copied), bytes(files[0]));
    ASSERT_GE(progress.begins.size(), 2u);
    // The first range is the copied file's size in bytes, the whole file after the append.
    EXPECT_EQ(progress.begins[0].total, size);
    EXPECT_EQ(progress.begins[1].text.rfind("Storing [", 0), 0u) << "the store follows";
    ASSERT_FALSE(progress.texts.empty());
    EXPECT_EQ(progress.texts[0], "Copying [" + files[0].filename().string() + "]...");
    // The fractions of the copy: from its begin up to the store's begin.
    std::vector<double> copying;
    // Fractions are collected until the first drop, which marks the store's range starting again
    // from zero. For example, 0, 0.3, 0.7, 1.0, 0, … keeps the first four values.
    for (double f : progress.fractions) {
        if (!copying.empty() && f < copying.back())
            break;
        copying.push_back(f);
    }
    // At least three fractions strictly between 0 and 1 show that the copy moved in several
    // blocks.
    EXPECT_GE(std::count_if(copying.begin(), copying.end(), [](double f) { return f > 0.0 && f < 1.0; }), 3);
    EXPECT_DOUBLE_EQ(copying.back(), 1.0);
}

TEST(ProjectList, ProjectsGetNamesAndIdsFromTheCounter)
{
    CScriptedPrompts prompts;
    CTALVOProject project;
    // A model creation that fails consumes no ID.
    EXPECT_EQ(project.CreateModelProjectFromFile(1, (AppTestTempDir() / "missing.dmd").string(), StatusBarBoxes()),
              nullptr);
    EXPECT_EQ(project.GetProjectCount(), 0);
    EXPECT_EQ(project.GetNextProjectID(), 0);
    EXPECT_GE(prompts.Count(), 1u);

    CDaqProject* a = project.AddDaqProject();
    CDaqProject* b = project.AddDaqProject();
    // The names are "DAQ" followed by the ID from the counter.
    EXPECT_EQ(a->GetName(), "DAQ0");
    EXPECT_EQ(b->GetName(), "DAQ1");
    EXPECT_EQ(a->GetID(), 0);
    EXPECT_EQ(b->GetID(), 1);
    EXPECT_EQ(a->GetOwner(), &project);
    // A new DAQ project takes the container's channel count.
    EXPECT_EQ(a->GetMaxChannel(), project.GetSystemChannelCount());

    auto imported = std::make_unique<CAnalysisProject>("Imported");
    imported->SetID(77);
    imported->SetDaqProjectID(55);
    CAnalysisProject* added = project.AddImportedAnalysisProject(std::move(imported));
    // An imported project's own ID of 77 is replaced by the counter's next value, 2, and the
    // counter moves on to 3.
    EXPECT_EQ(added->GetID(), 2);
    EXPECT_EQ(added->GetDaqProjectID(), 55); // may name no DAQ project of this file
    EXPECT_EQ(added->GetDaqProject(), nullptr);
    EXPECT_EQ(project.GetNextProjectID(), 3);

    EXPECT_EQ(project.FindProjectByID(1), b);
    EXPECT_EQ(project.FindProjectByID(-1), nullptr);
    EXPECT_EQ(project.GetDaqProject(1), b);
    // This gives null: the list has two DAQ projects, and its entry 2 is the analysis project.
    EXPECT_EQ(project.GetDaqProject(2), nullptr);
    CMElementList daqs, analyses;
    EXPECT_EQ(project.GetDaqProjects(daqs), 2);
    EXPECT_EQ(project.GetAnalysisProjects(analyses), 1);
    EXPECT_EQ(project.GetModelProject(), nullptr); // entry 0 is a DAQ project
}

TEST(ProjectList, RemovingProjects)
{
    CTALVOProject project;
    project.AddDaqProject();
    CDaqProject* second = project.AddDaqProject();
    project.AddDaqProject();
    // Indexes below zero, equal to the count or beyond it return -1 and remove nothing.
    for (int bad : {-1, 3, 1000})
        EXPECT_EQ(project.RemoveProjectAt(bad), -1) << bad;
    EXPECT_EQ(project.GetProjectCount(), 3);
    CDaqProject stranger("x");
    EXPECT_EQ(project.RemoveProject(&stranger), -1);
    EXPECT_EQ(project.RemoveProject(nullptr), -1);
    // RemoveProject answers with the index the project held, here 1.
    EXPECT_EQ(project.RemoveProject(second), 1);
    EXPECT_EQ(project.GetProjectCount(), 2);
    EXPECT_EQ(project.RemoveProjectAt(0), 0);
    // Names are not renumbered after a removal: the project left first is still "DAQ2".
    EXPECT_EQ(project.GetProject(0)->GetName(), "DAQ2");
    EXPECT_EQ(project.SetMaxChannel(40), 1);
    EXPECT_EQ(project.GetDaqProject(0)->GetMaxChannel(), 40);
}

TEST(ProjectList, AnAnalysisProjectStoresItsBandSetFromItsDaqProject)
{
    CTALVOProject project;
    CDaqProject* daq = project.AddDaqProject();
    CAnalysisProject* analysis = project.AddAnalysisProject(nullptr, nullptr);
    // A new analysis project starts with type 0, setting 50, no DAQ ID and no band set.
    EXPECT_EQ(analysis->GetProjectType(), 0);
    EXPECT_EQ(analysis->GetOTSetting(), 50.0f);
    EXPECT_EQ(analysis->GetDaqProjectID(), -1);
    EXPECT_EQ(analysis->GetOctaveManager(), nullptr);
    analysis->SetDaqProjectID(daq->GetID());
    // Linking a DAQ project by ID gives the analysis project a band set equal in value to that DAQ
    // project's band set.
    ASSERT_NE(analysis->GetOctaveManager(), nullptr);
    EXPECT_TRUE(static_cast<const COctaveManager&>(*analysis->GetOctaveManager()) ==
                static_cast<const COctaveManager&>(*daq->GetOctaveManager()));
}

// The exchange record holds exactly the project's fields and ends with its band set: what the
// project keeps for itself in memory (the narrowed RPM range) takes no byte of the file.
TEST(AnalysisExchange, AnExportedProjectReadsBackEqualAndItsRecordEndsWithTheBandSet)
{
    CTALVOProject source;
    source.AddDaqProject();
    CAnalysisProject* analysis = source.AddAnalysisProject(nullptr, nullptr);
    analysis->SetDaqProjectID(0);
    analysis->SetProjectType(1);
    analysis->SetOTSetting(12.5f);
    analysis->GetOrderList().Add(2.5);
    analysis->GetOrderList().Add(4.0);
    analysis->GetRPMOptions().SetRange(1200.0f, 3600.0f, 100.0f);
    // Each option is set to a value other than its default, so an export that drops a field shows
    // up as a difference after import.
    analysis->GetCalcIEOptions().SetRpmMargin(200.0f);
    analysis->GetFreqIndexArray() = {3, 4, 5};
    ASSERT_NE(analysis->GetOctaveManager(), nullptr);
    const std::string path = (AppTestTempDir() / "equal.oap").string();
    ExportAnalysisProject(*analysis, path);

    Bytes file;
    {
        std::ifstream in(path, std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), {});
    }
    Bytes bands;
    {
        CArchive ar(&bands, CArchive::store);
        // The band set is stored alone here. The exported file's last bytes must equal exactly
        // these.
        analysis->GetOctaveManager()->Serialize(ar);
    }
    ASSERT_GT(file.size(), bands.size());
    EXPECT_TRUE(std::equal(bands.begin(), bands.end(), file.end() - static_cast<std::ptrdiff_t>(bands.size())))
        << "the record ends with the band set";
    // The class record (new-class tag, schema word, name length, name) names schema 8.
    const std::string name = "CAnalysisProject";
    const auto at = std::search(file.begin(), file.end(), name.begin(), name.end());
    ASSERT_NE(at, file.end());
    // The six bytes before the name hold the class record's tag, schema word and name length, and
    // they must lie inside the file.
    ASSERT_GE(at - file.begin(), 6);
    EXPECT_EQ(*(at - 4), 8);
    EXPECT_EQ(*(at - 3), 0);

    CTALVOProject target;
    // The target has a DAQ project with ID 0, so the imported link names a project that exists
    // there.
    target.AddDaqProject();
    CAnalysisProject* back = ImportAnalysisProject(target, path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetProjectType(), 1);
    EXPECT_EQ(back->GetOTSetting(), 12.5f);
    EXPECT_EQ(back->GetDaqProjectID(), 0);
    EXPECT_TRUE(back->GetOrderList() == analysis->GetOrderList());
    EXPECT_TRUE(back->GetRPMOptions() == analysis->GetRPMOptions());
    EXPECT_TRUE(back->GetCalcIEOptions() == analysis->GetCalcIEOptions());
    EXPECT_EQ(back->GetFreqIndexArray(), (std::vector<int32_t>{3, 4, 5}));
    ASSERT_NE(back->GetOctaveManager(), nullptr);
    EXPECT_TRUE(static_cast<const COctaveManager&>(*back->GetOctaveManager()) ==
                static_cast<const COctaveManager&>(*analysis->GetOctaveManager()));
}

TEST(AnalysisExchange, ExportedProjectImportsWithANewIdAndAFailedExportKeepsThePreviousFile)
{
    CTALVOProject source;
    source.AddDaqProject();
    CAnalysisProject* analysis = source.AddAnalysisProject(nullptr, nullptr);
    analysis->SetDaqProjectID(0);
    analysis->SetOTSetting(12.5f);
    analysis->GetOrderList().Add(2.5);
    const std::string path = (AppTestTempDir() / "exchange.oap").string();
    ExportAnalysisProject(*analysis, path);

    CTALVOProject target;
    // Two DAQ projects use IDs 0 and 1, so the import gets ID 2 whatever ID was exported.
    target.AddDaqProject();
    target.AddDaqProject();
    CAnalysisProject* imported = ImportAnalysisProject(target, path);
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->GetID(), 2);
    EXPECT_EQ(imported->GetOwner(), &target);
    EXPECT_EQ(imported->GetOTSetting(), 12.5f);
    EXPECT_EQ(imported->GetDaqProjectID(), 0);
    // Find returns the position of the order, and 2.5 is the first entry.
    EXPECT_EQ(imported->GetOrderList().Find(2.5), 0);

    // An export that fails half-way (here: a project whose tree cannot be stored) leaves the file.
    Bytes before;
    {
        std::ifstream in(path, std::ios::binary);
        before.assign(std::istreambuf_iterator<char>(in), {});
    }
    // This element stores its base part and then throws. The export therefore fails after some
    // bytes are written, and the test checks that the file on disk is unchanged.
    class Unstorable : public CMElement
    {
    public:
        Unstorable() : CMElement("bad", nullptr, 1) {}
        void Serialize(CArchive& ar) override
        {
            CMElement::Serialize(ar);
            CArchive::Throw(CArchiveException::genericException, "cannot store");
        }
    };
    analysis->AddChild(std::make_unique<Unstorable>());
    EXPECT_ANY_THROW(ExportAnalysisProject(*analysis, path));
    std::ifstream in(path, std::ios::binary);
    const Bytes after(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(after, before);

    // A file holding another class is refused and adds nothing.
    const std::string other = (AppTestTempDir() / "other.oap").string();
    {
        CDaqProject daq("x");
        CArchive ar(other, CArchive::store);
        ar.WriteObject(&daq);
        ar.Close();
    }
    EXPECT_THROW(ImportAnalysisProject(target, other), CArchiveException);
    // The refused import leaves the target with its two DAQ projects and the earlier import.
    EXPECT_EQ(target.GetProjectCount(), 3);
}

namespace {
// A project window that records its trees and answers with a chosen active tree.
class CFakeProjectTree : public IProjectTreeWindow
{
public:
    void AddTree(CMElement* project, const std::string&) override { trees.push_back(project); }
    void InsertTree(int index, CMElement* project, const std::string&) override
    {
        // The index is clamped into [0, count], so an index out of range puts the tree at an end.
        // For example, index 9 with two trees appends.
        trees.insert(trees.begin() + std::clamp(index, 0, GetTreeCount()), project);
    }
    CMElement* GetTreeProject(int index) const override
    {
        return index >= 0 && index < GetTreeCount() ? trees[static_cast<size_t>(index)] : nullptr;
    }
    void RemoveTree(int index) override
    {
        if (index >= 0 && index < GetTreeCount())
            trees.erase(trees.begin() + index);
    }
    void RemoveAllTrees() override { trees.clear(); }
    void RefreshItems() override {}
    void SetTreeLabel(int, const std::string&) override {}
    int GetTreeCount() const override { return static_cast<int>(trees.size()); }
    int GetActiveIndex() const override { return active; }
    int GetSelection(CMElementList&) const override { return 0; }
    bool AddElement(int, CMElement*) override { return true; }
    bool RemoveElement(int, CMElement*) override { return true; }
    bool RenameElement(int, CMElement*) override { return true; }

    std::vector<CMElement*> trees;
    // The active index is -1 until a test sets it, which gives no active tree.
    int active = -1;
};

// The document as the application's main document, with the fake project window.
struct MainDocumentScope
{
    // The tree member is built before this body runs, so the application is pointed at a live
    // window. The destructor clears both pointers in reverse order before the document and the
    // window go.
    explicit MainDocumentScope(CTALVODoc& doc)
    {
        GetTALVOApp().SetMainDocument(&doc);
        GetTALVOApp().SetProjectTreeWindow(&tree);
    }
    ~MainDocumentScope()
    {
        GetTALVOApp().SetProjectTreeWindow(nullptr);
        GetTALVOApp().SetMainDocument(nullptr);
    }
    CFakeProjectTree tree;
};
} // namespace

TEST(AnalysisExchange, DocumentWritesTheSelectedProjectAndShowsTheImportedOne)
{
    CScriptedPrompts prompts;
    CTALVODoc doc;
    MainDocumentScope scope(doc);
    CTALVOProject& container = doc.GetTALVOProject();
    container.AddDaqProject();
    container.AddAnalysisProject(nullptr, nullptr)->SetOTSetting(7.5f);
    const std::string path = (AppTestTempDir() / "command.oap").string();

    // Only an analysis project is exported.
    for (int selected : {-1, 0, 5}) {
        scope.tree.active = selected;
        EXPECT_EQ(doc.ExportAnalysisProjectFile(path), 0) << selected;
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    scope.tree.active = 1;
    EXPECT_EQ(doc.ExportAnalysisProjectFile(path), 1);
    // Exporting leaves the document unmodified. Importing adds a project, so it marks the document
    // modified.
    EXPECT_FALSE(doc.IsModified());

    CAnalysisProject* imported = doc.ImportAnalysisProjectFile(path);
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->GetID(), 2);
    EXPECT_EQ(imported->GetOTSetting(), 7.5f);
    EXPECT_EQ(container.GetProject(2), imported);
    // The imported project is handed to the project window as exactly one new tree.
    EXPECT_EQ(scope.tree.trees, std::vector<CMElement*>{imported});
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(prompts.Count(), 0u);
}

TEST(ProjectList, RecalcInputPowersReportsEachFailure)
{
    CScriptedPrompts prompts;
    CTALVOProject project;
    // With no analysis project there is nothing to recalculate, and the call succeeds without a
    // message.
    EXPECT_EQ(project.RecalcInputPowers(0), 1); // no analysis project: nothing to do
    project.AddDaqProject();
    EXPECT_EQ(project.RecalcInputPowers(0), 1);
    EXPECT_EQ(prompts.Count(), 0u);

    // Two projects with input energies of the roof; a third never calculated has nothing to redo.
    for (int i = 0; i < 2; ++i) {
        CAnalysisProject* analysis = project.AddAnalysisProject(nullptr, nullptr);
        ASSERT_NE(analysis, nullptr);
        // Each of the first two analysis projects gets an input-energy folder with one function on
        // the subsystem "Roof".
        auto* folder = analysis->AddChild(std::make_unique<CInputEnergyFolder>(analysis));
        const double freqs[1] = {100.0};
        const double rpms[1] = {1000.0};
        CMElementList energies;
        energies.Add(CZuRpmFunc::NewRpmFunc("IE Roof", 5, nullptr, "Roof", freqs, 1, rpms, 1).release());
        folder->AddItems(energies);
    }
    // This third analysis project has no input energies, so it produces no failure message.
    project.AddAnalysisProject(nullptr, nullptr);
    for (int revise : {0, 1}) {
        SCOPED_TRACE(revise);
        prompts.Clear();
        // Without a hybrid model each project with input energies fails and says why.
        EXPECT_EQ(project.RecalcInputPowers(revise, nullptr, StatusBarBoxes()), 0);
        std::vector<uint32_t> shown;
        for (const PromptRecord& r : prompts.Records())
            shown.push_back(r.stringId);
        // Both revise modes report two failures with the same string ID, one for each project that
        // has energies.
        EXPECT_EQ(shown, std::vector<uint32_t>({7122u, 7122u}));
        // Project IDs run from DAQ0 through Analysis1 to Analysis3, so the last failure is the
        // second analysis project, "Analysis2".
        EXPECT_NE(prompts.Last().text.find("Analysis2"), std::string::npos) << prompts.Last().text;
        EXPECT_NE(prompts.Last().text.find("no hybrid SEA model"), std::string::npos) << prompts.Last().text;
    }
}
