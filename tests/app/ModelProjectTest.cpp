// The model project made from the sample model and a model data text file: the subsystem look-ups,
// the optional sections of the file, the model data kinds and the compatibility check.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ProjectTestEnv.h"
#include "app/AnalysisProject.h"
#include "app/DaqProject.h"
#include "app/ModelDataText.h"
#include "app/ModelProject.h"
#include "app/TALVOProject.h"
#include "models/ASEAModelData.h"
#include "models/HSEAGeneralData.h"
#include "models/HSEAModelData.h"
#include "models/HSEAOptions.h"
#include "planning/SensorAssignment.h"
#include "platform/archive/Archive.h"
#include "platform/elements/MElementList.h"
#include "platform/elements/ZuClfFunc.h"
#include "platform/elements/ZuFunc.h"
#include "platform/elements/ZuStdData.h"
#include "platform/elements/ZuStdDataList.h"
#include "platform/elements/ZuMatFunc.h"
#include "platform/elements/ZuVecFunc.h"
#include "platform/modeldb/ModelData.h"
#include "platform/win/PromptService.h"
#include "spectral/BandSetOwner.h"
#include "platform/elements/ElementTreeObserver.h"

namespace fs = std::filesystem;

namespace {

// Tests read the sample files in place; any altered copy is written under AppTestTempDir, so the
// samples themselves are never changed by a test.
const fs::path kSamples = fs::path(ORVEX_SOURCE_DIR) / "samples";

// Reads in binary mode so CR LF line ends reach the test unchanged. A file that does not open
// yields an empty string, because the stream reads nothing.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // The braces build the default end-of-stream iterator, so the whole file is copied.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Binary mode writes "\r\n" exactly as given, which the CR LF case relies on. If the path cannot
// be opened, nothing is written and no error is raised.
void WriteAll(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A folder of its own holding the sample model (with its companion file) under a stem.
fs::path SampleFolder(const std::string& name)
{
    // create_directories does nothing when the folder exists, and the copies overwrite, so a rerun
    // with the same name reuses the folder.
    const fs::path dir = AppTestTempDir() / name;
    fs::create_directories(dir);
    // Both copies take the stem "model", so the folder holds model.ntf and model.dat side by side.
    fs::copy_file(kSamples / "sample-model.ntf", dir / "model.ntf", fs::copy_options::overwrite_existing);
    fs::copy_file(kSamples / "sample-model.dat", dir / "model.dat", fs::copy_options::overwrite_existing);
    return dir;
}

// Prompts shown, as "id" or the text of those shown by text.
std::string Shown(const CScriptedPrompts& prompts)
{
    // Builds a string such as "7052;some text;" for failure messages: a non-zero stringId is
    // printed as its number, and otherwise the prompt's text is used.
    std::string out;
    for (const auto& r : prompts.Records())
        out += (r.stringId ? std::to_string(r.stringId) : r.text) + ";";
    return out;
}

} // namespace

// The header text a data element keeps (property 39); "<none>" without one.
std::string HeaderOf(CZuData* data)
{
    CZuStdDataList* list = data->GetZuStdDataList();
    const int i = list ? list->FindIndex(39) : -1;
    return i >= 0 ? list->GetAt(i)->GetText() : "<none>";
}

// A container whose model project holds the sample model (no model data file read).
CModelProject* MakeModel(CTALVOProject& container)
{
    // Creation reads the sample data file too. The loop then deletes every child after the first,
    // starting from the end so earlier indices stay valid. Tests therefore start with only the
    // first child and can count what they add.
    CModelProject* project =
        container.CreateModelProjectFromFile(0, (kSamples / "sample-model.dmd").string(), StatusBarBoxes());
    // A failed creation returns null unchanged, and each caller asserts on it.
    if (project)
        while (project->GetChildCount() > 1)
            project->DeleteChild(project->GetChildCount() - 1);
    return project;
}

// The data text of the sample's CLF data: the file without its four header lines.
std::string SampleDataBody()
{
    // The data file begins with four header lines, such as "#@…", "# …", "#" and the kind line.
    // Skipping them leaves the text that a test places under a kind line of its own.
    const std::string text = ReadAll(kSamples / "sample-model.dmd");
    size_t at = 0;
    // Each pass moves at to just past the next newline, so after four passes it points at the
    // first body line.
    for (int i = 0; i < 4; ++i)
        at = text.find('\n', at) + 1;
    return text.substr(at);
}

// One project made from the sample files answers the container's and the project's look-ups. No
// prompt is shown unless a look-up is meant to fail.
TEST(ModelProject, SampleModelAndDataFileAnswerTheLookUps)
{
    CScriptedPrompts prompts;
    CTALVOProject container;
    CModelProject* project =
        container.CreateModelProjectFromFile(0, (kSamples / "sample-model.dmd").string(), StatusBarBoxes());
    ASSERT_NE(project, nullptr) << Shown(prompts);
    // Reading a well-formed sample shows no prompt; Shown lists any that did appear.
    EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
    EXPECT_EQ(container.GetModelProject(), project);
    // The first project takes ID 0, and the container's next ID moves on to 1.
    EXPECT_EQ(project->GetID(), 0);
    EXPECT_EQ(container.GetNextProjectID(), 1);
    EXPECT_EQ(container.GetHSEAOptions().HSS_SymmetricCopy, 1); // every left subsystem has its right one

    // The model element and its 3D model.
    ASSERT_NE(project->GetASEAModelData(), nullptr);
    EXPECT_EQ(container.GetModelShell(), project->GetASEAModelData());
    ASSERT_NE(container.GetModelData(), nullptr);
    EXPECT_EQ(container.GetModelData()->GetTitle(), "Sample Hatchback");
    ASSERT_NE(container.GetOctaveManager(), nullptr);
    // The 21 frequencies match the sample's "#Bands\t0\t100\t10000\t21" line: band type 0, from
    // 100 to 10000, with 21 bands.
    EXPECT_EQ(container.GetOctaveManager()->GetFreqCount(), 21);
    ASSERT_NE(project->GetSubsystemSet(), nullptr);
    // The outputs are seeded with values the call must overwrite (9 and 0), so the checks show the
    // values it actually wrote.
    int bandType = 9;
    double start = 0, end = 0;
    project->GetModelDataParams(&bandType, &start, &end);
    EXPECT_EQ(bandType, 0);
    EXPECT_EQ(start, 100.0);
    EXPECT_EQ(end, 10000.0);

    // Subsystem tables: every subsystem of set 1, also the acoustic space the analysis leaves out.
    ASSERT_NE(container.GetModelSubsystemTable(), nullptr);
    // The count of 17 includes "Exterior", which the following checks show has a table index but
    // no couplings.
    EXPECT_EQ(container.GetModelSubsystemTable()->GetCount(), 17);
    EXPECT_GE(container.GetModelSubsystemTable()->GetIndex("Exterior"), 0);
    EXPECT_GE(container.GetSensorAssignment()->FindRow("Rear Cabin-C"), 0);

    // In each case, addSuffix asks GetSubsystemType to extend the name passed in, and after is the
    // name expected afterwards. Structures get "-F" and acoustic spaces get "-". Unknown names
    // give type -1 and keep the name unchanged.
    struct TypeCase
    {
        const char* name;
        int addSuffix;
        int type;
        const char* after;
        int structure;
        int acoustic;
    };
    const TypeCase cases[] = {
        {"Roof", 0, 2, "Roof", 1, 0},
        {"Roof", 1, 2, "Roof-F", 1, 0},
        {"Fr Side Member-L", 1, 3, "Fr Side Member-L-F", 1, 0},
        {"Front Cabin-R", 1, 6, "Front Cabin-R-", 0, 1},
        {"Exterior", 1, 5, "Exterior-", 0, 1},
        {"No Such", 1, -1, "No Such", 0, 0},
        {"roof", 1, -1, "roof", 0, 0}, // names are compared exactly
        {"", 1, -1, "", 0, 0},
    };
    // A DAQ project is added so that a project other than the model project is shown giving the
    // same acoustic answers.
    CBaseProject* daq = container.AddDaqProject();
    for (const auto& c : cases) {
        // A fresh copy on each pass, because GetSubsystemType may rewrite the string it is given.
        std::string name = c.name;
        EXPECT_EQ(container.GetSubsystemType(name, c.addSuffix), c.type) << c.name;
        EXPECT_EQ(name, c.after) << c.name;
        EXPECT_EQ(container.IsStructure(c.name), c.structure) << c.name;
        EXPECT_EQ(container.IsAcoustic(c.name), c.acoustic) << c.name;
        EXPECT_EQ(project->IsStructure(c.name), c.structure) << c.name;
        EXPECT_EQ(daq->IsAcoustic(c.name), c.acoustic) << c.name;
    }
    // An unknown name gives a null subsystem rather than a placeholder.
    EXPECT_NE(project->GetSubsystem("Roof", 0, 1), nullptr);
    EXPECT_EQ(project->GetSubsystem("No Such", 0, 1), nullptr);

    // Couplings of the analytical model; the acoustic space is in no coupling.
    EXPECT_EQ(project->IsSubsystemConnected("Roof", "Front Cabin-R"), 1);
    EXPECT_EQ(project->IsSubsystemConnected("Floor", "Front Cabin-R"), 1);
    EXPECT_EQ(project->IsSubsystemConnected("Roof", "Dash-C"), 0);
    EXPECT_EQ(project->IsSubsystemConnected("Exterior", "Roof"), 0);

    // Display names: the name itself until a display name is given.
    EXPECT_EQ(project->GetSubsystemDisplayName("Roof"), "Roof");
    // The display table is indexed like the subsystem table. Entries before Roof repeat the real
    // names, and Roof's entry is the new one, so only Roof has a different display name.
    const int roof = project->GetSubsystemTable().GetIndex("Roof");
    CZuSubsystemTable& display = project->GetDisplayNameTable();
    for (int i = 0; i <= roof; ++i)
        display.Add(i == roof ? "Roof panel" : project->GetSubsystemTable()[i]);
    // Floor's index lies past the last display entry, so its own name is returned. A name missing
    // from both tables is also returned as given.
    EXPECT_EQ(project->GetSubsystemDisplayName("Roof"), "Roof panel");
    EXPECT_EQ(project->GetSubsystemDisplayName("Floor"), "Floor"); // beyond the display table
    EXPECT_EQ(project->GetSubsystemDisplayName("Unknown"), "Unknown");

    // The model data read from the file, named with the creation counter, with its header text.
    auto* clfs = DynamicDowncast<CHSEAGeneralData>(project->FindOne(ElementType::ClfData, 1));
    ASSERT_NE(clfs, nullptr);
    EXPECT_EQ(clfs->GetKind(), CHSEAGeneralData::KIND_CLF);
    // An rfind at position 0 checks the prefix only. The number after "#" comes from the creation
    // counter, so it is not fixed.
    EXPECT_EQ(clfs->GetName().rfind("CLFs Data #", 0), 0u) << clfs->GetName();
    EXPECT_EQ(HeaderOf(clfs), "Sample Hatchback measured coupling loss factors");
    // The data covers all 17 subsystems of the model, the acoustic space included.
    EXPECT_EQ(clfs->GetAllSubsystems() ? clfs->GetAllSubsystems()->GetCount() : 0, 17);

    // Source subsystems: those the model knows.
    const CZuSubsystemTable& sources = container.GetSourceSubsystems();
    // Only names the model knows are kept. ImportModelText further down shows the sample lists a
    // fourth name that is dropped.
    EXPECT_EQ(sources.Names(), (std::vector<std::string>{"Dash-C", "Fr Side Member-R", "Fr Side Member-L"}));
    EXPECT_EQ(container.IsInputSubsystem("Dash-C"), 1);
    EXPECT_EQ(project->IsInputSubsystem("Roof"), 0);

    // CLFs of the pair in either order, also from the transmission CLFs.
    EXPECT_NE(project->FindClf("Roof-F", "Front Cabin-R-"), nullptr);
    EXPECT_EQ(project->FindClf("Front Cabin-R-", "Roof-F"), project->FindClf("Roof-F", "Front Cabin-R-"));
    EXPECT_EQ(project->FindClf("Roof-F", "Floor-F"), nullptr);
    auto* transmission = DynamicDowncast<CHSEAGeneralData>(project->FindOne(ElementType::TransmissionClfs, 1));
    ASSERT_NE(transmission, nullptr);
    EXPECT_EQ(transmission->GetName(), "Model Transmission CLFs");
    // This pair is found through the "Model Transmission CLFs" data, not through the CLF data.
    EXPECT_NE(project->FindClf("Dash-C-F", "Engine Room-C-"), nullptr);

    // Target energy ratios: by the pair, or by its mirror pair when only that one is stored.
    CZuFuncElement* ratio = project->FindEnergyRatioFunc("Dash-C", "Front Cabin-R");
    ASSERT_NE(ratio, nullptr);
    auto* values = DynamicDowncast<CZuFunc>(ratio);
    ASSERT_NE(values, nullptr);
    ASSERT_EQ(values->GetDataCount(), 21);
    EXPECT_DOUBLE_EQ(values->DataValue(0), 0.8);
    EXPECT_DOUBLE_EQ(values->DataIndex(20), container.GetOctaveManager()->GetFreq(20));
    CZuFuncElement* side = project->FindEnergyRatioFunc("Fr Side Member-R", "Front Cabin-R");
    ASSERT_NE(side, nullptr);
    // The -L pair has no function of its own; the mirror -R pair's function is returned, as the
    // very same object.
    EXPECT_EQ(project->FindEnergyRatioFunc("Fr Side Member-L", "Front Cabin-L"), side);
    EXPECT_EQ(project->FindEnergyRatioFunc("Roof", "Floor"), nullptr);
    // Names ending in "-C" have no mirror, so a pair with no stored function stays unanswered.
    EXPECT_EQ(project->FindEnergyRatioFunc("Dash-C", "Rear Cabin-C"), nullptr); // neither name has a mirror
    // Measured ratios are looked up with the target first. The mirror rule applies to them as
    // well, so the -L target gives the -R target's function.
    CZuFuncElement* measured = project->FindExpEnergyRatioFunc("Front Cabin-R", "Fr Side Member-R");
    ASSERT_NE(measured, nullptr);
    EXPECT_DOUBLE_EQ(DynamicDowncast<CZuFunc>(measured)->DataValue(0), 0.3);
    EXPECT_EQ(project->FindExpEnergyRatioFunc("Front Cabin-L", "Dash-C"),
              project->FindExpEnergyRatioFunc("Front Cabin-R", "Dash-C"));

    // SEA model data by serial number.
    CASEAModelData* model = project->GetASEAModelData();
    // Asking for the model element's own serial number returns it and shows no prompt.
    EXPECT_EQ(project->FindSEAModelData(static_cast<int>(model->GetSerialNumber()), 1, StatusBarBoxes()), model);
    EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
    // An unknown serial number gives null and shows exactly one prompt, 7100, whose text names the
    // number asked for.
    EXPECT_EQ(project->FindSEAModelData(-5, 1, StatusBarBoxes()), nullptr);
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().stringId, 7100u);
    EXPECT_NE(prompts.Last().text.find("-5"), std::string::npos);
    // Without a Hybrid SEA model, the update returns 0.
    EXPECT_EQ(project->ApplyModelUpdate("Front Cabin-R", sources), 0); // no Hybrid SEA model
}

