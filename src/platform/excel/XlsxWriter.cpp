/*
 * Builds an .xlsx package with libxlsxwriter into a side file, then reopens it with libzip and
 * pugixml to rewrite number cells whose 16-digit text would not read back exactly. Finally it
 * copies the side file into an atomic output that replaces the target only on commit. Write drives
 * every step: it loads both libraries and creates one format per style on first use. It then
 * writes each sheet's column widths, merged ranges, cells and notes, keeping only the first
 * library error as the failure text. Once the library has closed the package, the side file is
 * removed before the outcome is decided, and m_error gets a single message naming the workbook.
 */
#include "platform/excel/XlsxWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

#include <pugixml.hpp>

#include "platform/base/AtomicFile.h"
#include "platform/base/Format.h"
#include "platform/excel/XlsxWorkbook.h"
#include "platform/excel/XlsxWriterLibrary.h"
#include "platform/excel/ZipLibrary.h"

namespace {

// Sets only what differs from the default font. A color of kXlsxNoColor leaves the library's
// default font color.
void ApplyFont(lxw_format* format, const XlsxFont& font)
{
    if (font.bold)
        Lxw().format_set_bold(format);
    if (font.italic)
        Lxw().format_set_italic(format);
    if (font.strike)
        Lxw().format_set_font_strikeout(format);
    if (font.color != kXlsxNoColor)
        Lxw().format_set_font_color(format, font.color);
}

// Adds a new library format for a style. The caller caches it per style index, so each style is
// added to the workbook at most once.
lxw_format* MakeFormat(lxw_workbook* book, const XlsxStyle& s)
{
    lxw_format* f = Lxw().workbook_add_format(book);
    ApplyFont(f, s.font);
    if (s.fill != kXlsxNoColor) {
        // A fill needs the solid pattern, or the background color would not show.
        Lxw().format_set_pattern(f, LXW_PATTERN_SOLID);
        Lxw().format_set_bg_color(f, s.fill);
    }
    // Pairs each border with its library setters so that the four sides share one loop.
    struct Side
    {
        const XlsxBorder& border;
        void (*style)(lxw_format*, uint8_t);
        void (*color)(lxw_format*, lxw_color_t);
    };
    const Side sides[] = {{s.left, Lxw().format_set_left, Lxw().format_set_left_color},
                          {s.right, Lxw().format_set_right, Lxw().format_set_right_color},
                          {s.top, Lxw().format_set_top, Lxw().format_set_top_color},
                          {s.bottom, Lxw().format_set_bottom, Lxw().format_set_bottom_color}};
    for (const Side& side : sides) {
        if (side.border.style == XlsxBorderStyle::None)
            continue;
        // The enum's numeric value is passed as the library's border style.
        side.style(f, static_cast<uint8_t>(side.border.style));
        if (side.border.color != kXlsxNoColor)
            side.color(f, side.border.color);
    }
    // A diagonal needs both a style and a direction. With up and down both set, both diagonals are
    // drawn.
    if (s.diagonal.style != XlsxBorderStyle::None && (s.diagonalUp || s.diagonalDown)) {
        Lxw().format_set_diag_type(f, s.diagonalUp && s.diagonalDown ? LXW_DIAGONAL_BORDER_UP_DOWN
                                      : s.diagonalUp                 ? LXW_DIAGONAL_BORDER_UP
                                                                     : LXW_DIAGONAL_BORDER_DOWN);
        Lxw().format_set_diag_border(f, static_cast<uint8_t>(s.diagonal.style));
        if (s.diagonal.color != kXlsxNoColor)
            Lxw().format_set_diag_color(f, s.diagonal.color);
    }
    // A custom format string wins over an id. Ids below 164 are the built-in numbers of the xlsx
    // format, so an id of 0 or of 164 and above sets nothing here.
    if (!s.numFmt.empty())
        Lxw().format_set_num_format(f, s.numFmt.c_str());
    else if (s.numFmtId > 0 && s.numFmtId < 164)
        Lxw().format_set_num_format_index(f, static_cast<uint8_t>(s.numFmtId));
    return f;
}

// Counts only runs that have text, because empty runs are skipped when writing. Two or more of
// them make the cell rich text.
size_t RunCount(const XlsxCell& cell)
{
    size_t n = 0;
    for (const XlsxRun& r : cell.runs)
        n += r.text.empty() ? 0 : 1;
    return n;
}

// The library writes a number with 16 significant digits ("%.16G"), which many doubles need 17 for
// (0.1 + 0.2 would read back as 0.3). Such numbers are written again after the library is done:
// each cell gets the shortest text that reads back as the same double, in any reader.
std::string ShortestNumberText(double value)
{
    // "-0" is read as the integer 0 by some readers; "-0.0" keeps the sign everywhere.
    if (value == 0.0)
        return std::signbit(value) ? "-0.0" : "0";
    // std::to_chars without a precision gives the shortest text that parses back to the same
    // double, for example 0.30000000000000004 for 0.1 + 0.2. On failure, the empty result leaves
    // the cell as the library wrote it.
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string();
}

bool LibraryTextRoundTrips(double value)
{
    // Replays the library's own formatting and compares the bits. Negative zero counts as not
    // round-tripping so that it is rewritten as "-0.0".
    if (value == 0.0)
        return !std::signbit(value);
    char text[32];
    std::snprintf(text, sizeof text, "%.16G", value);
    const double back = std::strtod(text, nullptr);
    return std::memcmp(&back, &value, sizeof value) == 0;
}

// A sheet is reread only when at least one finite number cell would lose precision. Infinities and
// NaN are left out, and the rewrite skips them too.
bool SheetNeedsNumbersRewritten(const CXlsxSheet& sheet)
{
    for (const auto& [key, cell] : sheet.Cells())
        if (cell.type == XlsxCellType::Number && std::isfinite(cell.number) && !LibraryTextRoundTrips(cell.number))
            return true;
    return false;
}

// "B12" -> row 12, column 2 (1-based); false for anything else.
bool ParseCellReference(const char* ref, int& row, int& col)
{
    // Letters build a base-26 column with no zero digit (AA is 27), capped at 16384. The row must
    // start with a digit from 1 to 9 and is capped at 1048576. So "A0", "a1" and "B12x" are all
    // refused.
    row = col = 0;
    const char* p = ref;
    for (; *p >= 'A' && *p <= 'Z'; ++p)
        if ((col = col * 26 + (*p - 'A' + 1)) > 16384)
            return false;
    if (p == ref || *p < '1' || *p > '9')
        return false;
    for (; *p >= '0' && *p <= '9'; ++p)
        if ((row = row * 10 + (*p - '0')) > 1048576)
            return false;
    return *p == '\0';
}

// Reads the whole part in 64 KiB chunks. A negative read ends the loop and makes the result false,
// even though the partial text stays in out.
bool ReadPart(zip_t* zip, zip_uint64_t index, std::string& out)
{
    zip_file_t* file = Zip().zip_fopen_index(zip, index, 0);
    if (!file)
        return false;
    char buffer[65536];
    zip_int64_t n = 0;
    while ((n = Zip().zip_fread(file, buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<size_t>(n));
    Zip().zip_fclose(file);
    return n == 0;
}

// Writes the number cells of the sheets that need it again, in the package the library wrote.
// The sheet parts keep everything else as the library wrote it.
bool RewriteNumbers(const CXlsxWorkbook& workbook, const std::string& package, std::string& failure)
{
    std::vector<int> sheets;
    for (int i = 0; i < workbook.GetSheetCount(); ++i)
        if (const CXlsxSheet* sheet = workbook.GetSheet(i); sheet && SheetNeedsNumbersRewritten(*sheet))
            sheets.push_back(i);
    // Most workbooks need no rewrite, and in that case the package is never opened again.
    if (sheets.empty())
        return true;
    int code = 0;
    zip_t* zip = Zip().zip_open(package.c_str(), 0, &code);
    if (!zip) {
        failure = "the package cannot be opened again to write its numbers";
        return false;
    }
    std::vector<std::string> parts; // alive until the package is closed
    // Reserving up front keeps the vector from reallocating, so the buffers handed to zip sources
    // stay where they are.
    parts.reserve(sheets.size());
    for (int i : sheets) {
        const CXlsxSheet& sheet = *workbook.GetSheet(i);
        // Relies on the i-th sheet added being stored under this name in the package.
        const std::string name = Format("xl/worksheets/sheet%d.xml", i + 1);
        const zip_int64_t index = Zip().zip_name_locate(zip, name.c_str(), 0);
        std::string xml;
        pugi::xml_document doc;
        // parse_declaration and parse_ws_pcdata keep the XML declaration and whitespace-only text,
        // so saving reproduces them.
        if (index < 0 || !ReadPart(zip, static_cast<zip_uint64_t>(index), xml) ||
            !doc.load_buffer(xml.data(), xml.size(),
                             pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata)) {
            failure = Format("the part %s cannot be read again", name.c_str());
            // Discarding drops every replacement made so far and leaves the package as the library
            // wrote it.
            Zip().zip_discard(zip);
            return false;
        }
        for (pugi::xml_node row : doc.child("worksheet").child("sheetData").children("row"))
            for (pugi::xml_node c : row.children("c")) {
                const char* type = c.attribute("t").value();
                int r = 0, k = 0;
                // Only cells with no t attribute or with t="n" are numbers. Strings, booleans and
                // errors carry other types.
                if ((*type && std::strcmp(type, "n") != 0) || !ParseCellReference(c.attribute("r").value(), r, k))
                    continue;
                const XlsxCell* cell = sheet.FindCell(r, k);
                pugi::xml_node v = c.child("v");
                // The workbook's own value is the source. A cell without a <v> element is left
                // alone.
                if (!cell || cell->type != XlsxCellType::Number || !std::isfinite(cell->number) || !v)
                    continue;
                const std::string text = ShortestNumberText(cell->number);
                if (!text.empty())
                    v.text().set(text.c_str());
            }
        std::ostringstream out;
        // Raw output adds no indentation or line breaks to the part.
        doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
        parts.push_back(out.str());
        zip_source_t* source = Zip().zip_source_buffer(zip, parts.back().data(), parts.back().size(), 0);
        // If the replace fails, the source is still owned here and is freed. After a successful
        // replace, the archive owns it.
        if (!source || Zip().zip_file_replace(zip, static_cast<zip_uint64_t>(index), source, ZIP_FL_ENC_UTF_8) < 0) {
            if (source)
                Zip().zip_source_free(source);
            failure = Format("the part %s cannot be written again (%s)", name.c_str(), Zip().zip_strerror(zip));
            Zip().zip_discard(zip);
            return false;
        }
        // The replaced entry is compressed with deflate rather than stored.
        Zip().zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
    }
    // Changes reach the file only on zip_close. If it fails, the handle is still open and is
    // discarded.
    if (Zip().zip_close(zip) < 0) {
        failure = Format("the package cannot be written again (%s)", Zip().zip_strerror(zip));
        Zip().zip_discard(zip);
        return false;
    }
    return true;
}

// Hands the package the library wrote to the file being saved.
bool CopyInto(const std::string& package, CAtomicFile& out)
{
    // A write error in out stops the copy and is left in out's ErrorText. A read error on the side
    // file shows only in the false result.
    std::FILE* in = std::fopen(package.c_str(), "rb");
    if (!in)
        return false;
    char buffer[1 << 16];
    size_t n;
    bool ok = true;
    while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        ok = out.Write(buffer, n);
    ok = ok && !std::ferror(in);
    std::fclose(in);
    return ok;
}

// A writer's reason as a clause of the workbook's message.
std::string Clause(std::string reason)
{
    // Strips trailing periods and newlines, so "disk full.\n" becomes "disk full" and the
    // message's own period is not doubled.
    while (!reason.empty() && (reason.back() == '.' || reason.back() == '\n'))
        reason.pop_back();
    return reason;
}

} // namespace

bool CXlsxWriter::Write(const CXlsxWorkbook& workbook, const std::string& path)
{
    // Clears any message from an earlier call, because the same writer can write again.
    m_error.clear();
    // Both libraries are loaded at run time. When one cannot be loaded, missing gets the text for
    // the message.
    if (std::string missing; !CXlsxWriterLibrary::Get(&missing) || !CZipLibrary::Get(&missing)) {
        m_error = Format("The workbook %s cannot be written: %s.", path.c_str(), missing.c_str());
        return false;
    }
    // The workbook is saved as every file is: only over a regular file (or a link to one), and
    // only once it is whole. The library writes its package beside it first.
    CAtomicFile out(path);
    if (!out.Open()) {
        m_error = Format("The workbook %s cannot be written: %s.", path.c_str(), Clause(out.ErrorText()).c_str());
        return false;
    }
    namespace fs = std::filesystem;
    // Named so that the next save of the workbook removes it when this one is killed part way.
    const fs::path temp = CAtomicFile::SideFilePath(out.TargetPath());

    // Constant-memory mode stays off so that cells may be written in any order. Merged ranges are
    // written before the cells they cover.
    lxw_workbook_options options = {};
    options.constant_memory = LXW_FALSE;
    options.tmpdir = nullptr;
    options.use_zip64 = LXW_FALSE;
    lxw_workbook* book = Lxw().workbook_new_opt(temp.c_str(), &options);
    if (!book) {
        m_error = Format("The workbook %s cannot be written.", path.c_str());
        return false;
    }

    // Caches library formats by style index, filled on first use. Style 0 and out-of-range indexes
    // get no format, so the library default applies.
    std::vector<lxw_format*> formats(static_cast<size_t>(workbook.GetStyleCount()), nullptr);
    auto formatOf = [&](int style) -> lxw_format* {
        if (style <= 0 || style >= workbook.GetStyleCount())
            return nullptr;
        lxw_format*& f = formats[static_cast<size_t>(style)];
        if (!f)
            f = MakeFormat(book, workbook.GetStyle(style));
        return f;
    };

    std::string failure;
    // Only the first error is kept, so the message names the first step that went wrong. Writing
    // goes on after it.
    auto check = [&](lxw_error err, const char* what) {
        if (err != LXW_NO_ERROR && failure.empty())
            failure = Format("%s: %s", what, Lxw().lxw_strerror(err));
    };

    const int sheetCount = workbook.GetSheetCount();
    // With no sheets the loop still runs once. GetSheet(0) then gives null, and a sheet is added
    // with the library's default name and nothing in it.
    for (int i = 0; i < std::max(1, sheetCount); ++i) {
        const CXlsxSheet* sheet = workbook.GetSheet(i);
        lxw_worksheet* ws = Lxw().workbook_add_worksheet(book, sheet ? sheet->GetName().c_str() : nullptr);
        if (!ws) {
            failure = Format("the sheet name \"%s\" is not allowed", sheet ? sheet->GetName().c_str() : "");
            // A refused name stops adding sheets. The package is still closed below so that its
            // side file can be removed.
            break;
        }
        if (!sheet)
            continue;
        for (const auto& [col, width] : sheet->ColumnWidths())
            check(Lxw().worksheet_set_column(ws, static_cast<lxw_col_t>(col - 1), static_cast<lxw_col_t>(col - 1),
                                             width, nullptr),
                  "column width");
        // Merged ranges first: merging writes the range's cells, the cells' own values follow.
        for (const XlsxRange& r : sheet->MergedRanges()) {
            // A one-cell range is skipped because there is nothing to merge.
            if (r.row1 == r.row2 && r.col1 == r.col2)
                continue;
            // The range takes its format from its top-left cell, when that cell exists.
            const XlsxCell* first = sheet->FindCell(r.row1, r.col1);
            check(Lxw().worksheet_merge_range(ws, static_cast<lxw_row_t>(r.row1 - 1),
                                              static_cast<lxw_col_t>(r.col1 - 1), static_cast<lxw_row_t>(r.row2 - 1),
                                              static_cast<lxw_col_t>(r.col2 - 1), "",
                                              formatOf(first ? first->style : 0)),
                  "merged range");
        }
        for (const auto& [key, cell] : sheet->Cells()) {
            const auto row = static_cast<lxw_row_t>(key.first - 1);
            const auto col = static_cast<lxw_col_t>(key.second - 1);
            lxw_format* format = formatOf(cell.style);
            switch (cell.type) {
            case XlsxCellType::String:
            case XlsxCellType::Error:
                // Rich text is used only when at least two runs have text. With one or none, the
                // plain text field is written.
                if (RunCount(cell) >= 2) {
                    // The tuples are sized up front so that pointers into them stay valid. The
                    // pointer list ends with the null the library expects.
                    std::vector<lxw_rich_string_tuple> tuples(cell.runs.size());
                    std::vector<lxw_rich_string_tuple*> pointers;
                    for (size_t k = 0; k < cell.runs.size(); ++k) {
                        if (cell.runs[k].text.empty())
                            continue; // the library refuses empty pieces
                        lxw_format* rf = nullptr;
                        // Runs with the default font get no format of their own. Every other run
                        // adds a new format to the workbook.
                        if (!(cell.runs[k].font == XlsxFont())) {
                            rf = Lxw().workbook_add_format(book);
                            ApplyFont(rf, cell.runs[k].font);
                        }
                        tuples[k].format = rf;
                        tuples[k].string = const_cast<char*>(cell.runs[k].text.c_str());
                        pointers.push_back(&tuples[k]);
                    }
                    pointers.push_back(nullptr);
                    check(Lxw().worksheet_write_rich_string(ws, row, col, pointers.data(), format), "rich text");
                } else if (cell.text.empty()) {
                    check(Lxw().worksheet_write_blank(ws, row, col, format), "cell");
                } else {
                    check(Lxw().worksheet_write_string(ws, row, col, cell.text.c_str(), format), "cell");
                }
                break;
            case XlsxCellType::Number:
                check(Lxw().worksheet_write_number(ws, row, col, cell.number, format), "cell");
                break;
            case XlsxCellType::Boolean:
                // A boolean's value is kept in number, and any nonzero value is written as TRUE.
                check(Lxw().worksheet_write_boolean(ws, row, col, cell.number != 0.0 ? 1 : 0, format), "cell");
                break;
            case XlsxCellType::Empty:
                check(Lxw().worksheet_write_blank(ws, row, col, format), "cell");
                break;
            }
        }
        for (const auto& [key, text] : sheet->Notes())
            check(Lxw().worksheet_write_comment(ws, static_cast<lxw_row_t>(key.first - 1),
                                                static_cast<lxw_col_t>(key.second - 1), text.c_str()),
                  "note");
    }

    // Closing writes the package to the side file. It also runs after a failure, so the library
    // frees the workbook either way.
    const lxw_error closed = Lxw().workbook_close(book);
    // RewriteNumbers reports through failure, which stops the save below like any other error.
    if (failure.empty() && closed == LXW_NO_ERROR)
        RewriteNumbers(workbook, temp.string(), failure);
    std::error_code ec;
    // A copy that fails without out recording an error is put down to reading the side file.
    if (failure.empty() && closed == LXW_NO_ERROR && !CopyInto(temp.string(), out) && out.ErrorText().empty())
        failure = "the package cannot be read back";
    // copied is false on any failure so far. The side file is removed in either case before Commit
    // is tried.
    const bool copied = failure.empty() && closed == LXW_NO_ERROR && out.ErrorText().empty();
    fs::remove(temp, ec);
    // Commit runs only after a complete copy. The message takes the first reason available:
    // failure, then the library's close error, then out's own error.
    if (!copied || !out.Commit()) {
        m_error = Format("The workbook %s cannot be written: %s.", path.c_str(),
                         !failure.empty()         ? failure.c_str()
                         : closed != LXW_NO_ERROR ? Lxw().lxw_strerror(closed)
                                                  : Clause(out.ErrorText()).c_str());
        return false;
    }
    return true;
}
