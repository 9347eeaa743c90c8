/*
 * Reads and writes text a line at a time, either from a file on disk or from text held in memory.
 * Writing to disk goes through an atomic file that replaces the target only when Close commits it,
 * while Abort, and each Open that starts with it, discards an unfinished write. ReadAll loads a
 * whole file into a shared string that OpenShared then reads, so one loaded text can serve several
 * readers. ReadString counts lines, and SetReadError keeps the first error together with the line
 * it was met on.
 */
#include "platform/elements/StdioFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <sys/stat.h>

#include "platform/archive/Archive.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/LineReader.h"
#include "platform/base/MemoryBudget.h"
#include "platform/base/RegularFile.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"

CStdioFile::CStdioFile() = default;

CStdioFile::~CStdioFile()
{
    if (m_in)
        std::fclose(m_in);
    // An unclosed write is discarded by the atomic file's destructor.
}

bool CStdioFile::Open(const std::string& path, Mode mode, std::string* error)
{
    // Abort runs first so that a write still open from an earlier Open is discarded rather than
    // committed.
    Abort();
    m_path = path;
    m_inMemory = false;
    m_shared.reset();
    m_lineNumber = 0;
    m_readError.clear();
    m_readErrorLine = 0;
    if (mode == modeWrite) {
        auto out = std::make_unique<CAtomicFile>(path);
        if (!out->Open()) {
            if (error)
                *error = out->ErrorText();
            return false;
        }
        m_out = std::move(out);
    } else {
        std::string why;
        m_in = OpenRegularFile(path, &why);
        if (m_in == nullptr) {
            if (error)
                *error = path + ": " + why;
            return false;
        }
    }
    m_mode = mode;
    return true;
}

void CStdioFile::OpenMemory(Mode mode, std::string text)
{
    Abort();
    m_inMemory = true;
    m_mode = mode;
    // Only read mode keeps the given text; write mode starts empty and collects what WriteString
    // appends.
    m_memory = mode == modeRead ? std::move(text) : std::string();
    m_shared.reset();
    m_readPos = 0;
    m_lineNumber = 0;
    m_readError.clear();
    m_readErrorLine = 0;
}

std::shared_ptr<const std::string> CStdioFile::ReadAll(const std::string& path, std::string* error)
{
    std::string why;
    std::FILE* in = OpenRegularFile(path, &why);
    if (!in) {
        if (error)
            *error = path + ": " + why;
        return nullptr;
    }
    auto text = std::make_shared<std::string>();
    try {
        struct stat st
        {};
        // The size only sets the reservation and the budget check; when fstat fails or reports
        // zero, the loop still reads whatever the file holds.
        if (::fstat(::fileno(in), &st) == 0 && st.st_size > 0) {
            if (!CMemoryBudget::Fits(static_cast<uint64_t>(st.st_size)))
                throw std::bad_alloc();
            text->reserve(static_cast<size_t>(st.st_size));
        }
        char buffer[1 << 16];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            text->append(buffer, n);
    } catch (const std::bad_alloc&) {
        why = LoadString(IDS_FILE_TOO_LARGE_FOR_MEMORY);
        text.reset();
    }
    if (text && std::ferror(in)) {
        why = LoadString(IDS_FILE_READ_ERROR);
        text.reset();
    }
    std::fclose(in);
    if (!text && error)
        *error = path + ": " + why;
    return text;
}

void CStdioFile::OpenShared(std::shared_ptr<const std::string> text, const std::string& path)
{
    OpenMemory(modeRead);
    // A null text reads as an empty file.
    m_shared = text ? std::move(text) : std::make_shared<const std::string>();
    m_path = path;
}

void CStdioFile::WriteString(const std::string& text)
{
    if (m_mode != modeWrite)
        throw CFileException(m_path + ": not open for writing");
    if (m_inMemory) {
        m_memory += text;
        return;
    }
    if (!m_out->Write(text))
        throw CFileException(m_path + ": " + m_out->ErrorText());
}

bool CStdioFile::ReadString(std::string& line)
{
    if (m_mode != modeRead)
        throw CFileException(m_path + ": not open for reading");
    line.clear();
    if (m_inMemory) {
        // Shared text, when set, takes the place of m_memory.
        const std::string& text = m_shared ? *m_shared : m_memory;
        CLineReader lines(std::string_view(text).substr(std::min(m_readPos, text.size())));
        std::string_view view;
        if (!lines.Next(view))
            return false;
        line.assign(view);
        // The read position advances past the consumed line, so the next call starts at the
        // following line.
        m_readPos += lines.GetPos();
        ++m_lineNumber;
        return true;
    }
    // A file on disk is read as it comes, a line at a time, so that its size does not matter; its
    // lines end as CLineReader ends them.
    bool any = false;
    int c;
    while ((c = std::fgetc(m_in)) != EOF) {
        // Any character read makes the call succeed, so a last line without a newline still
        // counts, and a lone newline gives an empty line.
        any = true;
        if (c == '\n')
            break;
        // Checked before the push, so a line holds at most kMaxLineLength characters.
        if (line.size() >= kMaxLineLength)
            throw CFileException(m_path + ": line too long");
        line.push_back(static_cast<char>(c));
    }
    if (std::ferror(m_in))
        throw CFileException(m_path + ": " + LoadString(IDS_FILE_READ_ERROR));
    // A CRLF ending is trimmed, so "ab\r\n" gives "ab".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (any)
        ++m_lineNumber;
    return any;
}

void CStdioFile::SetReadError(const std::string& why)
{
    // Later errors are ignored, so the reported line stays that of the first error.
    if (!m_readError.empty())
        return;
    m_readError = why;
    m_readErrorLine = m_lineNumber;
}

void CStdioFile::Close()
{
    if (m_in) {
        std::fclose(m_in);
        m_in = nullptr;
    }
    if (m_out) {
        // The mode is cleared before Commit, so a failed commit throws with the object already
        // closed.
        std::unique_ptr<CAtomicFile> out = std::move(m_out);
        m_mode = -1;
        if (!out->Commit())
            throw CFileException(m_path + ": " + out->ErrorText());
    }
    m_mode = -1;
}

void CStdioFile::Abort()
{
    if (m_in) {
        std::fclose(m_in);
        m_in = nullptr;
    }
    if (m_out) {
        m_out->Discard();
        m_out.reset();
    }
    m_mode = -1;
}
