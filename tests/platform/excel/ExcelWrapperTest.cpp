/*
 * Tests the workbook layer end to end: cells, sheets and formats set through CExcelWrapper are
 * saved by the xlsx writer through CAtomicFile and read back by the xlsx reader, so the
 * file-replacement rules for links, pipes, folders and leftover side files hold for workbooks too.
 * Reader tests feed packages built in memory by the ZipBuilder.h helpers, checking what other
 * writers produce and that malformed or oversized input fails with a message. Tests that need a
 * second writer fork one, or use CWriterProcess with WriterFiles to hold a save half-way and list
 * its files beside the target. Interoperability checks run openpyxl through python3 and are
 * skipped when it is absent.
 */
#include "platform/base/AtomicFile.h"
#include "platform/excel/ExcelWrapper.h"
#include "platform/excel/SheetNameSet.h"
#include "platform/excel/XlsxReader.h"
#include "platform/excel/XlsxWriter.h"
#include "platform/excel/XlsxWriterLibrary.h"
#include "support/WriterFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include "ZipBuilder.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh folder of its own, made in SetUp and removed with everything in it in
// TearDown, so entry counts in a test see only that test's files.
class ExcelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the six X's in place, so the pattern must be a writable array and not a
        // pointer to a string literal.
        char pattern[] = "/tmp/orvex_excel_XXXXXX";
        // A fatal failure in SetUp skips the test body, so no test runs with an empty m_dir.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override
    {
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    static void WriteBytes(const std::string& path, const std::string& bytes)
    {
        // The temporary stream is flushed and closed at the end of this statement, so the bytes
        // are on disk before the caller's next line reads or saves.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        // A missing or unreadable file yields an empty string rather than an error.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path m_dir;
};

// Columns are numbered from 1 in letters with no zero digit: 26 is Z, 27 = 1*26+1 is AA, 702 =
// 26*26+26 is ZZ and 703 rolls over to AAA. A row or column of 0 gives an empty name.
TEST(ExcelNames, CellNamesSheetNamesAndExtensions)
{
    const struct
    {
        int row, col;
        const char* name;
    } cells[] = {{1, 1, "A1"},     {1, 26, "Z1"}, {3, 27, "AA3"}, {10, 702, "ZZ10"},
                 {4, 703, "AAA4"}, {0, 1, ""},    {1, 0, ""}};
    for (const auto& c : cells)
        EXPECT_EQ(CExcelWrapper::CellName(c.row, c.col), c.name) << c.row << "," << c.col;

    // The characters / : [ ] are dropped, so "a/b:c[1]" keeps only a, b, c and 1.
    std::string name = "a/b:c[1]";
    CExcelWrapper::MakeValidSheetName(name);
    EXPECT_EQ(name, "abc1");
    name = std::string(40, 'x');
    CExcelWrapper::MakeValidSheetName(name);
    EXPECT_EQ(name, std::string(31, 'x'));
    // Dropping comes before cutting: of 3 + 35 = 38 characters the three are removed, and the 35
    // y's left are cut to 31.
    name = "?*\\" + std::string(35, 'y');
    CExcelWrapper::MakeValidSheetName(name);
    EXPECT_EQ(name, std::string(31, 'y'));
    // Characters, not bytes: a Japanese name is not cut inside a character.
    name.clear();
    // Forty three-byte characters are cut to 31 characters, which is 93 bytes.
    for (int i = 0; i < 40; ++i)
        name += "\xE3\x81\x82"; // one kana
    CExcelWrapper::MakeValidSheetName(name);
    EXPECT_EQ(name.size(), 31u * 3);

    // The extension is compared without regard to case and both .xls and .xlsx count; a bare
    // "xlsx" with no dot does not.
    EXPECT_TRUE(CExcelWrapper::IsExcelFile("a/b.xlsx"));
    EXPECT_TRUE(CExcelWrapper::IsExcelFile("B.XLS"));
    EXPECT_TRUE(CExcelWrapper::IsExcelFile("c.XlSx"));
    EXPECT_FALSE(CExcelWrapper::IsExcelFile("d.csv"));
    EXPECT_FALSE(CExcelWrapper::IsExcelFile("xlsx"));
}

// Before Create every call fails: counts come back as -1, text as empty, and saving or closing
// returns false.
TEST(ExcelWrapper, EveryOperationNeedsWhatItActsOn)
{
    CExcelWrapper xl;
    EXPECT_FALSE(xl.Open());
    EXPECT_EQ(xl.GetSheetCount(), -1);
    EXPECT_EQ(xl.FindSheet("Sheet1"), -1);
    EXPECT_FALSE(xl.SetCellText(1, 1, "x"));
    EXPECT_EQ(xl.GetCellText(1, 1), "");
    EXPECT_FALSE(xl.SaveAs("/tmp/never.xlsx"));
    EXPECT_FALSE(xl.Close(false));
    EXPECT_FALSE(xl.Quit());

    // Open without a path starts a new workbook holding a single sheet named Sheet1.
    ASSERT_TRUE(xl.Create(false));
    ASSERT_TRUE(xl.Open());
    EXPECT_EQ(xl.GetSheetCount(), 1);
    EXPECT_EQ(xl.GetSheetName(), "Sheet1");
    EXPECT_FALSE(xl.SetCellText(0, 1, "x"));
    EXPECT_EQ(xl.GetCellText(0, 1), "");
    // The three-argument form takes a 1-based sheet number first, then row and column, as later
    // tests show: (2, 1, 1) reads A1 of the second sheet, which does not exist here.
    EXPECT_EQ(xl.GetCellText(2, 1, 1), ""); // no second sheet
    EXPECT_FALSE(xl.SelectSheet(2));
    // Selection compares names exactly, yet AddSheet below refuses "SHEET1" as a duplicate, so
    // uniqueness ignores case.
    EXPECT_FALSE(xl.SelectSheet("sheet1")); // names are compared exactly
    EXPECT_FALSE(xl.SetRangeBold(0, 1, 2, 2, true));
    // An end row and column of 0 give the single-cell range at the start.
    EXPECT_EQ(xl.GetRange(2, 3, 0, 0), (XlsxRange{2, 3, 2, 3}));
    // Sheet names a workbook cannot hold are refused, as is a second sheet of one name.
    EXPECT_FALSE(xl.AddSheet("a/b", 1));
    EXPECT_FALSE(xl.AddSheet("SHEET1", 1));
    EXPECT_TRUE(xl.AddSheet("Second", 1));
    EXPECT_EQ(xl.FindSheet("Second"), 2);
    // The added sheet becomes the active one, so later cell calls act on it.
    EXPECT_EQ(xl.GetSheetName(), "Second");
    // A huge range is refused instead of filling memory with formatted cells.
    EXPECT_FALSE(xl.SetRangeColor(1, 1, kXlsxMaxRows, kXlsxMaxCols, 6));
    // Quit drops the workbook, so the count returns to -1, the same as before Create.
    EXPECT_TRUE(xl.Quit());
    EXPECT_EQ(xl.GetSheetCount(), -1);
}

// What the layer writes it reads back: text, numbers, sheets, formats, merged ranges, notes.
TEST_F(ExcelTest, WrittenWorkbookReadsBackTheSame)
{
    const std::string path = Path("round.xlsx");
    {
        CExcelWrapper xl;
        xl.Create(false);
        ASSERT_TRUE(xl.Open());
        xl.SetCellText(1, 1, "Sensor ID");
        xl.SetCellText(1, 2, "\xE6\x84\x9F\xE5\xBA\xA6"); // Japanese text
        // SetCellText stores text that parses as a number as a Number cell ("12.5", "-1e-3") and
        // keeps anything else as text, blanks around a number included; SetCellString always keeps
        // text, so "007" keeps its zeros.
        xl.SetCellText(2, 1, "12.5");                     // a number as typed
        xl.SetCellString(2, 2, "007");                    // kept as text
        // Stored as a double, it comes back from the reader in its own rendering, "-0.001", not as
        // typed.
        xl.SetCellText(3, 1, "-1e-3");
        xl.SetCellText(3, 2, " 5 "); // blanks: text
        xl.SetRangeBold(1, 1, 1, 2, true);
        // The test expects colour index 6 to read back as the fill 0xFFFF00, and border colour 3
        // on the next line as 0xFF0000.
        xl.SetRangeColor(1, 1, 1, 2, 6);
        xl.SetRangeBorders(1, 1, 3, 2, xlEdgeBottom, xlContinuous, xlMedium, 3);
        xl.SetRangeBorders(2, 2, 2, 2, xlDiagonalUp, xlContinuous, xlThin, -1);
        // Merged ranges and notes are set on the sheet's own containers, since the wrapper has no
        // call for them.
        xl.GetActiveSheet()->MergedRanges().push_back({5, 1, 5, 3});
        xl.SetCellText(5, 1, "merged");
        xl.GetActiveSheet()->Notes()[{1, 1}] = "the sensor's name";
        // The widths asserted after reading: column 1 at least 9 for the bold "Sensor ID", and
        // column 4 exactly the 20.0 set here.
        ASSERT_TRUE(xl.AutoFitColumns(1, 3));
        ASSERT_TRUE(xl.SetColumnWidth(4, 20.0));
        // The new sheet is inserted at index 1 and becomes active, so the next cell lands on it
        // and reads back as sheet 2.
        ASSERT_TRUE(xl.AddSheet("Mic", 1));
        xl.SetCellText(1, 1, "second sheet");
        ASSERT_TRUE(xl.SaveAs(path)) << xl.ErrorText();
    }
    CExcelWrapper xl;
    xl.Create(false);
    // Open with a path reads the file into the wrapper made by Create; the first sheet is active
    // afterwards, as the reads from A1 show.
    ASSERT_TRUE(xl.Open(path)) << xl.ErrorText();
    ASSERT_EQ(xl.GetSheetCount(), 2);
    EXPECT_EQ(xl.FindSheet("Mic"), 2);
    EXPECT_EQ(xl.GetCellText(1, 1), "Sensor ID");
    EXPECT_EQ(xl.GetCellText(1, 2), "\xE6\x84\x9F\xE5\xBA\xA6");
    EXPECT_EQ(xl.GetCellText(2, 1), "12.5");
    EXPECT_EQ(xl.GetCell(2, 1)->type, XlsxCellType::Number);
    EXPECT_EQ(xl.GetCellText(2, 2), "007");
    EXPECT_EQ(xl.GetCell(2, 2)->type, XlsxCellType::String);
    EXPECT_EQ(xl.GetCellText(3, 1), "-0.001");
    EXPECT_EQ(xl.GetCellText(3, 2), " 5 ");
    EXPECT_EQ(xl.GetCellText(2, 1, 1), "second sheet");

    // Cells hold style indices into the workbook's list; GetStyle turns an index into the format
    // that was written.
    const CXlsxWorkbook& book = *xl.GetWorkbook();
    const XlsxStyle& head = book.GetStyle(xl.GetCell(1, 1)->style);
    EXPECT_TRUE(head.font.bold);
    EXPECT_EQ(head.fill, 0xFFFF00u);
    const XlsxStyle& bottom = book.GetStyle(xl.GetCell(3, 1)->style);
    EXPECT_EQ(bottom.bottom.style, XlsxBorderStyle::Medium);
    EXPECT_EQ(bottom.bottom.color, 0xFF0000u);
    const XlsxStyle& diagonal = book.GetStyle(xl.GetCell(2, 2)->style);
    EXPECT_TRUE(diagonal.diagonalUp);
    EXPECT_FALSE(diagonal.diagonalDown);
    EXPECT_EQ(diagonal.diagonal.style, XlsxBorderStyle::Thin);

    const CXlsxSheet& sheet = *xl.GetActiveSheet();
    ASSERT_EQ(sheet.MergedRanges().size(), 1u);
    EXPECT_EQ(sheet.MergedRanges()[0], (XlsxRange{5, 1, 5, 3}));
    EXPECT_EQ(sheet.GetNote(1, 1), "the sensor's name");
    ASSERT_TRUE(sheet.ColumnWidths().count(1));
    EXPECT_GE(sheet.ColumnWidths().at(1), 9.0); // "Sensor ID", bold
    EXPECT_DOUBLE_EQ(sheet.ColumnWidths().at(4), 20.0);
}

// The file name alone decides the format: the old-format constant is accepted for a path ending in
// .XLSX, while .xls in either case and other names are refused with a message naming .xlsx, and
// nothing is created.
TEST_F(ExcelTest, SaveAsTakesXlsxInAnyCaseAndRefusesBinaryWorkbooks)
{
    CExcelWrapper xl;
    xl.Create(false);
    ASSERT_TRUE(xl.Open());
    xl.SetCellText(1, 1, "kept");
    const std::string upper = Path("UPPER.XLSX");
    EXPECT_TRUE(xl.SaveAs(upper, xlExcel9795)) << xl.ErrorText();
    EXPECT_TRUE(fs::exists(upper));

    for (const std::string& refused : {Path("old.xls"), Path("old.XLS"), Path("plain.bin")}) {
        EXPECT_FALSE(xl.SaveAs(refused, xlExcel8)) << refused;
        EXPECT_NE(xl.ErrorText().find(".xlsx"), std::string::npos);
        EXPECT_FALSE(fs::exists(refused));
    }
    // A failed write leaves the previous file as it was.
    const std::string before = ReadBytes(upper);
    // A folder at the target makes the save fail; the count of 2 afterwards is UPPER.XLSX and this
    // folder, so no temporary file was left.
    fs::create_directory(Path("folder.xlsx"));
    EXPECT_FALSE(xl.SaveAs(Path("folder.xlsx")));
    EXPECT_EQ(ReadBytes(upper), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 2); // no temporary left
}

// A workbook is saved as every file is: a pipe or a folder at the path (or behind a link) is
// refused with what it is and stays; a link to a workbook is written through and stays a link.
TEST_F(ExcelTest, SaveAsReplacesOnlyRegularFilesAndWritesThroughLinks)
{
    CExcelWrapper xl;
    xl.Create(false);
    ASSERT_TRUE(xl.Open());
    xl.SetCellText(1, 1, "first");
    const std::string real = Path("real.xlsx");
    ASSERT_TRUE(xl.SaveAs(real)) << xl.ErrorText();
    fs::create_symlink("real.xlsx", Path("link.xlsx"));
    xl.SetCellText(1, 1, "second");
    // Saving through the link writes the workbook into real.xlsx and leaves link.xlsx a link, as
    // the read of real.xlsx below confirms.
    ASSERT_TRUE(xl.SaveAs(Path("link.xlsx"))) << xl.ErrorText();
    EXPECT_TRUE(fs::is_symlink(Path("link.xlsx")));
    CExcelWrapper back;
    back.Create(false);
    ASSERT_TRUE(back.Open(real)) << back.ErrorText();
    EXPECT_EQ(back.GetCellText(1, 1), "second");

    // A pipe, a link to it and a folder, each with an .xlsx name, so only what is at the path can
    // cause the refusal.
    ASSERT_EQ(::mkfifo(Path("pipe.xlsx").c_str(), 0600), 0);
    fs::create_symlink("pipe.xlsx", Path("to-pipe.xlsx"));
    fs::create_directory(Path("folder.xlsx"));
    const struct
    {
        const char* name;
        const char* reason;
        fs::file_type kind;
    } cases[] = {{"pipe.xlsx", "it is a pipe, not a file", fs::file_type::fifo},
                 {"to-pipe.xlsx", "it is a pipe, not a file", fs::file_type::fifo},
                 {"folder.xlsx", "it is a folder, not a file", fs::file_type::directory}};
    // Counted before the loop so that each refused save can be checked for leaving no side file
    // behind.
    const auto entries = std::distance(fs::directory_iterator(m_dir), fs::directory_iterator());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(xl.SaveAs(Path(c.name)));
        EXPECT_NE(xl.ErrorText().find(c.reason), std::string::npos) << xl.ErrorText();
        // fs::status follows links, so the link to the pipe still reports a fifo; the next check
        // confirms the link itself is still a link.
        EXPECT_EQ(fs::status(Path(c.name)).type(), c.kind);
    }
    EXPECT_TRUE(fs::is_symlink(Path("to-pipe.xlsx")));
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), entries) << "no temporary left";
}

