/*
 * Writes one key's input powers, input energies or input-power values of an analysis project as a
 * text, and builds a workbook by writing that text beside it and converting it. Export picks the
 * route by the path's extension. ExportText checks the kind's folder and the key before opening
 * the file, writes a two-line header and then lets the folder write the data. IsExportedTextAt
 * later reads that header back, so ExportExcel can tell its own earlier text from a user's file of
 * the same name. It replaces the user's file only when AllowReplacingText named it.
 */
#include "app/InputPowerExport.h"

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>

#include "app/AnalysisProject.h"
#include "app/VerRes.h"
#include "app/ZuText2Excel.h"
#include "calculation/InputEnergyFolder.h"
#include "calculation/InputPowerFolder.h"
#include "platform/archive/Archive.h"
#include "platform/base/Format.h"
#include "platform/elements/StdioFile.h"
#include "platform/excel/ExcelWrapper.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "platform/win/WaitCursor.h"

namespace {
// Only text is lowered, so tail must be given in lower case; "Book.XLSX" matches ".xlsx", but an
// upper-case tail never matches a letter.
bool EndsWithNoCase(const std::string& text, const std::string& tail)
{
    if (text.size() < tail.size())
        return false;
    for (size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - tail.size() + i])) != tail[i])
            return false;
    return true;
}

// Ends the first header line; IsExportedTextAt looks for its lower-case form, which matches
// because the file's text is lowered before comparing.
constexpr const char* kTextTitle = " [Input Power Data]";

// Whether the file at path is a text an export wrote there: a regular file (not a link) whose
// first line is the export's identification and whose second names the file itself. Only the head
// is read: the file may be anything.
bool IsExportedTextAt(const std::string& path)
{
    std::error_code ec;
    // symlink_status does not follow links, so a link, even one to an exported text, and a path
    // that cannot be queried both count as not an export's text.
    if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::regular)
        return false;
    std::ifstream in(path, std::ios::binary);
    // At most the path's length plus 256 bytes is read, so a large file is never read whole; head
    // is then cut to what gcount reports.
    std::string head(path.size() + 256, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    const size_t first = head.find('\n');
    // A head without a newline, or whose first line lacks the "#@" start or the title end, fails.
    if (first == std::string::npos || head.compare(0, 2, "#@") != 0 ||
        !EndsWithNoCase(head.substr(0, first), " [input power data]"))
        return false;
    // The second line must repeat exactly this path, as ExportText writes it, so a text exported
    // to another path counts as foreign.
    const std::string second = "# " + path + "\n";
    return head.compare(first + 1, second.size(), second) == 0;
}

std::string LocalTimeText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    // Month/day/year hours:minutes, well inside the 64-byte buffer.
    std::strftime(text, sizeof text, "%m/%d/%Y %H:%M", &local);
    return text;
}
} // namespace

CInputPowerExport::CInputPowerExport(CAnalysisProject* project) : m_project(project) {}

std::vector<std::string> CInputPowerExport::KeyTexts(CAnalysisProject& project)
{
    std::vector<std::string> keys;
    if (project.GetProjectType() == CAnalysisProject::typeOrder) {
        const COrderList& orders = project.GetOrderList();
        for (int i = 0; i < orders.GetSize(); ++i)
            keys.push_back(Format("%g", orders.GetAt(i)));
        return keys;
    }
    const CRPMOptions& rpm = project.GetRPMOptions();
    if (rpm.GetMode() == CRPMOptions::modeList) {
        for (float r : *rpm.GetRpmList())
            keys.push_back(Format("%g", static_cast<double>(r)));
        return keys;
    }
    const double min = rpm.GetRpmMin(), max = rpm.GetRpmMax(), step = rpm.GetRpmStep();
    // A zero or negative minimum, maximum or step gives no keys; a zero step would otherwise never
    // pass the maximum.
    if (!(min > 0.0 && max > 0.0 && step > 0.0))
        return keys;
    // Minimum 1000, maximum 2000 and step 500 give "1000", "1500" and "2000"; kMaxRpmCount caps
    // how many are made.
    for (int i = 0; min + i * step <= max && i < CRPMOptions::kMaxRpmCount; ++i)
        keys.push_back(Format("%g", min + i * step));
    return keys;
}

std::string CInputPowerExport::DefaultFileName(int projectType, int kind, const std::string& name,
                                               const std::string& key)
{
    static const char* const prefixes[] = {"IP", "IE", "IPV"};
    if (kind < 0 || kind > 2)
        return std::string();
    // Kind 1, name "Cab", key "3000" gives "IE_Cab-3000RPM" by RPM and "IE_Cab-OT3000" by order.
    const char* format = projectType == CAnalysisProject::typeOrder ? "%s_%s-OT%s" : "%s_%s-%sRPM";
    return Format(format, prefixes[kind], name.c_str(), key.c_str());
}

bool CInputPowerExport::HasDataOf(int kind) const
{
    if (!m_project)
        return false;
    if (kind == kindInputPower)
        return m_project->GetInputPowerFolder() != nullptr;
    // Input-power values come from the energy folder, like input energies.
    if (kind == kindInputEnergy || kind == kindInputPowerValue)
        return m_project->GetInputEnergyFolder() != nullptr;
    return false;
}