// A model project built on its own, outside any container and with no model, answers every look-up
// with its empty value.
TEST(ModelProject, WithoutAModelTheLookUpsAnswerNothing)
{
    CScriptedPrompts prompts;
    CTALVOProject container;
    CModelProject project("Model");
    std::string name = "Roof";
    // With no model, the name is not given a suffix even though one was asked for.
    EXPECT_EQ(project.GetSubsystemType(name, 1), -1);
    EXPECT_EQ(name, "Roof");
    EXPECT_EQ(project.IsStructure("Roof"), 0);
    EXPECT_EQ(project.IsAcoustic("Roof"), 0);
    EXPECT_EQ(project.GetModelData(0), nullptr);
    EXPECT_EQ(project.GetSubsystemSet(), nullptr);
    EXPECT_EQ(project.IsSubsystemConnected("Roof", "Floor"), 0);
    EXPECT_EQ(project.FindEnergyRatioFunc("Door-R", "Cabin-R"), nullptr);
    EXPECT_EQ(project.FindClf("Roof-F", "Floor-F"), nullptr);
    EXPECT_EQ(project.IsSymmetricModel(), 0);
    // The outputs are seeded so the checks show that the call writes -1, 0 and 0 when there is no
    // model.
    int a = 7;
    double b = 1, c = 1;
    project.GetModelDataParams(&a, &b, &c);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, 0.0);
    EXPECT_EQ(c, 0.0);
    project.UpdateSubsystemTables(); // nothing to refill
    EXPECT_EQ(project.GetSubsystemTable().GetCount(), 0);
    EXPECT_EQ(prompts.Count(), 0u);
    // Unlike the silent look-ups above, this call shows one prompt, 6014, when there is no shell.
    EXPECT_EQ(project.GetModelShell(1, StatusBarBoxes()), nullptr);
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().stringId, 6014u);
    // The container holds no model project, since the one above was never added to it, so both
    // calls return 0.
    EXPECT_EQ(container.ApplyModelUpdate(), 0);
    EXPECT_EQ(container.CheckModelCompatibility(nullptr, 1, StatusBarBoxes()), 0);
}