// A save killed part way leaves the package it was building beside the workbook (and, killed while
// the numbers were written again, the zip library's file beside that). The next save removes what
// a process that no longer runs left, and leaves the files of a running one, and of other
// workbooks, alone.
TEST_F(ExcelTest, TheNextSaveRemovesWhatAKilledSaveLeftBeside)
{
    // The workbook is saved once first so that it exists before side files are placed beside it.
    const std::string book = Path("book.xlsx");
    CExcelWrapper xl;
    xl.Create(false);
    ASSERT_TRUE(xl.Open());
    xl.SetCellText(1, 1, "first");
    ASSERT_TRUE(xl.SaveAs(book)) << xl.ErrorText();

    // The side files of a save in a process that has ended, named as that process named them.
    int pipeEnds[2];
    // The pipe carries the side-file names from the child back to this process.
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // SideFilePath runs in the child so each name carries the child's process id, which
        // belongs to an ended process once the child is reaped.
        const std::string left = CAtomicFile::SideFilePath(book) + "\n" + CAtomicFile::SideFilePath(book);
        // _exit leaves the child without running the test framework's or the program's exit
        // handlers a second time.
        const bool written = ::write(pipeEnds[1], left.data(), left.size()) == static_cast<ssize_t>(left.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    std::string names;
    char buffer[512];
    // Reading stops at end of file, which comes only because the parent closed its write end
    // above; with it open the read would wait forever.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        names.append(buffer, static_cast<size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    // Waiting for the child ensures the id in the names belongs to a process that has ended before
    // the save's clean-up looks at it.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const size_t cut = names.find('\n');
    ASSERT_NE(cut, std::string::npos) << names;
    const fs::path deadPackage = names.substr(0, cut);
    // The appended suffix imitates the random tail the zip library adds to a file it writes beside
    // the package.
    const fs::path deadZipTemp = names.substr(cut + 1) + ".AbC123";
    ASSERT_EQ(deadPackage.parent_path(), m_dir);
    ASSERT_NE(deadPackage.filename().string().find(std::to_string(child)), std::string::npos) << deadPackage;

    // The parent of this test process is still running, so files carrying its id stand for a save
    // in progress elsewhere.
    const std::string running = std::to_string(::getppid());
    const fs::path kept[] = {
        CAtomicFile::SideFilePath(book),                              // this process's own
        m_dir / (".book.xlsx." + running + ".0.tmp"),                 // a running process's
        m_dir / (".book.xlsx." + running + ".3.tmp.XyZ789"),          // and its zip library's
        m_dir / (".other.xlsx." + std::to_string(child) + ".0.tmp"),  // another workbook's
        m_dir / (".book.xlsx." + std::to_string(child) + ".0.tmp.x"), // a name only alike
        m_dir / ".book.xlsx.tmp-AbC123",                              // no writer's id: the user's
    };
    for (const fs::path& p : {deadPackage, deadZipTemp})
        WriteBytes(p.string(), "left by a killed save");
    for (const fs::path& p : kept)
        WriteBytes(p.string(), "in use");

    xl.SetCellText(1, 1, "second");
    // This save's clean-up must remove the two files of the ended child and keep every file in the
    // list above.
    ASSERT_TRUE(xl.SaveAs(book)) << xl.ErrorText();
    EXPECT_FALSE(fs::exists(deadPackage));
    EXPECT_FALSE(fs::exists(deadZipTemp));
    for (const fs::path& p : kept)
        EXPECT_TRUE(fs::exists(p)) << p;
    CExcelWrapper back;
    back.Create(false);
    ASSERT_TRUE(back.Open(book)) << back.ErrorText();
    EXPECT_EQ(back.GetCellText(1, 1), "second");
}

// A save held half-way: once the library has written its package, the save tells so and waits for
// the word to go on, with its temporary file and the package beside the workbook.
int g_heldTell = -1, g_heldWait = -1;
// The library's own close function, kept so the replacement can call it before holding the save.
decltype(&::workbook_close) g_libraryClose = nullptr;
// Calls the library's close, which writes the package, then sends "+" and blocks until one byte
// arrives; if either pipe call fails the process ends at once with status 2, so the held save
// never carries on.
lxw_error CloseAndHold(lxw_workbook* book)
{
    const lxw_error closed = g_libraryClose(book);
    char go = 0;
    if (::write(g_heldTell, "+", 1) != 1 || ::read(g_heldWait, &go, 1) != 1)
        ::_exit(2);
    return closed;
}

// Two processes save the same workbook at once: the second one's save, clean-up included, runs
// from start to end while the first one is held with its files open beside the workbook. Neither
// removes the other's files, both saves complete, and the workbook is the one saved last.
TEST_F(ExcelTest, TwoProcessesSavingOneWorkbookAtOnceBothComplete)
{
    const std::string book = Path("book.xlsx");
    CExcelWrapper xl;
    xl.Create(false);
    ASSERT_TRUE(xl.Open());
    xl.SetCellText(1, 1, "before");
    ASSERT_TRUE(xl.SaveAs(book)) << xl.ErrorText(); // the libraries are loaded before the fork
    CWriterProcess other;
    // The function runs in the other process, with tell to write to this one and wait to read its
    // go-ahead.
    ASSERT_TRUE(other.Start([&](int tell, int wait) {
        // Only this process's copy of the loaded functions is changed.
        auto& library = const_cast<CXlsxWriterLibrary&>(*CXlsxWriterLibrary::Get());
        // The original pointer must be saved before it is replaced, or CloseAndHold would call
        // itself.
        g_libraryClose = library.workbook_close;
        library.workbook_close = &CloseAndHold;
        g_heldTell = tell;
        g_heldWait = wait;
        xl.SetCellText(1, 1, "first");
        const bool saved = xl.SaveAs(book);
        // told stays empty when the save succeeds, so what this process reads from it is empty
        // exactly when the first save worked.
        const std::string told = saved ? std::string() : xl.ErrorText() + " ";
        return ::write(tell, told.data(), told.size()) == static_cast<ssize_t>(told.size()) && saved;
    }));
    // One "+" means the other save has closed its package and is held with its files beside the
    // workbook.
    EXPECT_EQ(other.Heard(1), "+");
    const std::vector<fs::path> held = WriterFiles(book, other.Pid());
    EXPECT_EQ(held.size(), 2u) << "its temporary file and its package";

    xl.SetCellText(1, 1, "second");
    // This save runs from start to end, clean-up included, while the other is held.
    EXPECT_TRUE(xl.SaveAs(book)) << xl.ErrorText();
    for (const fs::path& p : held)
        EXPECT_TRUE(fs::exists(p)) << p << " of the running save was removed";
    {
        CExcelWrapper back;
        back.Create(false);
        EXPECT_TRUE(back.Open(book)) << back.ErrorText();
        EXPECT_EQ(back.GetCellText(1, 1), "second");
    }

    // told receives what the other process wrote after its save; an empty text means it saved.
    std::string told;
    EXPECT_TRUE(other.Finish(told)) << told;
    EXPECT_EQ(told, "") << "the first save failed";
    CExcelWrapper back;
    back.Create(false);
    ASSERT_TRUE(back.Open(book)) << back.ErrorText();
    // The held save finished last, so its rename put "first" in place over "second".
    EXPECT_EQ(back.GetCellText(1, 1), "first");
    // The workbook alone is left: neither process left a temporary file or a package.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1) << "no file left beside";
}

TEST_F(ExcelTest, ReaderTakesWhatOtherWritersPut)
{
    // Prefixed element names, inline strings, rich text, phonetic runs, cells without addresses,
    // booleans, formula results, errors and dates.
    const std::string sst = "<x:sst xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                            "<x:si><x:t>plain</x:t></x:si>"
                            "<x:si><x:r><x:rPr><x:b/></x:rPr><x:t>bold "
                            "</x:t></x:r><x:r><x:rPr><x:strike/></x:rPr><x:t>struck</x:t></x:r></x:si>"
                            "<x:si><x:t>\xE6\xBC\xA2\xE5\xAD\x97</x:t><x:rPh sb=\"0\" "
                            "eb=\"1\"><x:t>\xE3\x81\x8B\xE3\x82\x93</x:t></x:rPh></x:si>"
                            "<x:si><x:t xml:space=\"preserve\"> </x:t></x:si>"
                            "<x:si><x:t>line_x000D_end</x:t></x:si>"
                            "</x:sst>";
    // The dimension claims the whole sheet, but only cells present in sheetData are stored.
    const std::string sheet = SheetXml(
        "<dimension ref=\"A1:XFD1048576\"/><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c><c t=\"s\"><v>2</v></c></row>"
        "<row><c t=\"inlineStr\"><is><t>inline</t></is></c><c t=\"b\"><v>1</v></c><c t=\"str\"><f>A1</f><v>calc</v></c>"
        "<c t=\"e\"><v>#DIV/0!</v></c><c t=\"s\"><v>3</v></c><c t=\"s\"><v>4</v></c></row>"
        "<row r=\"1048576\"><c r=\"XFD1048576\"><v>42</v></c></row>"
        "</sheetData>");
    // Parts are packed in memory and read with ReadMemory, so no file is involved.
    const std::string bytes = BuildStoredZip(MinimalWorkbookParts(sheet, sst));
    CXlsxReader reader;
    CXlsxWorkbook book;
    ASSERT_TRUE(reader.ReadMemory(bytes.data(), bytes.size(), book)) << reader.ErrorText();
    const CXlsxSheet& s = *book.GetSheet(0);
    auto text = [&](int r, int c) {
        return s.FindCell(r, c) ? book.CellText(*s.FindCell(r, c)) : std::string("<none>");
    };
    EXPECT_EQ(text(1, 1), "plain");
    EXPECT_EQ(text(1, 2), "bold struck");
    ASSERT_EQ(s.FindCell(1, 2)->runs.size(), 2u);
    EXPECT_TRUE(s.FindCell(1, 2)->runs[0].font.bold);
    EXPECT_TRUE(s.FindCell(1, 2)->runs[1].font.strike);
    // The phonetic reading inside the shared string is left out of the cell's text.
    EXPECT_EQ(text(1, 3), "\xE6\xBC\xA2\xE5\xAD\x97"); // without its reading
    EXPECT_EQ(text(2, 1), "inline");
    EXPECT_EQ(text(2, 2), "TRUE");
    EXPECT_EQ(text(2, 3), "calc");
    EXPECT_EQ(text(2, 4), "#DIV/0!");
    // With xml:space="preserve" the single blank is kept as the cell's text.
    EXPECT_EQ(text(2, 5), " ");
    // The escape _x000D_ is decoded to a carriage return.
    EXPECT_EQ(text(2, 6), "line\rend");
    EXPECT_EQ(text(1048576, 16384), "42");
    // 3 cells in row 1, 6 in row 2 and 1 in the last row make 10.
    EXPECT_EQ(s.CellCount(), 10u); // the dimension claimed the whole sheet; only cells are kept

    // Serial day numbers from the 1900 base: 45292 is 2024-01-01, and 0.75 of a day is 18:00. Day
    // 60 is the 29 February 1900 the format counts, and the second argument switches to the 1904
    // base, where day 0 is 1904-01-01.
    EXPECT_EQ(CXlsxWorkbook::DateText(45292.0, false), "2024-01-01");
    EXPECT_EQ(CXlsxWorkbook::DateText(45292.75, false), "2024-01-01 18:00:00");
    EXPECT_EQ(CXlsxWorkbook::DateText(60.0, false), "1900-02-29");
    EXPECT_EQ(CXlsxWorkbook::DateText(1.0, false), "1900-01-01");
    EXPECT_EQ(CXlsxWorkbook::DateText(0.0, true), "1904-01-01");
}

TEST_F(ExcelTest, UntrustedWorkbooksFailWithAMessage)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* message; // a piece of the expected message
    };
    const std::string ok = "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>";
    // Wraps a sheet body, and shared strings if given, in an otherwise minimal package.
    auto with = [](const std::string& body, const std::string& sst = "") {
        return BuildStoredZip(MinimalWorkbookParts(SheetXml(body), sst));
    };
    // Builds a package that is valid except that the named part is removed.
    auto withoutPart = [&](const std::string& part) {
        auto parts = MinimalWorkbookParts(SheetXml(ok));
        std::erase_if(parts, [&](const auto& p) { return p.first == part; });
        return BuildStoredZip(parts);
    };
    // The case the table names a binary workbook: eight fixed leading bytes, then zeros up to 512
    // bytes.
    const std::string compound = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0');
    std::string truncated = with(ok);
    // Half of a valid package, so the zip's directory at its end is gone.
    truncated.resize(truncated.size() / 2);
    const Case cases[] = {
        {"binary workbook", compound, ".xlsx"},
        {"not a package", "just some text, not a zip", "not an .xlsx"},
        {"cut-off package", truncated, "not an .xlsx"},
        {"no workbook part", withoutPart("xl/workbook.xml"), "no workbook part"},
        {"missing sheet part", withoutPart("xl/worksheets/sheet1.xml"), "sheet1.xml is missing"},
        {"malformed XML", with("<sheetData><row><c><v>1</v></row></sheetData>"), "not well-formed"},
        {"row 0", with("<sheetData><row r=\"0\"/></sheetData>"), "bad row number"},
        {"row past the sheet", with("<sheetData><row r=\"1048577\"/></sheetData>"), "bad row number"},
        {"column past the sheet", with("<sheetData><row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row></sheetData>"),
         "bad cell reference"},
        {"cell in another row", with("<sheetData><row r=\"1\"><c r=\"A2\"><v>1</v></c></row></sheetData>"),
         "bad cell reference"},
        {"missing shared string", with("<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c></row></sheetData>"),
         "missing shared string"},
        {"huge shared string index",
         with("<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>99999999999999999999999</v></c></row></sheetData>"),
         "missing shared string"},
        {"bad number", with("<sheetData><row r=\"1\"><c r=\"A1\"><v>1e99999</v></c></row></sheetData>"), "bad number"},
        {"bad merged range", with(ok + "<mergeCells><mergeCell ref=\"A1:ZZZZ9\"/></mergeCells>"), "bad merged range"},
    };
    for (const Case& c : cases) {
        CXlsxReader reader;
        CXlsxWorkbook book;
        EXPECT_FALSE(reader.ReadMemory(c.bytes.data(), c.bytes.size(), book, "case.xlsx")) << c.what;
        EXPECT_NE(reader.ErrorText().find(c.message), std::string::npos) << c.what << ": " << reader.ErrorText();
        // A failed read leaves the workbook with no sheets, never partly filled.
        EXPECT_EQ(book.GetSheetCount(), 0) << c.what;
    }

    // Through the wrapper, a binary workbook named .xls and one in disguise are both refused.
    CExcelWrapper xl;
    xl.Create(false);
    WriteBytes(Path("old.xls"), compound);
    WriteBytes(Path("disguised.xlsx"), compound);
    for (const char* name : {"old.xls", "disguised.xlsx"}) {
        // The content decides: the binary bytes are refused under both names with a message saying
        // they cannot be read as an .xlsx.
        EXPECT_FALSE(xl.Open(Path(name)));
        EXPECT_NE(xl.ErrorText().find("as an .xlsx"), std::string::npos) << xl.ErrorText();
    }
    // A missing file fails and leaves the wrapper with no workbook.
    EXPECT_FALSE(xl.Open(Path("absent.xlsx")));
    EXPECT_EQ(xl.GetSheetCount(), -1);
}

