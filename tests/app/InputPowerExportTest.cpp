// Input powers of one analysis key written as a data text and as a workbook converted from it,
// the workbook read back by an independent reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ProjectTestEnv.h"
#include "SampleProject.h"
#include "app/AnalysisProject.h"
#include "app/InputPowerExport.h"
#include "app/TALVODoc.h"
#include "app/TALVOProject.h"
#include "calculation/InputPowerFolder.h"
#include "platform/elements/MElementList.h"
#include "platform/gfx/OctaveManager.h"
#include "platform/win/MessageTarget.h"
#include "platform/win/PromptService.h"
#include "platform/win/StringIds.h"
#include "spectral/RPMOptions.h"
#include "spectral/ZuRpmFunc.h"

namespace {
namespace fs = std::filesystem;

// Reads the whole file as bytes, so line ends are compared exactly; a file that cannot be opened
// gives an empty string.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Splits on '\n' only: a final newline adds no empty last line, and any '\r' stays in its line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Splits on tabs; an empty line gives no fields, and an empty field after a final tab is dropped.
std::vector<std::string> Tabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string f; std::getline(in, f, '\t');)
        fields.push_back(f);
    return fields;
}

// The first Python that has openpyxl; empty when there is none.
std::string PythonWithOpenpyxl()
{
    // Tries each interpreter in turn; a zero status from std::system means the import succeeded.
    // Output is discarded so the test log stays quiet.
    for (const char* python : {"python3", "/usr/bin/python3"})
        if (std::system((std::string(python) + " -c 'import openpyxl' >/dev/null 2>&1").c_str()) == 0)
            return python;
    return std::string();
}

// Builds the sample project in a temporary folder and takes the analysis project at index 2, whose
// RPM range is then set so that its keys are exactly 1000, 1100 and 1200.
struct ExportFixture : ::testing::Test
{
    void SetUp() override
    {
        fs::create_directories(dir);
        std::string error;
        ASSERT_TRUE(sample::Build(doc, fs::path(ORVEX_SOURCE_DIR) / "samples", (dir / "Export.orv").string(), &error))
            << error;
        project = DynamicDowncast<CAnalysisProject>(doc.GetTALVOProject().GetProject(2));
        ASSERT_NE(project, nullptr);
        project->GetRPMOptions().SetRange(1000.0f, 1200.0f, 100.0f);
    }
    void TearDown() override { doc.OnCloseDocument(); }

    // Adds an input power folder holding two RPM maps, "Roof" and "Floor", over the project's
    // bands and the three fixture RPMs. Each value is scale x (1 + band) x (1 + row); for example
    // Roof, band 0 at 1100 RPM (row 1) is 1e-3 x 1 x 2 = 2e-3.
    void AddPowers()
    {
        const std::vector<double> f = project->GetOctaveManager()->GetFreqArray();
        const std::vector<double> rpms = {1000.0, 1100.0, 1200.0};
        CMElementList list;
        for (auto [name, scale] : {std::pair{"Roof", 1e-3}, std::pair{"Floor", 2.5e-4}}) {
            auto map = CZuRpmFunc::NewRpmFunc(std::string("IP ") + name, 3, nullptr, name, f.data(),
                                              static_cast<int>(f.size()), rpms.data(), 3);
            for (int r = 0; r < 3; ++r)
                for (int b = 0; b < map->GetFreqCount(); ++b)
                    map->DataValue(r, b) = scale * (1 + b) * (1 + r);
            // The maps are released into the list that the new folder takes its items from.
            list.Add(map.release());
        }
        project->AddChild(std::make_unique<CInputPowerFolder>(project))->AddItems(list);
    }

    // Members are built in declaration order, so the prompt script and the window scope are in
    // place before the document exists and are still there when it closes.
    CScriptedPrompts prompts;
    CRecordingMessageTarget window;
    CMainWindowTargetScope scope{&window};
    fs::path dir = AppTestTempDir() / "ipexport";
    CTALVODoc doc;
    CAnalysisProject* project = nullptr;
};
} // namespace