// A container stored to bytes and loaded into a new container keeps its subsystem tables,
// couplings, ratios, CLFs and the data creation counter.
TEST(ModelProject, StoredAndReadBackTheLookUpsStillAnswer)
{
    CScriptedPrompts prompts;
    std::vector<uint8_t> bytes;
    uint32_t counter = 0;
    {
        CTALVOProject container;
        ASSERT_NE(container.CreateModelProjectFromFile(0, (kSamples / "sample-model.dmd").string(), StatusBarBoxes()),
                  nullptr);
        CArchive ar(&bytes, CArchive::store);
        container.Serialize(ar);
        // The counter is taken after creation and storing, while the first container still exists.
        counter = CZuData::GetCreationCount();
    }
    // The counter is reset so that only the load can bring it back to the stored value.
    CZuData::SetCreationCount(0);
    CTALVOProject container;
    // This constructor reads from the given bytes; the one above stores into the vector.
    CArchive ar(bytes.data(), bytes.size());
    container.Serialize(ar);
    EXPECT_EQ(CZuData::GetCreationCount(), counter); // data made from now on continue the numbering
    CModelProject* project = container.GetModelProject();
    ASSERT_NE(project, nullptr);
    std::string name = "Front Cabin-L";
    // "Front Cabin-L" is acoustic, so it takes "-" and not "-F".
    EXPECT_EQ(container.GetSubsystemType(name, 1), 6);
    EXPECT_EQ(name, "Front Cabin-L-");
    EXPECT_EQ(project->GetSubsystemTable().GetCount(), 17);
    EXPECT_EQ(project->IsSubsystemConnected("Roof", "Front Cabin-R"), 1);
    EXPECT_NE(project->FindEnergyRatioFunc("Fr Side Member-L", "Front Cabin-L"), nullptr);
    EXPECT_NE(project->FindClf("Front Door Panel-L-F", "Front Cabin-L-"), nullptr);
    EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
}