// A part that unpacks far beyond its bound is cut off while reading, whatever its entry claims.
TEST_F(ExcelTest, ZipBombIsRefusedWithinItsBound)
{
    const std::string path = Path("bomb.xlsx");
    std::string huge = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    // 3 MiB of spaces, deflated to almost nothing, so the part unpacks far beyond the 1 MiB bound
    // set below.
    huge += std::string(3 << 20, ' ');
    huge += "</sheetData></worksheet>";
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    const auto parts = MinimalWorkbookParts("");
    for (const auto& [name, data] : parts) {
        const std::string& body = name == "xl/worksheets/sheet1.xml" ? huge : data;
        // With freep 0 the zip library does not own the buffer; body points into huge or into
        // parts, both of which live until zip_close writes the archive.
        zip_source_t* src = zip_source_buffer(z, body.data(), body.size(), 0);
        ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
    EXPECT_LT(fs::file_size(path), 64u * 1024); // deflated to almost nothing

    XlsxReadLimits limits;
    // The per-part bound of 1 MiB is below the 3 MiB part, so reading that part is cut off.
    limits.maxPartBytes = 1 << 20;
    CXlsxReader reader(limits);
    CXlsxWorkbook book;
    EXPECT_FALSE(reader.ReadFile(path, book));
    EXPECT_NE(reader.ErrorText().find("more than 1 MB"), std::string::npos) << reader.ErrorText();

    // The per-part bound is raised to 8 MiB so that only the 2 MiB bound on all parts together can
    // stop the read.
    limits.maxPartBytes = 8 << 20;
    limits.maxTotalBytes = 2 << 20;
    CXlsxReader totalBound(limits);
    EXPECT_FALSE(totalBound.ReadFile(path, book));
    EXPECT_NE(totalBound.ErrorText().find("exceed"), std::string::npos) << totalBound.ErrorText();

    // Bounds are reset to their defaults, then only the cell count is limited, to 2, against a row
    // of three cells.
    limits = XlsxReadLimits();
    limits.maxCells = 2;
    CXlsxReader cellBound(limits);
    const std::string three = BuildStoredZip(MinimalWorkbookParts(
        SheetXml("<sheetData><row r=\"1\"><c><v>1</v></c><c><v>2</v></c><c><v>3</v></c></row></sheetData>")));
    EXPECT_FALSE(cellBound.ReadMemory(three.data(), three.size(), book));
    EXPECT_NE(cellBound.ErrorText().find("more than 2 cells"), std::string::npos);
}

// ---- the independent reader and writer ----

// The first Python that has openpyxl: the one on the path, else the system's own (the Debian
// package installs there); empty when there is none.
std::string PythonWithOpenpyxl()
{
    // Each candidate runs a one-line import with all output discarded; exit status 0 means
    // openpyxl is there.
    for (const char* python : {"python3", "/usr/bin/python3"})
        if (std::system((std::string(python) + " -c 'import openpyxl' >/dev/null 2>&1").c_str()) == 0)
            return python;
    return std::string();
}

TEST_F(ExcelTest, OpenpyxlReadsWhatTheLayerWrites)
{
    const std::string python = PythonWithOpenpyxl();
    if (python.empty())
        GTEST_SKIP() << "python3 with openpyxl is not installed";
    const std::string path = Path("ours.xlsx");
    CExcelWrapper xl;
    xl.Create(false);
    ASSERT_TRUE(xl.Open());
    xl.SetCellText(1, 1, "ID");
    xl.SetCellText(1, 2, "\xE6\x84\x9F\xE5\xBA\xA6");
    xl.SetCellText(2, 1, "A-01");
    xl.SetCellText(2, 2, "2.5");
    xl.SetRangeBold(1, 1, 1, 2, true);
    // The script below expects colour index 4 to read back from openpyxl as the solid fill
    // FF00FF00.
    xl.SetRangeColor(2, 1, 2, 1, 4);
    xl.SetRangeBorders(2, 2, 2, 2, xlEdgeLeft, xlDash, xlThin, -1);
    xl.SetColumnWidth(1, 20);
    ASSERT_TRUE(xl.AddSheet("Hammer", 1));
    xl.SetCellText(3, 3, "x");
    ASSERT_TRUE(xl.SaveAs(path)) << xl.ErrorText();

    const std::string script = Path("read.py");
    // One line per non-empty cell: sheet, coordinate, the value's repr, bold, the colour of a
    // solid fill or "-", and the left border style. repr quotes text but not numbers, so B2
    // confirms 2.5 was written as a number.
    std::ofstream(script)
        << "import openpyxl, sys\n"
           "wb = openpyxl.load_workbook(sys.argv[1])\n"
           "out = open(sys.argv[2], 'w', encoding='utf-8')\n"
           "for ws in wb.worksheets:\n"
           "  for row in ws.iter_rows():\n"
           "    for c in row:\n"
           "      if c.value is not None:\n"
           "        out.write('%s|%s|%r|%s|%s|%s\\n' % (ws.title, c.coordinate, c.value, c.font.b,\n"
           "          c.fill.fgColor.rgb if c.fill.fill_type == 'solid' else '-', c.border.left.style))\n"
           "out.write('width|%s\\n' % wb['Sheet1'].column_dimensions['A'].width)\n";
    const std::string out = Path("read.txt");
    // Arguments are not quoted, which holds because the mkdtemp folder name contains no blanks.
    ASSERT_EQ(std::system((python + " " + script + " " + path + " " + out).c_str()), 0);
    EXPECT_EQ(ReadBytes(out),
              "Sheet1|A1|'ID'|True|-|None\n"
              "Sheet1|B1|'\xE6\x84\x9F\xE5\xBA\xA6'|True|-|None\n"
              "Sheet1|A2|'A-01'|False|FF00FF00|None\n"
              "Sheet1|B2|2.5|False|-|dashed\n"
              "Hammer|C3|'x'|False|-|None\n"
              "width|20.7109375\n"); // 20 characters and the cell padding, as the file stores widths
}

TEST_F(ExcelTest, LayerReadsWhatOpenpyxlWrites)
{
    const std::string python = PythonWithOpenpyxl();
    if (python.empty())
        GTEST_SKIP() << "python3 with openpyxl is not installed";
    const std::string path = Path("theirs.xlsx");
    const std::string script = Path("write.py");
    std::ofstream(script) << "import openpyxl, sys\n"
                             "from openpyxl.styles import Font, PatternFill, Border, Side\n"
                             "from openpyxl.comments import Comment\n"
                             "wb = openpyxl.Workbook()\n"
                             "ws = wb.active\n"
                             "ws.title = 'Accel'\n"
                             "ws['A1'] = 'Sensor ID'\n"
                             "ws['B1'] = 'Sensor ID'\n" // a shared string used twice
                             "ws['A2'] = 10.25\n"
                             "ws['B2'] = 7\n"
                             "ws['C2'] = '\xE5\x8A\xA0\xE9\x80\x9F\xE5\xBA\xA6'\n"
                             "ws['A1'].font = Font(bold=True, strike=True)\n"
                             "ws['B2'].fill = PatternFill('solid', fgColor='FFCC99')\n"
                             "ws['C2'].border = Border(diagonal=Side(style='thin'), diagonalDown=True)\n"
                             "ws['A2'].comment = Comment('calibrated', 'lab')\n"
                             "ws.merge_cells('A4:C5')\n"
                             "ws['A4'] = 'block'\n"
                             "ws['D6'] = None\n"
                             "wb.create_sheet('Mic')['B3'] = 'second'\n"
                             "wb.create_sheet('Hammer')['A1'] = True\n"
                             "wb.save(sys.argv[1])\n";
    // The script must exit with 0, so any openpyxl failure stops the test here.
    ASSERT_EQ(std::system((python + " " + script + " " + path).c_str()), 0);

    CExcelWrapper xl;
    xl.Create(false);
    ASSERT_TRUE(xl.Open(path)) << xl.ErrorText();
    ASSERT_EQ(xl.GetSheetCount(), 3);
    EXPECT_EQ(xl.FindSheet("Mic"), 2);
    EXPECT_EQ(xl.GetCellText(1, 1), "Sensor ID");
    EXPECT_EQ(xl.GetCellText(1, 2), "Sensor ID");
    EXPECT_EQ(xl.GetCellText(2, 1), "10.25");
    EXPECT_EQ(xl.GetCellText(2, 2), "7");
    EXPECT_EQ(xl.GetCellText(2, 3), "\xE5\x8A\xA0\xE9\x80\x9F\xE5\xBA\xA6");
    EXPECT_EQ(xl.GetCellText(2, 3, 2), "second");
    EXPECT_EQ(xl.GetCellText(3, 1, 1), "TRUE");
    const CXlsxWorkbook& book = *xl.GetWorkbook();
    EXPECT_TRUE(book.GetStyle(xl.GetCell(1, 1)->style).font.bold);
    EXPECT_TRUE(book.GetStyle(xl.GetCell(1, 1)->style).font.strike);
    EXPECT_EQ(book.GetStyle(xl.GetCell(2, 2)->style).fill, 0xFFCC99u);
    EXPECT_TRUE(book.GetStyle(xl.GetCell(2, 3)->style).diagonalDown);
    EXPECT_EQ(book.GetStyle(xl.GetCell(2, 3)->style).diagonal.style, XlsxBorderStyle::Thin);
    // Only part of the note is checked, so text openpyxl adds around the comment does not matter.
    EXPECT_EQ(xl.GetActiveSheet()->GetNote(2, 1).find("calibrated") != std::string::npos, true);
    ASSERT_EQ(xl.GetActiveSheet()->MergedRanges().size(), 1u);
    // A4:C5 becomes {4, 1, 5, 3}: first row, first column, last row, last column.
    EXPECT_EQ(xl.GetActiveSheet()->MergedRanges()[0], (XlsxRange{4, 1, 5, 3}));
    EXPECT_EQ(xl.GetCellText(4, 1), "block");
}

} // namespace

