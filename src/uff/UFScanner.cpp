/*
 * Indexes the ASCII dataset 58 records of a universal file in one pass. The scan walks from
 * delimiter line to delimiter line, reads each dataset's number line, and skips binary 58b
 * payloads by their declared byte count. For each ASCII 58 it builds an index holding the offset
 * after the number line and the parsed header, then hands it to the dataset callback. The file
 * position is restored afterwards. The static overloads open the file, bracket the scan with
 * progress Begin and End, and collect the indexes in file order.
 */
#include "uff/UFScanner.h"

#include <algorithm>
#include <climits>

#include "platform/base/Format.h"
#include "uff/UFLineReader.h"
#include "platform/base/Feedback.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"
#include "uff/UFScan.h"

namespace {

// 4 MiB: the widest gap between two progress reports, however large the file.
constexpr uint64_t kProgressBytes = 4u << 20;

// The dataset number line of an ASCII dataset 58 and of its binary form.
bool IsDataset58(std::string_view line)
{
    return uf::Trim(line) == "58";
}
// Needs the number right-aligned in the first six columns with b or B in the seventh, as in "
// 58b"; the size check keeps line[6] inside the line.
bool IsDataset58b(std::string_view line)
{
    return line.substr(0, 6) == "    58" && line.size() > 6 && (line[6] == 'b' || line[6] == 'B');
}

} // namespace

bool CUFScanner::SkipBinary(CUFLineReader& file, std::string_view line)
{
    // "    58b" then: byte order, number format, ASCII lines that follow, bytes after them.
    uf::CFieldScanner fields(line.substr(7));
    int32_t order = 0, format = 0, asciiLines = 0, bytes = 0;
    // A field that does not parse, a negative count or more than 1000 header lines means the line
    // is not taken as a binary header, and the caller rescans from just after it.
    if (!fields.Int(order) || !fields.Int(format) || !fields.Int(asciiLines) || !fields.Int(bytes) || asciiLines < 0 ||
        asciiLines > 1000 || bytes < 0)
        return false;
    std::string_view skipped;
    for (int i = 0; i < asciiLines; ++i)
        if (!file.ReadLine(skipped))
            return false;
    // After the ASCII lines come exactly bytes raw bytes; a count reaching past the file's end is
    // refused instead of seeking out of the file.
    const uint64_t end = file.Tell() + static_cast<uint64_t>(bytes);
    if (end > file.GetSize())
        return false;
    return file.Seek(end);
}

int CUFScanner::Scan(CUFLineReader& file, std::string* error)
{
    auto fail = [&](const std::string& text) {
        if (error)
            *error = text;
        return 0;
    };
    const uint64_t size = file.GetSize();
    // The position is told at least every hundredth of the file, and at most every kProgressBytes.
    const uint64_t every = std::min<uint64_t>(std::max<uint64_t>(size / 100, 1), kProgressBytes);
    uint64_t nextReport = every;
    std::string_view line;
    bool inside = false; // between the lines that open and close a dataset
    file.SetSearchThreads(threads);
    while (file.ReadToDelimiter(line)) {
        if (file.Tell() >= nextReport) {
            feedback->SetPos(static_cast<int64_t>(file.Tell()));
            nextReport = file.Tell() + every;
        }
        // Cancelling returns 0 and leaves error untouched.
        if (feedback->IsCancelled())
            return 0;
        // Delimiter lines alternate: odd ones open a dataset, even ones close it, so the line
        // after an opening one is the dataset number.
        inside = !inside;
        if (!inside)
            continue;
        if (!file.ReadLine(line))
            break;
        if (uf::IsDelimiter(line)) {
            inside = false; // an empty dataset: this line closes it
            continue;
        }
        if (IsDataset58b(line)) {
            ++m_binary;
            const uint64_t at = file.Tell();
            // When the header does not hold, the walk resumes right after the 58b line, and the
            // next ReadToDelimiter still finds the closing delimiter.
            if (!SkipBinary(file, line))
                file.Seek(at);
            continue;
        }
        if (!IsDataset58(line))
            continue; // another dataset: passed over up to its closing line
        const uint64_t offset = file.Tell();
        // The index keeps its offset in 32 bits, so a dataset beyond 2 GiB ends the scan with an
        // error.
        if (offset > static_cast<uint64_t>(INT32_MAX))
            return fail(
                FormatString(IDS_UF_INDEX_LIMIT, static_cast<unsigned long long>(offset), file.GetFilePath().c_str()));
        auto index = std::make_unique<CDAQPPUFIndex>();
        index->SetOffset(static_cast<int32_t>(offset));
        if (!index->ReadHeader(file)) {
            index->SetFile(file.GetFilePath());
            return fail(index->MakeErrorText());
        }
        ++m_datasets;
        if (dataset) {
            const uint64_t after = file.Tell();
            // The callback may read past the header; going back to after it keeps the delimiter
            // walk in step.
            dataset(index, file);
            file.Seek(after);
        }
    }
    // A line too long for the reader ends the loop early, and the file is then taken for no
    // universal file.
    if (file.LineTooLong())
        return fail(FormatString(IDS_UF_NOT_UNIVERSAL_FILE, file.GetFilePath().c_str()));
    return 1;
}

int CUFScanner::Scan(const std::string& path, std::vector<std::unique_ptr<CDAQPPUFIndex>>& out, std::string* error,
                     CFeedback* progress, int threads)
{
    CUFLineReader file;
    if (!file.Open(path, true, threads)) {
        if (error)
            *error = FormatString(IDS_CANNOT_OPEN_FILE, path.c_str(), file.GetOpenError().c_str());
        return 0;
    }
    return Scan(file, out, error, progress, threads);
}

int CUFScanner::Scan(CUFLineReader& file, std::vector<std::unique_ptr<CDAQPPUFIndex>>& out, std::string* error,
                     CFeedback* progress, int threads)
{
    CUFScanner scan;
    scan.threads = threads;
    scan.feedback = progress;
    progress->Begin(Format("Indexing %s...", file.GetFilePath().c_str()), static_cast<int64_t>(file.GetSize()));
    // Each index is moved into out, so out holds them in the order the datasets appear.
    scan.dataset = [&](std::unique_ptr<CDAQPPUFIndex>& index, CUFLineReader&) { out.push_back(std::move(index)); };
    const int result = scan.Scan(file, error);
    progress->End();
    return result;
}