// Each kind name maps to a number and back, and only some kinds build an object through
// CreateModelDataByName.
TEST(ModelDataText, KindNamesMakeTheirDataObjects)
{
    struct Case
    {
        const char* name;
        int type;
        int generalKind; // 0: not general data
        // made tells whether an object is built. The three section names at the end have kind
        // numbers but build nothing.
        bool made;
    };
    const Case cases[] = {
        {"Analytical SEA Model", 1, 0, true},
        {"Hybrid SEA Model", 48, 0, true},
        {"CLFs/Total DLFs Data", 50, CHSEAGeneralData::KIND_CLF_DLF_MATRIX, true},
        {"CLFs Data", 58, CHSEAGeneralData::KIND_CLF, true},
        {"Total DLFs Data", 59, CHSEAGeneralData::KIND_TOTAL_DLF, true},
        {"Intrinsic DLFs Data", 67, CHSEAGeneralData::KIND_INTRINSIC_DLF, true},
        {"Input Power Data", 60, CHSEAGeneralData::KIND_INPUT_POWER, true},
        {"Exp. Target ERs", 107, 0, false},
        {"Model Target ERs", 108, 0, false},
        {"Model Transmission CLFs", 109, 0, false},
        {"CLFs data", 0, 0, false},
        {"", 0, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CModelProject::GetModelDataKind(c.name), c.type) << c.name;
        // Kind 0 stands for an unknown name, which has no name to map back to.
        if (c.type) {
            EXPECT_EQ(CModelProject::GetModelDataKindName(c.type), c.name);
        }
        std::unique_ptr<CZuData> data = CreateModelDataByName(c.name);
        ASSERT_EQ(data != nullptr, c.made) << c.name;
        if (!data)
            continue;
        EXPECT_EQ(data->GetType(), c.type) << c.name;
        // A built object takes the kind name as its own name.
        EXPECT_EQ(data->GetName(), c.name);
        auto* general = DynamicDowncast<CHSEAGeneralData>(data.get());
        EXPECT_EQ(general != nullptr, c.generalKind != 0) << c.name;
        if (general) {
            EXPECT_EQ(general->GetKind(), c.generalKind) << c.name;
        }
    }
    // The two model kinds build their own classes and not the general data class.
    EXPECT_NE(DynamicDowncast<CASEAModelData>(CreateModelDataByName("Analytical SEA Model").get()), nullptr);
    EXPECT_NE(DynamicDowncast<CHSEAModelData>(CreateModelDataByName("Hybrid SEA Model").get()), nullptr);
}

// A data text file is either read into one child of the model project or refused with one prompt,
// 7052, and no child.
TEST(ModelDataText, FilesThatReadAndFilesThatAreRefused)
{
    CScriptedPrompts prompts;
    CTALVOProject container;
    CModelProject* project = MakeModel(container);
    ASSERT_NE(project, nullptr);
    const std::string body = SampleDataBody();
    struct Case
    {
        const char* label;
        std::string text;
        const char* header; // null: refused
    };
    // The kind line may come first or fourth. A "#@" line supplies the header text, and without
    // one the header is empty. The kind must be a data kind name spelled exactly, on a line that
    // begins with "#".
    const Case cases[] = {
        {"kind line first", "#CLFs Data\n" + body, ""},
        {"header line", "#@measured on the rig\n# two\n#\n#CLFs Data\n" + body, "measured on the rig"},
        {"CR LF line ends", "#@crlf\r\n#\r\n#\r\n#CLFs Data\r\n" + body, "crlf"},
        {"unknown kind", "#CLF Data\n" + body, nullptr},
        {"a section name is no kind", "#Model Target ERs\n" + body, nullptr},
        {"kind line without #", "CLFs Data\n" + body, nullptr},
        {"empty first line", "\n#CLFs Data\n" + body, nullptr},
        {"header without kind line", "#@cut\n# two\n", nullptr},
        {"data that do not read", "#CLFs Data\n#ZuData\t1\n#Bands\t0\t100\tten\t21\n", nullptr},
        {"empty file", "", nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets its own file, so no earlier case can affect a later one.
        const fs::path path = AppTestTempDir() / ("case" + std::to_string(n++) + ".dmd");
        WriteAll(path, c.text);
        prompts.Clear();
        // The child count is taken before reading so a refused file can be shown to add nothing.
        const int children = project->GetChildCount();
        // With 0 as the third argument these files are read as text. The archive test below passes
        // 1 and has a text file refused.
        CZuData* data = ReadModelDataText(project, path.string(), 0, StatusBarBoxes());
        if (!c.header) {
            EXPECT_EQ(data, nullptr) << c.label;
            EXPECT_EQ(project->GetChildCount(), children) << c.label;
            ASSERT_EQ(prompts.Count(), 1u) << c.label;
            EXPECT_EQ(prompts.Last().stringId, 7052u) << c.label;
            // The refusal prompt includes the path of the file.
            EXPECT_NE(prompts.Last().text.find(path.string()), std::string::npos) << c.label;
            continue;
        }
        ASSERT_NE(data, nullptr) << c.label << " " << Shown(prompts);
        EXPECT_EQ(prompts.Count(), 0u) << c.label << " " << Shown(prompts);
        EXPECT_EQ(data->GetParent(), project);
        EXPECT_EQ(data->GetType(), ElementType::ClfData);
        EXPECT_EQ(HeaderOf(data), c.header) << c.label;
        // The sample body yields three children under the read data.
        EXPECT_EQ(data->GetChildCount(), 3) << c.label;
    }
    // Every file read gave a name of its own.
    CMElementList read;
    // MakeModel removed the data read with the sample, so the three ClfData found are exactly the
    // three files that were accepted.
    project->CMElement::Find(ElementType::ClfData, read, 1);
    ASSERT_EQ(read.GetSize(), 3);
    // Each read takes a name from the creation counter, so no two accepted files share a name.
    EXPECT_NE(read[0]->GetName(), read[1]->GetName());
    EXPECT_NE(read[1]->GetName(), read[2]->GetName());

    prompts.Clear();
    // A missing file is refused with the same 7052 prompt.
    EXPECT_EQ(ReadModelDataText(project, (AppTestTempDir() / "absent.dmd").string(), 0, StatusBarBoxes()), nullptr);
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().stringId, 7052u);
}