TEST(ExcelNames, UniqueSheetNames)
{
    // Names already used; the check for clashes ignores case.
    const std::vector<std::string> taken{"BLIXs", "Plan", "Plan (2)", std::string(31, 'x')};
    const struct
    {
        const char* name;
        std::string sheet;
    } cases[] = {
        {"plan", "plan (3)"},   // case does not make a name another
        {"'quoted'", "quoted"}, // no apostrophe at either end
        {"[]:", "Sheet"},       // nothing left of it
        {"New", "New"},         {"", "Sheet"},
    };
    // "plan" clashes with "Plan" and "Plan (2)", so it gets (3); "[]:" loses every character and
    // falls back to "Sheet".
    for (const auto& c : cases)
        EXPECT_EQ(CExcelWrapper::MakeUniqueSheetName(c.name, taken), c.sheet) << c.name;
    // Forty x's cut to 31 clash with the taken name; " (2)" takes 4 characters, so the head is cut
    // to 27.
    EXPECT_EQ(CExcelWrapper::MakeUniqueSheetName(std::string(40, 'x'), taken), std::string(27, 'x') + " (2)");
    // With a mark the number follows it, and the head still leaves the name within 31.
    EXPECT_EQ(CExcelWrapper::MakeUniqueSheetName(std::string(40, 'x'), taken, "~"), std::string(29, 'x') + "~2");
}

