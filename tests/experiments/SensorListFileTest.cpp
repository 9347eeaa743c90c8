// The sensor list file: written and read back equal, files without the title block, channel
// counts that changed, malformed cells, and files cut short that leave the catalogue alone.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "MeasuredDataTestSupport.h"
#include "experiments/SensorListFile.h"
#include "experiments/SensorProject.h"
#include "support/FakeProjectLookups.h"
#include "platform/win/PromptService.h"
#include "platform/win/StatusBarFeedback.h"

namespace {

std::string Path(const std::string& name)
{
    // Every file of these tests goes to the shared experiments temp directory.
    return (ExperimentsTestTempDir() / name).string();
}

std::string ReadText(const std::string& path)
{
    // Binary mode keeps the bytes as written, so the line ends compared below are the writer's
    // own.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The system channel count of the container the sensor projects belong to.
struct ChannelCount : CFakeProjectLookups
{
    // Sets the system channel count the sensor project reads from its lookups; calling the object
    // on a project attaches it and returns the project, so it can wrap an argument inline as in
    // fewer(eight).
    explicit ChannelCount(int n) { channels = n; }
    CSensorProject& operator()(CSensorProject& project)
    {
        project.SetProjectLookups(this);
        return project;
    }
};

// Four sensors, two bundles and two groups; a member's first four fields are sensor, bundle
// number, slot in the bundle and channel, so H1 sits in bundle 2, slot 1, on channel 5, and A2 on
// channel 15 of group 1.
void Fill(CSensorProject& project)
{
    struct Row
    {
        const char* id;
        int type;
        float sensitivity;
    } rows[] = {{"A1", SENSOR_DATATYPE_ACCELERATION, 10.2f},
                {"A2", SENSOR_DATATYPE_ACCELERATION, 9.87f},
                {"M1", SENSOR_DATATYPE_PRESSURE, 50.0f},
                {"H1", SENSOR_DATATYPE_FORCE, 2.25f}};
    for (const Row& r : rows) {
        tagSENSORINFO info;
        info.ID = r.id;
        info.Manufacturer = "Maker";
        info.Model = "M-1";
        info.SerialNumber = std::string("SN-") + r.id;
        info.ChannelInfo.DataType = r.type;
        info.ChannelInfo.Sensitivity = r.sensitivity;
        info.ChannelInfo.Unit = 1;
        info.ChannelInfo.Limit = 70.5f;
        ASSERT_NE(project.AddSensor(info), nullptr);
    }
    CSensorBundle* front = project.AddBundle("1-Front");
    front->AddSensor("A1");
    front->AddSensor("M1");
    // The bundle ID holds a '#', the character the grouping cells also put before the slot number.
    CSensorBundle* hash = project.AddBundle("2-Rear #B");
    hash->AddSensor("A2");
    hash->AddSensor("H1");
    CSensorGroup* g = project.InsertGroup(0);
    g->SetMember({"A1", front->GetNumber(), 0, 0, 0});
    g->SetMember({"H1", hash->GetNumber(), 1, 5, 0});
    g->SetMember({"M1", front->GetNumber(), 1, 12, 0});
    project.InsertGroup(1)->SetMember({"A2", hash->GetNumber(), 0, 15, 0});
}

struct Member
{
    std::string text;
    int bundle, slot, channel;
    bool operator==(const Member&) const = default;
};

// Reduces a group to comparable values so two groups can be checked with one equality.
std::vector<Member> Members(const CSensorGroup& g)
{
    std::vector<Member> out;
    for (int i = 0; i < g.GetMemberCount(); ++i) {
        const auto m = g.GetMember(i);
        out.push_back({m.text, m.bundle, m.slot, m.channel});
    }
    return out;
}

// Compares the two projects field by field in list order, so a reader that reorders sensors,
// bundles or groups fails here.
void ExpectSame(const CSensorProject& a, const CSensorProject& b)
{
    const auto sa = a.GetAllSensors();
    const auto sb = b.GetAllSensors();
    ASSERT_EQ(sa.size(), sb.size());
    for (size_t i = 0; i < sa.size(); ++i) {
        EXPECT_EQ(sa[i]->GetID(), sb[i]->GetID());
        EXPECT_EQ(sa[i]->GetManufacturer(), sb[i]->GetManufacturer());
        EXPECT_EQ(sa[i]->GetModel(), sb[i]->GetModel());
        EXPECT_EQ(sa[i]->GetSerialNumber(), sb[i]->GetSerialNumber());
        EXPECT_FLOAT_EQ(sa[i]->GetChannelInfo().Sensitivity, sb[i]->GetChannelInfo().Sensitivity);
        EXPECT_EQ(sa[i]->GetChannelInfo().DataType, sb[i]->GetChannelInfo().DataType);
        EXPECT_EQ(sa[i]->GetChannelInfo().Unit, sb[i]->GetChannelInfo().Unit);
        EXPECT_FLOAT_EQ(sa[i]->GetChannelInfo().Limit, sb[i]->GetChannelInfo().Limit);
    }
    ASSERT_EQ(a.GetBundleCount(), b.GetBundleCount());
    for (int i = 0; i < a.GetBundleCount(); ++i) {
        EXPECT_EQ(a.GetBundle(i)->GetID(), b.GetBundle(i)->GetID());
        EXPECT_EQ(a.GetBundle(i)->GetNumber(), b.GetBundle(i)->GetNumber());
        EXPECT_EQ(a.GetBundle(i)->GetSensors(), b.GetBundle(i)->GetSensors());
    }
    ASSERT_EQ(a.GetGroupCount(), b.GetGroupCount());
    for (int i = 0; i < a.GetGroupCount(); ++i)
        EXPECT_EQ(Members(*a.GetGroup(i)), Members(*b.GetGroup(i))) << "group " << i;
}

TEST(SensorListFile, WrittenAndReadBackEqual)
{
    ChannelCount channels(16);
    CSensorProject project;
    channels(project);
    Fill(project);
    const std::string path = Path("sensors.dat");
    ASSERT_EQ(WriteSensorListFile(project, path, "Sensors of the car"), 1);
    const std::string text = ReadText(path);
    // rfind at position 0 tests that the file begins with the title block, the "#@" title, the "#
    // " path and a bare "#", followed by the first sensor row.
    EXPECT_EQ(
        text.rfind("#@Sensors of the car\n# " + path + "\n#\n[Sensor List]\nA1\tMaker\tM-1\tSN-A1\t10.2\t7\t1\t70.5\n",
                   0),
        0u)
        << text;
    EXPECT_NE(text.find("\n\n[Sensor Bundle]\nBundle ID\tSensor 1\tSensor 2\tSensor 3\tSensor 4\tSensor 5\tSensor "
                        "6\tSensor 7\tSensor 8\n1-Front\t1\tA1\tM1\t\t\t\t\t\t\n"),
              std::string::npos)
        << text;
    // A grouping row holds the group number, then one cell per channel: channel 0 is "1-Front #1",
    // slot 1 counted from 1 of bundle 1-Front, channel 5 is "2-Rear #B #2", and the ID's own '#'
    // reads back unharmed.
    EXPECT_NE(text.find("\n1\t1-Front #1\t\t\t\t\t2-Rear #B #2\t"), std::string::npos) << text;

    CSensorProject read;
    std::string title;
    ASSERT_EQ(ReadSensorListFile(read, path, title), 1);
    EXPECT_EQ(title, "Sensors of the car");
    ExpectSame(project, read);

    // Without the title block the file reads the same; the title stays as it was.
    WriteText(Path("bare.dat"), text.substr(text.find("[Sensor List]")));
    CSensorProject bare;
    title = "kept";
    ASSERT_EQ(ReadSensorListFile(bare, Path("bare.dat"), title), 1);
    EXPECT_EQ(title, "kept");
    ExpectSame(project, bare);

    // A system of 8 channels keeps the members of channels 1 to 8 only.
    ChannelCount fewer(8);
    CSensorProject eight;
    ASSERT_EQ(ReadSensorListFile(fewer(eight), path, title), 1);
    ASSERT_EQ(eight.GetGroupCount(), 2);
    EXPECT_EQ(Members(*eight.GetGroup(0)), (std::vector<Member>{{"A1", 1, 0, 0}, {"H1", 2, 1, 5}}));
    EXPECT_EQ(eight.GetGroup(1)->GetMemberCount(), 0);
}

TEST(SensorListFile, OddRowsAndCellsAreDropped)
{
    ChannelCount channels(4);
    // Four channels; X1 has data type 99, M1 stops after two cells, the bundle row skips an empty
    // cell, and the grouping cells lack a slot, lack a bundle, or name slot 9 of a two-sensor
    // bundle.
    WriteText(Path("odd.dat"), "[Sensor List]\n"
                               "A1\tMaker\tM\tS\t10\t7\t0\t50\n"
                               "X1\tMaker\tM\tS\t10\t99\t0\t50\n"
                               "M1\tMaker\n"
                               "\n[Sensor Bundle]\nBundle ID\n"
                               "B\t4\tA1\t\tM1\n"
                               "\n[Sensor Grouping]\nGroup #\n"
                               "1\tB #1\tB\t#1\tB #9\n");
    CSensorProject project;
    std::string title;
    ASSERT_EQ(ReadSensorListFile(channels(project), Path("odd.dat"), title), 1);
    const auto sensors = project.GetAllSensors();
    ASSERT_EQ(sensors.size(), 1u) << "an unknown data type and a row without one are dropped";
    EXPECT_EQ(sensors[0]->GetID(), "A1");
    ASSERT_EQ(project.GetBundleCount(), 1);
    // The empty cell between A1 and M1 is skipped, and M1 stays in the bundle though its catalogue
    // row was dropped.
    EXPECT_EQ(project.GetBundle(0)->GetSensors(), (std::vector<std::string>{"A1", "M1"}));
    EXPECT_EQ(project.GetBundle(0)->GetNumber(), 4);
    // Only "B #1" makes a member: slot 0 of bundle number 4, which is A1, on channel 0.
    EXPECT_EQ(Members(*project.GetGroup(0)), (std::vector<Member>{{"A1", 4, 0, 0}}));
}

TEST(SensorListFile, AFileCutShortLeavesTheCatalogueAsItWas)
{
    ChannelCount channels(16);
    CSensorProject source;
    channels(source);
    Fill(source);
    const std::string path = Path("full.dat");
    ASSERT_EQ(WriteSensorListFile(source, path, "T"), 1);
    const std::string text = ReadText(path);
    // Marks where the group rows begin, for the skip in the loop below.
    const size_t groupsFrom = text.find("Group #");
    ASSERT_NE(groupsFrom, std::string::npos);

    // The target starts with one sensor and one bundle; each failed read must leave exactly these.
    CSensorProject target;
    tagSENSORINFO info;
    info.ID = "Old";
    info.ChannelInfo.DataType = SENSOR_DATATYPE_FORCE;
    target.AddSensor(info);
    target.AddBundle("Old-B");
    CScriptedPrompts prompts; // duplicate messages would show here; none are expected
    for (size_t cut = 0; cut < text.size(); ++cut) {
        // A cut at a line end after the group header leaves a shorter but whole file.
        if (cut > groupsFrom && text[cut - 1] == '\n')
            continue;
        WriteText(Path("cut.dat"), text.substr(0, cut));
        std::string title = "before";
        // Every other cut, from the empty file on, returns 0 and leaves title and catalogue
        // untouched, so nothing read before the cut reaches the catalogue.
        ASSERT_EQ(ReadSensorListFile(target, Path("cut.dat"), title), 0) << cut;
        EXPECT_EQ(title, "before");
        ASSERT_EQ(target.GetAllSensors().size(), 1u) << cut;
        ASSERT_EQ(target.GetBundleCount(), 1) << cut;
    }
    EXPECT_EQ(prompts.Count(), 0u);
    std::string unused;
    // A file that cannot be opened reads as 0, and a path into a missing folder writes as 0.
    EXPECT_EQ(ReadSensorListFile(target, Path("missing.dat"), unused), 0);
    EXPECT_EQ(WriteSensorListFile(source, Path("no/such/folder/x.dat"), "T"), 0);
}

// The sensor window's feedback: the reader's warnings show as the boxes they always were.
CFeedback* StatusBarBoxes()
{
    // One function-local static serves every call, so each test hands the reader the same feedback
    // object.
    static CStatusBarFeedback boxes;
    return &boxes;
}

} // namespace

// A file that repeats one ID a thousand times is one import with one problem report, not a
// thousand message boxes; the first sensor of the ID is kept.
TEST(SensorListFile, RepeatedIdsAreReportedOnceForTheWholeImport)
{
    std::string text = "[Sensor List]\n";
    for (int i = 0; i < 1000; ++i)
        text += "A1\tMaker\tM\tS" + std::to_string(i) + "\t10\t7\t0\t50\n";
    text += "Accelerometers\tMaker\tM\tS\t10\t7\t0\t50\n"; // a category's name is taken too
    text += "\n[Sensor Bundle]\nBundle ID\n\n[Sensor Grouping]\nGroup #\n";
    WriteText(Path("repeated.dat"), text);
    CScriptedPrompts prompts;
    CSensorProject project;
    std::string title;
    // Passing the feedback object makes the reader raise a single prompt for all refusals.
    ASSERT_EQ(ReadSensorListFile(project, Path("repeated.dat"), title, StatusBarBoxes()), 1);
    ASSERT_EQ(prompts.Count(), 1u);
    // Named as the workbook import names an ID that is taken, with the line.
    EXPECT_EQ(prompts.Last().stringId, 7137u);
    EXPECT_EQ(prompts.Last().text.find("A sensor with the ID A1 (line 3) already exists.\n"), 0u)
        << prompts.Last().text;
    EXPECT_NE(prompts.Last().text.find("\n... and 980 more"), std::string::npos) << prompts.Last().text;
    const auto sensors = project.GetAllSensors();
    ASSERT_EQ(sensors.size(), 1u);
    EXPECT_EQ(sensors[0]->GetSerialNumber(), "S0");

    CScriptedPrompts quiet; // without a window's feedback the reader shows nothing
    CSensorProject again;
    ASSERT_EQ(ReadSensorListFile(again, Path("repeated.dat"), title), 1);
    EXPECT_EQ(quiet.Count(), 0u);
}

// Sensitivities that would make every measured value meaningless are refused row by row, named with
// their line and the reason, as the workbook import refuses them; the rest of the file is still read.
TEST(SensorListFile, SensitivitiesThatAreNotPositiveNumbersAreRefusedWithTheirLine)
{
    std::string text = "[Sensor List]\n"
                       "OK\tMaker\tM\tS\t10\t7\t0\t50\n";
    struct Case
    {
        const char* value;
        const char* reason;
    } bad[] = {{"0", "the sensitivity must be greater than 0."},
               {"-3", "the sensitivity must be greater than 0."},
               {"nan", "column 5 (\"nan\") is not a number."},
               {"inf", "column 5 (\"inf\") is not a number."},
               {"-inf", "column 5 (\"-inf\") is not a number."},
               {"1e300", "the sensitivity is too large to be stored (at most 3.40282e+38)."},
               {"x", "column 5 (\"x\") is not a number."}};
    // 1e300 is read as a number but overflows the float, while nan, the infinities and "x" are
    // rejected as not numbers.
    for (const Case& c : bad)
        text += std::string("B-") + c.value + "\tMaker\tM\tS\t" + c.value + "\t7\t0\t50\n";
    text += "\n[Sensor Bundle]\nBundle ID\n\n[Sensor Grouping]\nGroup #\n";
    WriteText(Path("sensitivity.dat"), text);
    CScriptedPrompts prompts;
    CSensorProject project;
    std::string title;
    // The read still returns 1: refused rows are dropped, OK is kept, and every reason goes into
    // the one prompt under one string id.
    ASSERT_EQ(ReadSensorListFile(project, Path("sensitivity.dat"), title, StatusBarBoxes()), 1);
    const auto sensors = project.GetAllSensors();
    ASSERT_EQ(sensors.size(), 1u);
    EXPECT_EQ(sensors[0]->GetID(), "OK");
    ASSERT_EQ(prompts.Count(), 1u) << "one warning for the whole import";
    EXPECT_EQ(prompts.Last().stringId, 7138u);
    int line = 3;
    for (const Case& c : bad)
        EXPECT_NE(prompts.Last().text.find(std::string("B-") + c.value + " (line " + std::to_string(line++) +
                                           "): " + c.reason),
                  std::string::npos)
            << prompts.Last().text;
}