// A data object stored as an archive file reads back. A second read of the same file takes a new
// name, since the first already uses the stored one.
TEST(ModelDataText, ArchivesReadUnderUniqueNames)
{
    CScriptedPrompts prompts;
    CTALVOProject container;
    CModelProject* project = MakeModel(container);
    ASSERT_NE(project, nullptr);
    const fs::path path = AppTestTempDir() / "powers.dmd";
    {
        // The data is given the sample's range of 100 to 10000 and one power function, which shows
        // up below as the single child.
        CHSEAGeneralData powers("Input Powers", nullptr, ElementType::InputPowerData, 0, 100.0, 10000.0);
        powers.AddPowerFunc("Dash-C-F", 0);
        CArchive ar(path.string(), CArchive::store);
        ar.WriteObject(&powers);
        // Close writes the archive out before powers leaves this scope, so the reads below see a
        // complete file.
        ar.Close();
    }
    CZuData* first = ReadModelDataText(project, path.string(), 1, StatusBarBoxes());
    CZuData* second = ReadModelDataText(project, path.string(), 1, StatusBarBoxes());
    ASSERT_NE(first, nullptr) << Shown(prompts);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetName(), "Input Powers");
    // The stored name is taken, so the second copy gets "~0" appended.
    EXPECT_EQ(second->GetName(), "Input Powers~0");
    EXPECT_EQ(second->GetParent(), project);
    EXPECT_EQ(second->GetChildCount(), 1);
    EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);

    // A storing archive gives nothing; a file that is no archive is reported.
    std::vector<uint8_t> bytes;
    CArchive storing(&bytes, CArchive::store);
    // An archive opened for storing cannot be read from, so nothing is returned.
    EXPECT_EQ(ReadModelDataArchive(project, storing), nullptr);
    const fs::path text = AppTestTempDir() / "text.dmd";
    WriteAll(text, "#CLFs Data\n" + SampleDataBody());
    // A text file read in archive mode is refused with 7052.
    EXPECT_EQ(ReadModelDataText(project, text.string(), 1, StatusBarBoxes()), nullptr);
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().stringId, 7052u);
}

// A Hybrid SEA model over the sample model (a copy of its matrices), added to the model project.
CHSEAModelData* AddHybridModel(CModelProject* project)
{
    // The project owns the model once AddChild takes it. The returned pointer stays valid until
    // the child is deleted.
    auto model = std::make_unique<CHSEAModelData>(project->GetASEAModelData(), project, 1, 1, 0, 0);
    model->SetName("Hybrid SEA Model");
    return project->AddChild(std::move(model));
}

// Export writes a text file with a fixed four-line head, the model and a source section. Reading
// it back gives an equal Hybrid SEA model.
TEST(ModelDataText, HybridModelExportReadsBack)
{
    CScriptedPrompts prompts;
    CTALVOProject container;
    CModelProject* project = MakeModel(container);
    ASSERT_NE(project, nullptr);
    const fs::path path = AppTestTempDir() / "hsea.txt";
    // With no Hybrid SEA model there is nothing to export: 0 is returned and no file is created.
    EXPECT_EQ(ExportHSEAModelText(container, path.string(), StatusBarBoxes()), 0); // no Hybrid SEA model yet
    EXPECT_FALSE(fs::exists(path));

    CHSEAModelData* model = AddHybridModel(project);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->GetEtaMatrix(0), nullptr);
    CZuSubsystemTable sources;
    sources.Add("Dash-C");
    sources.Add("Fr Side Member-R");
    // Two sources are set so the file ends with a Source Subsystems section of two rows.
    container.SetSourceSubsystems(sources);
    ASSERT_EQ(ExportHSEAModelText(container, path.string(), StatusBarBoxes()), 1) << Shown(prompts);

    const std::string text = ReadAll(path);
    // These are the offsets of the first four newlines, which bound the four header lines.
    const size_t l1 = text.find('\n'), l2 = text.find('\n', l1 + 1), l3 = text.find('\n', l2 + 1),
                 l4 = text.find('\n', l3 + 1);
    const std::string first = text.substr(0, l1);
    EXPECT_EQ(first.rfind("#@", 0), 0u);
    EXPECT_EQ(first.substr(first.size() - 7), " [HSEA]");
    // After "#@" the date starts with a two-digit month, so index 4 is the first "/": for example
    // "#@05/…", with '#','@','0','5','/'.
    EXPECT_EQ(first[4], '/'); // "%m/%d/%Y %H:%M"
    EXPECT_EQ(text.substr(l1 + 1, l2 - l1 - 1), "# " + path.string());
    EXPECT_EQ(text.substr(l2 + 1, l3 - l2 - 1), "#");
    EXPECT_EQ(text.substr(l3 + 1, l4 - l3 - 1), "#Hybrid SEA Model");
    // The section follows a blank line, with one "[Src]" row per source in the order they were
    // set.
    const std::string tail = "\n\n#Source Subsystems\n[Src]\tDash-C\n[Src]\tFr Side Member-R\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

    // Read back: a Hybrid SEA model with the same matrix, and the source subsystems.
    CZuData* read = ReadModelDataText(project, path.string(), 0, StatusBarBoxes());
    ASSERT_NE(read, nullptr) << Shown(prompts);
    auto* again = DynamicDowncast<CHSEAModelData>(read);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetType(), ElementType::HseaModel);
    // The header text read back is the first line without its "#@".
    EXPECT_EQ(HeaderOf(again), first.substr(2));
    CZuMatFunc* eta = model->GetEtaMatrix(0);
    CZuMatFunc* etaAgain = again->GetEtaMatrix(0);
    ASSERT_NE(etaAgain, nullptr);
    ASSERT_EQ(etaAgain->GetDataCount(), eta->GetDataCount());
    EXPECT_EQ(etaAgain->GetRowTable(), eta->GetRowTable());
    // Bands are sampled every tenth (0, 10 and 20 for 21 bands), but every cell of each sampled
    // band is compared.
    for (int b = 0; b < eta->GetDataCount(); b += 10)
        for (int i = 0; i < eta->GetRowSubsystemCount(); ++i)
            for (int j = 0; j < eta->GetColSubsystemCount(); ++j)
                EXPECT_EQ(etaAgain->DataValue(b, i, j), eta->DataValue(b, i, j));
    // The re-read model fits the project it was exported from, with couplings checked.
    EXPECT_EQ(container.CheckModelCompatibility(again, 1, StatusBarBoxes()), 1);
    container.SetSourceSubsystems(CZuSubsystemTable());
    // After clearing the sources, reading only the section of the exported file restores both of
    // them.
    container.ReadSourceSubsystems(path.string());
    EXPECT_EQ(container.GetSourceSubsystems().GetCount(), 2);
    EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);

    // A file that cannot be written is reported and leaves nothing behind.
    prompts.Clear();
    // The folder does not exist, so the file cannot be opened for writing.
    const fs::path nowhere = AppTestTempDir() / "no-such-folder" / "hsea.txt";
    EXPECT_EQ(ExportHSEAModelText(container, nowhere.string(), StatusBarBoxes()), 0);
    EXPECT_EQ(prompts.Count(), 1u);
    EXPECT_FALSE(fs::exists(nowhere));
}