TEST(ExcelNames, SheetNamesOfManyAlikePlansAreTakenInTurn)
{
    // Take returns a free name and records it, so each call sees the names of those before.
    CSheetNameSet taken({"BLIXs", "Run (3)"});
    EXPECT_EQ(taken.Take("run"), "run");
    EXPECT_EQ(taken.Take("Run"), "Run (2)");
    // "RUN" clashes with run, Run (2) and Run (3), so the first free number is 4.
    EXPECT_EQ(taken.Take("RUN"), "RUN (4)"); // (3) was there before
    EXPECT_EQ(taken.Take("Run", "~"), "Run~2");
    std::string last;
    for (int k = 0; k < 20000; ++k)
        last = taken.Take("Run");
    // Numbers 2, 3 and 4 are taken, so 20000 more takes use 5 to 20004.
    EXPECT_EQ(last, "Run (20004)");
    // Each form agrees with the one-off rule against the same names.
    std::vector<std::string> names{"BLIXs"};
    CSheetNameSet set(names);
    // After each take the result joins names, so the set and the one-off rule face the same names
    // every time, repeats included.
    for (const std::string& name :
         std::vector<std::string>{"a/b", "a/b", std::string(40, 'x'), std::string(40, 'x'), "'q'"}) {
        const std::string expected = CExcelWrapper::MakeUniqueSheetName(name, names);
        EXPECT_EQ(set.Take(name), expected);
        names.push_back(expected);
    }
}