int CInputPowerExport::Export(const std::string& path, int kind, const std::string& keyText, CFeedback* feedback)
{
    if (CExcelWrapper::IsExcelFile(path)) {
        if (!EndsWithNoCase(path, ".xlsx")) {
            feedback->Warning("Binary .xls workbooks are not supported; choose a file name ending in .xlsx.");
            return resultRefused;
        }
        return ExportExcel(path, kind, keyText, feedback);
    }
    return ExportText(path, kind, keyText, feedback);
}

int CInputPowerExport::ExportText(const std::string& path, int kind, const std::string& keyText, CFeedback* feedback)
{
    // Every choice is checked before the file is opened, so a wrong one leaves it untouched.
    if (path.empty() || keyText.empty() || !HasDataOf(kind))
        return resultFailed;
    char* end = nullptr;
    // "abc" parses nothing and fails; "12x" is taken as 12, since trailing characters are ignored.
    const double key = std::strtod(keyText.c_str(), &end);
    if (end == keyText.c_str())
        return resultFailed;
    const bool byOrder = m_project->GetProjectType() == CAnalysisProject::typeOrder;

    CStdioFile file;
    if (!file.Open(path, CStdioFile::modeWrite))
        return resultFailed;
    int ok = 0;
    try {
        // The "#@" line and the "# path" line are what IsExportedTextAt recognizes later.
        file.WriteString(Format("#@%s %s%s\n# %s\n#\n", LocalTimeText().c_str(), GetAppVersionText().c_str(),
                                kTextTitle, path.c_str()));
        file.WriteString("#Input Power Data\n");
        if (kind == kindInputPower) {
            CInputPowerFolder* folder = m_project->GetInputPowerFolder();
            // By RPM the folder always gets band type 2 and width 50, whatever SetBandList set;
            // only an export by order uses the set band list.
            ok = byOrder ? folder->ExportText(file, key, m_bandListType, m_bandWidth, feedback)
                         : folder->ExportText(file, key, 2, 50.0);
        } else {
            CInputEnergyFolder* folder = m_project->GetInputEnergyFolder();
            const int asLevels = kind == kindInputPowerValue ? 1 : 0;
            if (byOrder)
                ok = folder->ExportText(file, key, m_bandListType, m_bandWidth, asLevels, feedback);
            else
                ok = folder->ExportText(file, key, -1, asLevels ? 0.0 : 50.0, asLevels);
        }
        // A folder that writes nothing makes the whole export fail.
        if (!ok) {
            file.Abort();
            return resultFailed;
        }
        file.Close();
    } catch (const CFileException&) {
        file.Abort();
        return resultFailed;
    }
    return resultDone;
}

std::string CInputPowerExport::TextPathOf(const std::string& workbook)
{
    std::filesystem::path text(workbook);
    // A path ending in a separator has no file name to give a text.
    if (text.filename().empty())
        return std::string();
    text.replace_extension(".txt");
    // "Book.xlsx" gives "Book.txt"; a workbook path already ending in ".txt" gives empty, since
    // the text would overwrite the workbook.
    return text.string() == workbook ? std::string() : text.string();
}

std::string CInputPowerExport::ForeignTextBeside(const std::string& workbook)
{
    if (!CExcelWrapper::IsExcelFile(workbook) || !EndsWithNoCase(workbook, ".xlsx"))
        return std::string(); // a text export writes the file it was given, and nothing beside it
    const std::string text = TextPathOf(workbook);
    std::error_code ec;
    // A dangling link still counts as present and is then taken as foreign.
    if (text.empty() || !std::filesystem::exists(std::filesystem::symlink_status(text, ec)))
        return std::string();
    return IsExportedTextAt(text) ? std::string() : text;
}

int CInputPowerExport::ExportExcel(const std::string& path, int kind, const std::string& keyText, CFeedback* feedback)
{
    CWaitCursor wait;
    const std::string text = TextPathOf(path);
    if (text.empty())
        return resultFailed;
    // The text is the export's own beside the workbook; a file of the user's of that name is
    // replaced only when the user said so.
    if (const std::string foreign = ForeignTextBeside(path); !foreign.empty() && foreign != m_replaceable) {
        // Refused unless this very path was allowed; the warning carries the file's path.
        feedback->Warning(FormatString(IDS_EXPORT_TEXT_KEPT, foreign.c_str()), IDS_EXPORT_TEXT_KEPT);
        return resultRefused;
    }
    // The workbook is only attempted after its text was written in full.
    if (ExportText(text, kind, keyText, feedback) != resultDone)
        return resultFailed;
    try {
        // The converter reports its own errors, so a user exception means the message is already
        // out (refused), while any other exception is a plain failure.
        CZuText2Excel converter(feedback);
        // The converter reports its own error when it fails.
        return converter.Export(path, {text}) ? resultDone : resultRefused;
    } catch (const CUserException&) {
        return resultRefused;
    } catch (const std::exception&) {
        return resultFailed;
    }
}