// A new Hybrid SEA model passes the check unless its bands differ, its subsystems differ, or (when
// couplings are checked) it has a coupling where the model has none.
TEST(ModelProject, CompatibilityOfNewModelDataWithRealMatrices)
{
    CScriptedPrompts prompts;
    CTALVOProject container;
    CModelProject* project = MakeModel(container);
    ASSERT_NE(project, nullptr);
    CZuMatFunc* modelEta = project->GetASEAModelData()->GetEtaMatrix(0);
    ASSERT_NE(modelEta, nullptr);
    // Row Roof-F is paired with Dash-C-F, which has a zero value in band 0, and with Front
    // Cabin-R-, which has a non-zero value.
    const int roof = modelEta->GetRowIndex("Roof-F");
    const int dash = modelEta->GetColIndex("Dash-C-F");
    const int cabin = modelEta->GetColIndex("Front Cabin-R-");
    ASSERT_LT(roof, dash); // the pair is checked as (Roof, Dash)
    ASSERT_EQ(modelEta->DataValue(0, roof, dash), 0.0);
    ASSERT_NE(modelEta->DataValue(0, roof, cabin), 0.0);

    enum class Change
    {
        None,
        UncoupledGetsCoupling,
        CoupledChanges,
        ZeroDensity,
        ZeroDensityAndCoupling,
        FewerBands,
        RenamedSubsystem
    };
    struct Case
    {
        const char* label;
        Change change;
        int checkCouplings;
        int result;
        uint32_t message;
    };
    // Even -1e-30 counts as a coupling where the model has none. A zero modal density on its own
    // does not fail the check. A renamed subsystem fails even with couplings unchecked.
    const Case cases[] = {
        {"the model's own matrices", Change::None, 1, 1, 0},
        {"a coupling where the model has none", Change::UncoupledGetsCoupling, 1, 0, 6051},
        {"the same, couplings not checked", Change::UncoupledGetsCoupling, 0, 1, 0},
        {"a coupling of the model that changes", Change::CoupledChanges, 1, 1, 0},
        {"zero modal density, no coupling", Change::ZeroDensity, 1, 1, 0},
        {"zero modal density and a coupling", Change::ZeroDensityAndCoupling, 1, 0, 6051},
        {"other bands", Change::FewerBands, 1, 0, 6050},
        {"a subsystem the model does not have", Change::RenamedSubsystem, 0, 0, 6051},
    };
    for (const auto& c : cases) {
        // Every case starts from a fresh copy of the model's matrices, and the copy is deleted at
        // the end, so cases cannot affect one another.
        CHSEAModelData* data = AddHybridModel(project);
        ASSERT_NE(data, nullptr);
        CZuMatFunc* eta = data->GetEtaMatrix(0);
        CZuVecFunc* density = data->GetModalDensity(0);
        ASSERT_NE(eta, nullptr);
        ASSERT_NE(density, nullptr);
        // This is the index of Roof-F in the modal density vector, used by the two density cases.
        const int n = density->GetIndex("Roof-F");
        switch (c.change) {
        case Change::None:
            break;
        case Change::UncoupledGetsCoupling:
            // DataValue returns a reference, so the assignment changes the copy's matrix directly.
            eta->DataValue(0, eta->GetRowIndex("Roof-F"), eta->GetColIndex("Dash-C-F")) = -1e-4;
            break;
        case Change::CoupledChanges:
            eta->DataValue(0, eta->GetRowIndex("Roof-F"), eta->GetColIndex("Front Cabin-R-")) *= 3.0;
            break;
        case Change::ZeroDensity:
            density->DataValue(0, n) = 0.0;
            break;
        case Change::ZeroDensityAndCoupling:
            density->DataValue(0, n) = 0.0;
            eta->DataValue(0, eta->GetRowIndex("Roof-F"), eta->GetColIndex("Dash-C-F")) = -1e-30;
            break;
        case Change::FewerBands:
            // The upper end is lowered from 10000 to 5000, so the bands no longer match the
            // model's.
            data->SetFreqInfo(0, 100.0, 5000.0);
            break;
        case Change::RenamedSubsystem: {
            // The row table is copied, one name is changed, and the copy is installed, so the
            // matrix names a subsystem the model lacks.
            CZuSubsystemTable renamed = eta->GetRowTable();
            renamed.SetAt(renamed.GetIndex("Floor-F"), "Other Floor-F");
            eta->SetSubsystemTable(&renamed);
            break;
        }
        }
        prompts.Clear();
        EXPECT_EQ(container.CheckModelCompatibility(data, c.checkCouplings, StatusBarBoxes()), c.result) << c.label;
        if (c.message) {
            ASSERT_EQ(prompts.Count(), 1u) << c.label;
            EXPECT_EQ(prompts.Last().stringId, c.message) << c.label;
        } else {
            EXPECT_EQ(prompts.Count(), 0u) << c.label << " " << Shown(prompts);
        }
        // Deleting the data restores the project's children before the next case.
        project->DeleteChild(data);
    }
}

namespace {
// Answers the model file and model data file questions from queues (an empty path: cancelled) and
// keeps where the model file question started.
struct ScriptedModelFiles
{
    // The askers are static. Each lambda captures this, so the object must outlive every prompt it
    // answers.
    ScriptedModelFiles()
    {
        CModelProject::SetModelFileAsker([this](CASEAModelData*, const std::string& start, std::string& path) {
            // The start of each model file question is kept so a test can check where the next
            // question begins.
            starts.push_back(start);
            return Next(models, path);
        });
        CTALVOProject::SetModelDataFileAsker([this](std::string& path) { return Next(data, path); });
    }
    // The askers are reset to empty functions so that no later test calls into a destroyed object.
    ~ScriptedModelFiles()
    {
        CModelProject::SetModelFileAsker({});
        CTALVOProject::SetModelDataFileAsker({});
    }
    // An empty queue gives false with path untouched. An empty string is taken off the queue and
    // gives false, which stands for a cancelled question.
    static bool Next(std::deque<std::string>& queue, std::string& path)
    {
        if (queue.empty())
            return false;
        path = queue.front();
        queue.pop_front();
        return !path.empty();
    }
    std::deque<std::string> models, data;
    std::vector<std::string> starts;
};
} // namespace