TEST_F(ExcelTest, EveryCellFormatOfALargeStylesPartIsKept)
{
    // A styles part of 200,000 cell formats, each of its own number format.
    constexpr int kFormats = 200000;
    std::string styles = "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><cellXfs>";
    for (int i = 0; i < kFormats; ++i)
        styles += "<xf numFmtId=\"" + std::to_string(i) + "\"/>";
    styles += "</cellXfs></styleSheet>";
    auto parts = MinimalWorkbookParts(SheetXml("<sheetData><row r=\"1\"><c r=\"A1\" s=\"199999\"><v>1</v></c>"
                                               "<c r=\"B1\" s=\"14\"><v>2</v></c></row></sheetData>"));
    // The minimal parts have no styles relationship, so one is added for the styles part to be
    // read.
    for (auto& [name, data] : parts)
        if (name == "xl/_rels/workbook.xml.rels")
            data.insert(data.rfind("</Relationships>"),
                        "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                        "relationships/styles\" Target=\"styles.xml\"/>");
    parts.emplace_back("xl/styles.xml", styles);
    const std::string bytes = BuildStoredZip(parts);
    CXlsxReader reader;
    CXlsxWorkbook book;
    ASSERT_TRUE(reader.ReadMemory(bytes.data(), bytes.size(), book)) << reader.ErrorText();
    // s="199999" on A1 refers to the last of the 200,000 formats.
    EXPECT_EQ(book.GetStyleCount(), kFormats); // the first equals the default style
    const CXlsxSheet* sheet = book.GetSheet(0);
    EXPECT_EQ(book.GetStyle(sheet->FindCell(1, 1)->style).numFmtId, 199999);
    // Cell B1 uses format 14, a date, so its value 2 reads as the second day of the 1900 base.
    EXPECT_EQ(book.CellText(*sheet->FindCell(1, 2)), "1900-01-02"); // format 14 is a date
    // Adding a style the workbook has gives its index.
    XlsxStyle again;
    // Format ids 0 to 199,999 all exist, so a style differing from the default only in id 123456
    // matches one already listed and the count stays the same.
    again.numFmtId = 123456;
    EXPECT_EQ(book.GetStyle(book.AddStyle(again)).numFmtId, 123456);
    EXPECT_EQ(book.GetStyleCount(), kFormats);
}