TEST_F(ExportFixture, KeysAndDefaultNamesFollowTheProject)
{
    EXPECT_EQ(CInputPowerExport::KeyTexts(*project), (std::vector<std::string>{"1000", "1100", "1200"}));
    // A minimum of 0 leaves the range with no keys at all.
    project->GetRPMOptions().SetRpmMin(0.0f);
    EXPECT_TRUE(CInputPowerExport::KeyTexts(*project).empty()) << "a range from 0 offers no RPM";
    CRPMOptions list;
    // In list mode the keys are the listed RPMs, printed without trailing zeros, so 2250.5 stays
    // "2250.5".
    list.SetMode(CRPMOptions::modeList);
    list.GetRpmList()->assign({1500.0f, 2250.5f});
    project->SetRPMOptions(list);
    EXPECT_EQ(CInputPowerExport::KeyTexts(*project), (std::vector<std::string>{"1500", "2250.5"}));

    struct Case
    {
        int type, kind;
        const char* name;
    };
    // Type 1 adds the "OT" prefix in place of the "RPM" suffix, and kind selects the name's
    // prefix; a kind of -1 gives no name.
    const Case cases[] = {{0, 0, "IP_A-1100RPM"}, {0, 1, "IE_A-1100RPM"}, {0, 2, "IPV_A-1100RPM"},
                          {1, 0, "IP_A-OT1100"},  {1, 2, "IPV_A-OT1100"}, {0, -1, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(CInputPowerExport::DefaultFileName(c.type, c.kind, "A", "1100"), c.name);
}

TEST_F(ExportFixture, ChoicesAreCheckedBeforeTheFileIsTouched)
{
    // The target already holds text, so any write by a rejected export would show in the final
    // comparison.
    const fs::path target = dir / "kept.txt";
    std::ofstream(target) << "earlier export\n";
    CInputPowerExport exporter(project);
    // No folder yet, no kind, a kind whose folder is missing, no key: nothing is written.
    EXPECT_EQ(exporter.ExportText(target.string(), 0, "1100"), CInputPowerExport::resultFailed);
    AddPowers();
    EXPECT_EQ(exporter.ExportText(target.string(), -1, "1100"), CInputPowerExport::resultFailed);
    // Kind 1 needs a folder that AddPowers never adds.
    EXPECT_EQ(exporter.ExportText(target.string(), 1, "1100"), CInputPowerExport::resultFailed);
    EXPECT_EQ(exporter.ExportText(target.string(), 0, ""), CInputPowerExport::resultFailed);
    EXPECT_EQ(ReadAll(target), "earlier export\n");

    // A binary workbook is refused with a message naming .xlsx; nothing is made.
    const fs::path xls = dir / "old.xls";
    // An .xls target is refused with one prompt, and neither the workbook nor its text is created.
    EXPECT_EQ(exporter.Export(xls.string(), 0, "1100", StatusBarBoxes()), CInputPowerExport::resultRefused);
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_NE(prompts.Last().text.find(".xlsx"), std::string::npos);
    EXPECT_FALSE(fs::exists(xls));
    EXPECT_FALSE(fs::exists(dir / "old.txt"));

    // The header is a "#@" line with the data title, the target path, an empty comment, the title
    // again, then the section named after the default file name.
    ASSERT_EQ(exporter.Export(target.string(), 0, "1100", StatusBarBoxes()), CInputPowerExport::resultDone);
    const std::vector<std::string> lines = Lines(ReadAll(target));
    ASSERT_GT(lines.size(), 8u);
    EXPECT_EQ(lines[0].rfind("#@", 0), 0u);
    EXPECT_NE(lines[0].find(" [Input Power Data]"), std::string::npos);
    EXPECT_EQ(lines[1], "# " + target.string());
    EXPECT_EQ(lines[2], "#");
    EXPECT_EQ(lines[3], "#Input Power Data");
    EXPECT_EQ(lines[4], "[IP_" + project->GetName() + "-1100RPM]");
}

// A workbook is made from a text beside it. What is there under that name and was not written by
// an export (a file of the user's, a link, a folder) is never replaced unasked: the export is
// refused with the reason, naming the file, and writes nothing. Allowed, it replaces exactly that
// file; the text is then its own, and the next export to that workbook replaces it unasked.
TEST_F(ExportFixture, AWorkbookExportReplacesOnlyItsOwnTextBesideIt)
{
    AddPowers();
    // The workbook's text sits beside it under the same stem, so "report.xlsx" pairs with
    // "report.txt".
    const fs::path book = dir / "report.xlsx", text = dir / "report.txt";
    // The symbolic link case points here, so the test can show that the link's target is never
    // written through.
    const fs::path mine = dir / "mine.txt";
    std::ofstream(mine) << "the user's own lines\n";
    const struct
    {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"a file of the user's", [&] { std::ofstream(text) << "the user's own lines\n"; }},
        {"an export's text of another file", [&] { std::ofstream(text) << "#@x [Input Power Data]\n# /x.txt\n"; }},
        {"a link to a file of the user's", [&] { fs::create_symlink(mine, text); }},
        {"a folder", [&] { fs::create_directory(text); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all is used because the previous case may have left a folder under the text's
        // name.
        fs::remove_all(text);
        fs::remove(book);
        c.make();
        // symlink_status reports a link as a link rather than as the file it points to, so the
        // later check proves the link itself was kept.
        const fs::file_type type = fs::symlink_status(text).type();
        const std::string before = type == fs::file_type::regular ? ReadAll(text) : std::string();
        CInputPowerExport exporter(project);
        EXPECT_EQ(CInputPowerExport::ForeignTextBeside(book.string()), text.string());
        // Only the prompt added by this export is counted, since prompts from earlier cases stay
        // recorded.
        const size_t asked = prompts.Count();
        EXPECT_EQ(exporter.Export(book.string(), 0, "1100", StatusBarBoxes()), CInputPowerExport::resultRefused);
        ASSERT_EQ(prompts.Count(), asked + 1);
        EXPECT_EQ(prompts.Last().stringId, static_cast<uint32_t>(IDS_EXPORT_TEXT_KEPT));
        EXPECT_NE(prompts.Last().text.find(text.string()), std::string::npos) << prompts.Last().text;
        EXPECT_FALSE(fs::exists(book));
        EXPECT_EQ(fs::symlink_status(text).type(), type);
        if (type == fs::file_type::regular) {
            EXPECT_EQ(ReadAll(text), before);
        }
        EXPECT_EQ(ReadAll(mine), "the user's own lines\n");
    }

    // Allowed for the user's file: replaced, and from then on the export's own.
    fs::remove_all(text);
    std::ofstream(text) << "the user's own lines\n";
    CInputPowerExport exporter(project);
    // Allowing the one path lets the next export replace that user's file instead of refusing.
    exporter.AllowReplacingText(text.string());
    ASSERT_EQ(exporter.Export(book.string(), 0, "1100", StatusBarBoxes()), CInputPowerExport::resultDone)
        << (prompts.Count() ? prompts.Last().text : std::string());
    EXPECT_TRUE(fs::exists(book));
    // The replaced text now names itself on its second line, which is what makes it the export's
    // own.
    EXPECT_EQ(Lines(ReadAll(text))[1], "# " + text.string());
    EXPECT_EQ(CInputPowerExport::ForeignTextBeside(book.string()), "");
    const size_t asked = prompts.Count();
    // A new exporter has no allowance, yet replaces the text without asking because the text is
    // already the export's own.
    CInputPowerExport again(project);
    EXPECT_EQ(again.Export(book.string(), 0, "1200", StatusBarBoxes()), CInputPowerExport::resultDone);
    EXPECT_EQ(prompts.Count(), asked);
    EXPECT_NE(ReadAll(text).find("1200RPM"), std::string::npos);
    // A text export writes only the file it was given: nothing is beside it.
    EXPECT_EQ(CInputPowerExport::ForeignTextBeside(text.string()), "");
}

TEST_F(ExportFixture, TheWorkbookHoldsWhatTheTextHolds)
{
    AddPowers();
    CInputPowerExport exporter(project);
    const fs::path book = dir / "IP.xlsx";
    ASSERT_EQ(exporter.Export(book.string(), 0, "1200", StatusBarBoxes()), CInputPowerExport::resultDone)
        << (prompts.Count() ? prompts.Last().text : std::string());
    // The workbook export leaves its text behind, and the workbook is checked against that text.
    const fs::path text = dir / "IP.txt";
    ASSERT_TRUE(fs::exists(text)) << "the text stays beside the workbook";
    const std::vector<std::string> lines = Lines(ReadAll(text));

    // The values of the text, by subsystem.
    std::map<std::string, std::vector<std::string>> values;
    // A head line with two fields, the first starting with '[' and the second "3", is followed by
    // a row that gives the subsystem name and then its values.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::vector<std::string> head = Tabs(lines[i]);
        if (head.size() == 2 && head[1] == "3" && head[0].front() == '[') {
            const std::vector<std::string> row = Tabs(lines[i + 1]);
            values[row[0]] = std::vector<std::string>(row.begin() + 1, row.end());
        }
    }
    ASSERT_EQ(values.size(), 2u);

    // The workbook is read by openpyxl rather than by this program, and the test is skipped when
    // no such Python is found.
    const std::string python = PythonWithOpenpyxl();
    if (python.empty())
        GTEST_SKIP() << "python3 with openpyxl is not installed";
    const fs::path script = dir / "read.py";
    const fs::path out = dir / "read.txt";
    // The script writes the sheet names first, then one line per sheet row with each cell's repr,
    // so strings arrive quoted and numbers bare.
    std::ofstream(script) << "import openpyxl, sys\n"
                             "wb = openpyxl.load_workbook(sys.argv[1])\n"
                             "out = open(sys.argv[2], 'w', encoding='utf-8')\n"
                             "out.write('sheets\\t' + '\\t'.join(wb.sheetnames) + '\\n')\n"
                             "ws = wb.worksheets[0]\n"
                             "for row in ws.iter_rows():\n"
                             "  out.write('\\t'.join('' if c.value is None else repr(c.value) for c in row) + '\\n')\n";
    ASSERT_EQ(std::system((python + " " + script.string() + " " + book.string() + " " + out.string()).c_str()), 0);
    const std::vector<std::string> rows = Lines(ReadAll(out));
    ASSERT_GT(rows.size(), 10u) << ReadAll(out);
    EXPECT_EQ(rows[0], "sheets\tSheet1");
    auto cell = [&](size_t row, size_t col) {
        const std::vector<std::string> f = Tabs(rows[row]);
        return col - 1 < f.size() ? f[col - 1] : std::string();
    };
    // Header cells: the text's first four lines and the section name.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(cell(i + 1, 1), "'" + lines[i] + "'");
    EXPECT_EQ(cell(5, 1), "'IP_" + project->GetName() + "-1200RPM'");
    // The input-power group: a label row, then one row per band with a column per subsystem.
    size_t group = 0;
    // The first "#IP" cell in column 1 marks the label row of the input-power group.
    for (size_t r = 1; r < rows.size() && !group; ++r)
        if (cell(r, 1) == "'#IP'")
            group = r;
    ASSERT_GT(group, 0u);
    int checked = 0;
    // The label row names one subsystem per column from column 2 onward until the first empty
    // cell.
    for (size_t c = 2; !cell(group, c).empty(); ++c) {
        std::string name = cell(group, c);
        // The repr quotes are stripped to recover the plain subsystem name.
        name = name.substr(1, name.size() - 2);
        ASSERT_TRUE(values.count(name)) << name;
        const std::vector<std::string>& expected = values[name];
        for (size_t b = 0; b < expected.size(); ++b) {
            EXPECT_DOUBLE_EQ(std::stod(cell(group + 1 + b, c)), std::stod(expected[b])) << name << " band " << b;
            ++checked;
        }
    }
    // Two subsystems times the band count shows that every band of each map was compared.
    EXPECT_EQ(checked, 2 * static_cast<int>(project->GetOctaveManager()->GetFreqCount()));
}