// Projects are made through the file questions. The file covers retries, cancels, a further
// variant and the replacement of model elements.
TEST(ModelProject, MadeThroughThePromptsAndReplaced)
{
    const fs::path folder = SampleFolder("interactive");
    const fs::path bad = folder / "bad.dmd";
    WriteAll(bad, "not model data\n");
    fs::copy_file(kSamples / "sample-model.dmd", folder / "model.dmd", fs::copy_options::overwrite_existing);
    ScriptedModelFiles files;
    {
        // Model file, then a data file that does not read (reported; asked again), then one that does.
        CScriptedPrompts prompts;
        // One queued answer is kept for the prompt about the file that does not read; Pending
        // checks below that it was used.
        prompts.Answer(IDOK);
        files.models = {(folder / "model.ntf").string()};
        // The bad file is asked for first and refused. The question is then asked again, and the
        // second path reads.
        files.data = {bad.string(), (folder / "model.dmd").string()};
        CTALVOProject container;
        CModelProject* project = container.CreateModelProject(StatusBarBoxes());
        ASSERT_NE(project, nullptr) << Shown(prompts);
        EXPECT_TRUE(files.models.empty());
        EXPECT_TRUE(files.data.empty());
        EXPECT_EQ(prompts.Pending(), 0u);
        EXPECT_EQ(prompts.Unexpected(), 0u) << Shown(prompts);
        // The first prompt shown is the refusal, 7052, of bad.dmd.
        EXPECT_EQ(prompts.Records()[0].stringId, 7052u);
        EXPECT_EQ(project->GetModelData(0)->GetFileName(), (folder / "model.ntf").string());
        EXPECT_EQ(container.GetNextProjectID(), 1);
        // Three sources come from the data file that was read.
        EXPECT_EQ(container.GetSourceSubsystems().GetCount(), 3);

        // A further model variant of the same model.
        files.models = {(folder / "model.ntf").string()};
        CModelProject* variant = container.AddModelProject(StatusBarBoxes());
        ASSERT_NE(variant, nullptr) << Shown(prompts);
        // The second project takes ID 1, and its name and its shell's name carry "#1".
        EXPECT_EQ(variant->GetName(), "Model #1");
        EXPECT_EQ(variant->GetID(), 1);
        EXPECT_EQ(variant->GetModelShell(0)->GetName(), "Analytical SEA Model #1");
        EXPECT_EQ(files.starts.back(), (folder / "model.ntf").string());
        EXPECT_EQ(container.GetProject(1), variant);

        // Replacing the model element and the Hybrid SEA model keeps one of each.
        auto replacement = std::make_unique<CASEAModelData>();
        ASSERT_EQ(replacement->BuildFromModel((folder / "model.ntf").string()), 1);
        CASEAModelData* raw = replacement.get();
        // ReplaceModel returns the new element and leaves exactly one model element under the
        // project.
        EXPECT_EQ(project->ReplaceModel(std::move(replacement)), raw);
        EXPECT_EQ(project->GetASEAModelData(), raw);
        CMElementList models;
        EXPECT_EQ(project->CMElement::Find(ElementType::AseaModel, models, 1), 1);
        EXPECT_EQ(project->IsSubsystemConnected("Roof", "Front Cabin-R"), 1);
        auto first = std::make_unique<CHSEAModelData>(raw, nullptr, 1, 1, 0, 0);
        // Each call to ReplaceHSEAModel swaps in the new model, so after two calls only the second
        // remains.
        CHSEAModelData* firstRaw = project->ReplaceHSEAModel(std::move(first));
        CHSEAModelData* secondRaw =
            project->ReplaceHSEAModel(std::make_unique<CHSEAModelData>(raw, nullptr, 1, 1, 0, 0));
        EXPECT_NE(firstRaw, secondRaw);
        EXPECT_EQ(project->GetHSEAModelData(), secondRaw);
        CMElementList hybrids;
        EXPECT_EQ(project->CMElement::Find(ElementType::HseaModel, hybrids, 1), 1);
        EXPECT_EQ(prompts.Unexpected(), 0u) << Shown(prompts);
    }
    {
        // Cancelled at the model file: nothing is said, no project, no ID used.
        CScriptedPrompts prompts;
        // An empty path cancels the model file question.
        files.models = {""};
        CTALVOProject container;
        EXPECT_EQ(container.CreateModelProject(StatusBarBoxes()), nullptr);
        EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
        EXPECT_EQ(container.GetProjectCount(), 0);
        // A model file that gives no model: message 6078 last.
        prompts.responder = [](const PromptRecord&) { return PromptAnswer{}; };
        files.models = {(folder / "missing.ntf").string()};
        EXPECT_EQ(container.CreateModelProject(StatusBarBoxes()), nullptr);
        ASSERT_GE(prompts.Count(), 1u);
        EXPECT_EQ(prompts.Last().stringId, 6078u) << Shown(prompts);
        EXPECT_EQ(container.GetProjectCount(), 0);
        prompts.responder = nullptr;
        prompts.Clear();
        // Cancelled at the data file.
        files.models = {(folder / "model.ntf").string()};
        // The model file is chosen, but the data question is cancelled. No project is made and the
        // next ID stays 0.
        files.data = {""};
        EXPECT_EQ(container.CreateModelProject(StatusBarBoxes()), nullptr);
        EXPECT_EQ(container.GetProjectCount(), 0);
        EXPECT_EQ(container.GetNextProjectID(), 0);
        EXPECT_EQ(prompts.Unexpected(), 0u) << Shown(prompts);
    }
    {
        // A data file whose bands differ from the model's does not fit: refused with 6050.
        CScriptedPrompts prompts;
        // The sample is rewritten to 20 bands. The line starting with the searched text is removed
        // so the body has one row fewer, matching the new count.
        std::string text = ReadAll(kSamples / "sample-model.dmd");
        const std::string from = "#Bands\t0\t100\t10000\t21\n";
        text.replace(text.find(from), from.size(), "#Bands\t0\t100\t10000\t20\n");
        const size_t cut = text.find("10000\t8912");
        text.erase(cut, text.find('\n', cut) + 1 - cut);
        WriteAll(folder / "other.dmd", text);
        // The model files are copied under the "other" stem beside other.dmd.
        fs::copy_file(folder / "model.ntf", folder / "other.ntf", fs::copy_options::overwrite_existing);
        fs::copy_file(folder / "model.dat", folder / "other.dat", fs::copy_options::overwrite_existing);
        CTALVOProject container;
        // The bands no longer match the model's 21, so creation fails, 6050 appears among the
        // prompts and no project is kept.
        EXPECT_EQ(container.CreateModelProjectFromFile(0, (folder / "other.dmd").string(), StatusBarBoxes()), nullptr);
        EXPECT_NE(Shown(prompts).find("6050"), std::string::npos) << Shown(prompts);
        EXPECT_EQ(container.GetProjectCount(), 0);
    }
}