// Styles added as a list get the indices they get one by one: repeats within the list, across its
// batches and of styles the workbook had are found, and every field comes back as it went in.
TEST(XlsxStyles, AListOfStylesGetsTheIndicesAddedOneByOne)
{
    std::vector<XlsxStyle> styles;
    // Each field cycles on its own modulus, so many of the 1000 styles repeat one another.
    for (int i = 0; i < 1000; ++i) {
        XlsxStyle s;
        s.font.bold = i % 2 == 0;
        s.font.color = i % 3 == 0 ? kXlsxNoColor : 0x112233u * uint32_t(i % 5);
        s.fill = i % 7 == 0 ? kXlsxNoColor : 0xFFCC00u + uint32_t(i % 11);
        s.left.style = static_cast<XlsxBorderStyle>(i % 4);
        s.diagonal = {XlsxBorderStyle::Thin, uint32_t(i % 13)};
        s.diagonalDown = i % 17 == 0;
        s.numFmtId = 164 + i % 97;
        s.numFmt = i % 5 == 0 ? std::string() : "0.0" + std::string(size_t(i % 9), '0') + " \"m\"";
        styles.push_back(s);
    }
    // The default style is expected to map to index 0, as checked at all[1000].
    styles.push_back(XlsxStyle());   // the default style
    styles.push_back(styles[3]);     // a repeat from an earlier batch
    styles.push_back(styles.back()); // a repeat next to it

    CXlsxWorkbook single, listed;
    std::vector<int> one, all(styles.size());
    for (const XlsxStyle& s : styles)
        one.push_back(single.AddStyle(s));
    // The list has to find this style in the workbook as well as those it adds itself.
    listed.AddStyle(styles[500]); // a style the workbook has before the list
    listed.AddStyles(styles.data(), styles.size(), all.data());
    for (size_t i = 0; i < styles.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(single.GetStyle(one[i]), styles[i]);
        EXPECT_EQ(listed.GetStyle(all[i]), styles[i]);
        // Every repeat must get the index of its first occurrence.
        for (size_t j = 0; j < i; ++j)
            if (styles[j] == styles[i]) {
                EXPECT_EQ(all[i], all[j]);
                break;
            }
    }
    EXPECT_EQ(all[1000], 0);
    // Both ways of adding end with the same number of styles, so the list made no extra entries.
    EXPECT_EQ(listed.GetStyleCount(), single.GetStyleCount());
}

// A styles part declaring far more formats than its bytes can hold reads the formats it has.
TEST_F(ExcelTest, AForgedFormatCountReservesOnlyWhatThePartCanHold)
{
    auto parts = MinimalWorkbookParts(SheetXml("<sheetData><row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c></row>"
                                               "</sheetData>"));
    for (auto& [name, data] : parts)
        if (name == "xl/_rels/workbook.xml.rels")
            data.insert(data.rfind("</Relationships>"),
                        "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                        "relationships/styles\" Target=\"styles.xml\"/>");
    // The count claims 4294967295 formats, but only two xf elements follow; two styles must be
    // read.
    parts.emplace_back("xl/styles.xml", "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
                                        "main\"><cellXfs count=\"4294967295\"><xf/><xf numFmtId=\"14\"/></cellXfs>"
                                        "</styleSheet>");
    const std::string bytes = BuildStoredZip(parts);
    CXlsxReader reader;
    CXlsxWorkbook book;
    ASSERT_TRUE(reader.ReadMemory(bytes.data(), bytes.size(), book)) << reader.ErrorText();
    EXPECT_EQ(book.GetStyleCount(), 2);
    // A1 uses format 1, whose numFmtId 14 is a date, so its value 1 reads as 1900-01-01.
    EXPECT_EQ(book.CellText(*book.GetSheet(0)->FindCell(1, 1)), "1900-01-01");
}

// Numbers written to a workbook read back as the same doubles, bit for bit, in our reader and in
// an independent one: the writer keeps every digit a double needs (the library alone keeps 16).
TEST_F(ExcelTest, AwkwardDoublesReadBackBitForBit)
{
    const double third = 1.0 / 3.0;
    const std::vector<double> values = {0.1 + 0.2,
                                        third,
                                        1.2345678901234568e-05,
                                        1e-300,
                                        DBL_MAX,
                                        -DBL_MAX,
                                        -0.0,
                                        0.0,
                                        DBL_MIN,
                                        DBL_TRUE_MIN,
                                        DBL_MIN - DBL_TRUE_MIN, // the largest subnormal
                                        123456789012345680.0,
                                        -2.5,
                                        std::nextafter(1.0, 2.0)};
    CXlsxWorkbook book;
    // A sheet of one exact number, checked to read back as 2.5 next to the awkward ones.
    CXlsxSheet* plain = book.InsertSheet(0, "Plain");
    plain->GetCell(1, 1)->type = XlsxCellType::Number;
    plain->GetCell(1, 1)->number = 2.5; // a sheet whose numbers the library writes exactly
    CXlsxSheet* sheet = book.InsertSheet(1, "Awkward");
    for (size_t i = 0; i < values.size(); ++i) {
        // Values go in column 2 and labels in column 1, so a missing or shifted row shows in the
        // label check.
        XlsxCell* cell = sheet->GetCell(static_cast<int>(i) + 1, 2);
        cell->type = XlsxCellType::Number;
        cell->number = values[i];
        XlsxCell* label = sheet->GetCell(static_cast<int>(i) + 1, 1);
        label->type = XlsxCellType::String;
        label->text = "v" + std::to_string(i);
    }
    const std::string path = Path("numbers.xlsx");
    // The writer is used directly, without the wrapper, on the workbook built here.
    CXlsxWriter writer;
    ASSERT_TRUE(writer.Write(book, path)) << writer.ErrorText();

    // Comparing bit patterns tells -0.0 from 0.0, which compare equal as doubles.
    auto bits = [](double v) {
        uint64_t u = 0;
        std::memcpy(&u, &v, sizeof u);
        return u;
    };
    CXlsxWorkbook back;
    CXlsxReader reader;
    ASSERT_TRUE(reader.ReadFile(path, back)) << reader.ErrorText();
    ASSERT_EQ(back.GetSheetCount(), 2);
    for (size_t i = 0; i < values.size(); ++i) {
        const XlsxCell* cell = back.GetSheet(1)->FindCell(static_cast<int>(i) + 1, 2);
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(cell->type, XlsxCellType::Number) << i;
        EXPECT_EQ(bits(cell->number), bits(values[i])) << i << ": " << values[i];
        const XlsxCell* label = back.GetSheet(1)->FindCell(static_cast<int>(i) + 1, 1);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, "v" + std::to_string(i));
    }
    ASSERT_NE(back.GetSheet(0)->FindCell(1, 1), nullptr);
    EXPECT_EQ(back.GetSheet(0)->FindCell(1, 1)->number, 2.5);

    const std::string python = PythonWithOpenpyxl();
    if (python.empty())
        GTEST_SKIP() << "python3 with openpyxl is not installed";
    const std::string script = Path("read_numbers.py");
    std::ofstream(script) << "import openpyxl, sys\n"
                             "ws = openpyxl.load_workbook(sys.argv[1])['Awkward']\n"
                             "with open(sys.argv[2], 'w') as out:\n"
                             "  for row in ws.iter_rows(min_col=2, max_col=2):\n"
                             "    out.write(float(row[0].value).hex() + '\\n')\n";
    const std::string out = Path("numbers.txt");
    ASSERT_EQ(std::system((python + " " + script + " " + path + " " + out).c_str()), 0);
    std::ifstream in(out);
    for (size_t i = 0; i < values.size(); ++i) {
        std::string hex;
        ASSERT_TRUE(std::getline(in, hex)) << i;
        EXPECT_EQ(bits(std::strtod(hex.c_str(), nullptr)), bits(values[i])) << i << ": " << hex;
    }
}