// Reading a section again replaces the project's earlier section data. A file without a section
// removes it, and a broken section adds nothing.
TEST(ModelProject, SectionsOfAnotherFileReplaceTheOldOnes)
{
    CScriptedPrompts prompts;
    CTALVOProject container;
    CModelProject* project =
        container.CreateModelProjectFromFile(0, (kSamples / "sample-model.dmd").string(), StatusBarBoxes());
    ASSERT_NE(project, nullptr);
    ASSERT_NE(project->FindOne(ElementType::ModelTargetErs, -1), nullptr);

    // Rows with too few values keep 0.0 in the bands they lack; a pair of one subsystem is skipped;
    // a pair met again takes the later row's values, in the one function of the pair.
    const fs::path path = AppTestTempDir() / "sections.dmd";
    // Under the "[[Front Cabin-L-]]" block, each row gives a measured ratio toward that target.
    // The "#" line ends the block.
    WriteAll(path, "#Target ERs\nSource\tTarget\n"
                   "Roof-F\tFloor-F\t9\t9\t9\n"
                   "Roof-F\tFloor-F\t0.5\t0.25\n"
                   "Roof-F\tRoof-F\t1\n"
                   "\n"
                   "[[Front Cabin-L-]]\n"
                   "Front Door Panel-L-F\t0.125\n"
                   "#end of the ratios\n");
    project->ReadTargetEnergyRatios(path.string());
    auto* ratio = DynamicDowncast<CZuFunc>(project->FindEnergyRatioFunc("Roof", "Floor"));
    ASSERT_NE(ratio, nullptr);
    // The second row replaced the first one's values in full: band 2 is 0.0, not the earlier 9.
    EXPECT_EQ(ratio->DataValue(0), 0.5);
    EXPECT_EQ(ratio->DataValue(1), 0.25);
    EXPECT_EQ(ratio->DataValue(2), 0.0);
    // The sample's ratio for this pair is gone, since the new file does not list it.
    EXPECT_EQ(project->FindEnergyRatioFunc("Dash-C", "Front Cabin-R"), nullptr); // the old data went
    CMElementList all;
    // There is one section element with one function: the Roof-F to Roof-F row was skipped, and
    // the repeated pair shares one function.
    EXPECT_EQ(project->CMElement::Find(ElementType::ModelTargetErs, all, -1), 1);
    EXPECT_EQ(project->FindOne(ElementType::ModelTargetErs, -1)->GetChildCount(), 1);
    auto* measured = DynamicDowncast<CZuFunc>(project->FindExpEnergyRatioFunc("Front Cabin-L", "Front Door Panel-L"));
    ASSERT_NE(measured, nullptr);
    EXPECT_EQ(measured->DataValue(0), 0.125);

    // A file without the sections removes them.
    const fs::path none = AppTestTempDir() / "none.dmd";
    // The file holds only a kind line, so all three sections are absent.
    WriteAll(none, "#CLFs Data\n");
    project->ReadTargetEnergyRatios(none.string());
    project->ReadTransmissionClfs(none.string());
    EXPECT_EQ(project->FindOne(ElementType::ModelTargetErs, -1), nullptr);
    EXPECT_EQ(project->FindOne(ElementType::ExpTargetErs, -1), nullptr);
    EXPECT_EQ(project->FindOne(ElementType::TransmissionClfs, -1), nullptr);
    // A transmission section that does not read adds nothing.
    WriteAll(none, "#Transmission CLFs\n#ZuData\t1\n#Bands\tbroken\n");
    project->ReadTransmissionClfs(none.string());
    EXPECT_EQ(project->FindOne(ElementType::TransmissionClfs, -1), nullptr);
    // None of these section reads shows a prompt.
    EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);
}

TEST(ModelProject, DataFileIsReadOnceForTheDataAndItsSections)
{
    // The import works on the text read once: named after a file that is not on disk, the data,
    // the source subsystems, the target energy ratios and the transmission CLFs all arrive, so no
    // part of the import goes back to the file.
    CScriptedPrompts prompts;
    CTALVOProject container;
    CModelProject* project = MakeModel(container);
    ASSERT_NE(project, nullptr);
    // The sources are cleared so the import can be shown to fill them.
    container.SetSourceSubsystems(CZuSubsystemTable());
    const fs::path gone = AppTestTempDir() / "read-once.dmd";
    ASSERT_FALSE(fs::exists(gone));
    // The text is shared and const, so the import works only on this single copy.
    auto text = std::make_shared<const std::string>(ReadAll(kSamples / "sample-model.dmd"));
    // The path names no file on disk, so anything the import reads must come from the text.
    ASSERT_EQ(container.ImportModelText(project, gone.string(), text, StatusBarBoxes()), 1) << Shown(prompts);
    EXPECT_EQ(container.GetSourceSubsystems().GetCount(), 3); // the fourth names no subsystem of the model
    EXPECT_NE(project->FindOne(ElementType::ModelTargetErs, -1), nullptr);
    EXPECT_NE(project->FindOne(ElementType::ExpTargetErs, -1), nullptr);
    EXPECT_NE(project->FindOne(ElementType::TransmissionClfs, -1), nullptr);
    EXPECT_EQ(prompts.Count(), 0u) << Shown(prompts);

    // A file that cannot be read is named once, with its reason, and adds nothing.
    const int children = project->GetChildCount();
    // A missing file gives 0 and one 7052 prompt.
    EXPECT_EQ(container.ImportModelFile(project, gone.string(), StatusBarBoxes()), 0);
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().stringId, 7052u);
    EXPECT_EQ(project->GetChildCount(), children);
}

// Elements find their enclosing project by the interfaces it implements, looking up through their
// parents.
TEST(ModelProject, ElementsFindTheirProjectThroughItsInterfaces)
{
    CTALVOProject container;
    CDaqProject* daq = container.AddDaqProject();
    CAnalysisProject* analysis = container.AddAnalysisProject(nullptr, nullptr);
    // The analysis project is linked to the DAQ project so its band set can be checked against a
    // real source.
    analysis->SetDaqProjectID(daq->GetID());
    CMElement* folder = analysis->AddChild(std::make_unique<CMElement>("Results", nullptr, 0));
    CMElement* result = folder->AddChild(std::make_unique<CMElement>("Result", nullptr, 0));
    // The result sits two levels below the analysis project and still finds it as the tree
    // observer.
    EXPECT_EQ(result->FindTreeObserver(), static_cast<IElementTreeObserver*>(analysis));
    ASSERT_EQ(IBandSetOwner::FindOwner(result), static_cast<IBandSetOwner*>(analysis));
    // The owner found gives the analysis project's own octave manager.
    EXPECT_EQ(IBandSetOwner::FindOwner(result)->GetOctaveManager(), analysis->GetOctaveManager());
    CModelProject model("Model");
    // A child of a model project that stands alone finds that project as its link.
    EXPECT_EQ(IModelProjectLink::Find(model.AddChild(std::make_unique<CMElement>("x", nullptr, 0))),
              static_cast<IModelProjectLink*>(&model));
    // FindOwner gives null for a model project that stands alone.
    EXPECT_EQ(IBandSetOwner::FindOwner(&model), nullptr);
}
