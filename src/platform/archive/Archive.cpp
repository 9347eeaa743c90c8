/*
 * Reads and writes a tagged binary archive format: counts with a 16-bit form and a 32-bit escape,
 * strings in single-byte or UTF-16 form decoded to UTF-8, and object graphs. In those graphs, each
 * class and object written once takes the next map index, and later occurrences are written as
 * that index. Storing goes to a buffered atomic file that replaces the target only on Close, or to
 * a caller's vector. Loading reads from a file through a 64 KiB buffer, or from memory. Loading
 * keeps four parallel arrays indexed by map index, and entry 0 stands for null. Each read is
 * bounded by the bytes left before anything is allocated.
 */
#include "platform/archive/Archive.h"

#include <atomic>
#include <cerrno>
#include <iconv.h>
#include <sys/stat.h>

#include "platform/base/AtomicFile.h"
#include "platform/base/Feedback.h"
#include "platform/base/Format.h"
#include "platform/base/ReasonText.h"
#include "platform/base/RegularFile.h"

namespace {

constexpr uint16_t kNullTag = 0x0000;
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTag = 0x8000;
// From this index up, a reference is written as this tag followed by a 32-bit value. In class
// references, that value carries kBigClassTag.
constexpr uint16_t kBigObjectTag = 0x7FFF;
constexpr uint32_t kBigClassTag = 0x80000000u;
constexpr uint32_t kMaxMapCount = 0x3FFFFFFEu;
// Writes below this size gather in m_writeBuf; reads below it refill m_readBuf in blocks of this
// size.
constexpr size_t kIoBlock = 1 << 16;

// The default is atomic and process-wide; each archive copies it when constructed, so changing it
// affects only archives made afterwards.
std::atomic<int> g_defaultCodePage{static_cast<int>(LegacyCodePage::Windows1252)};

bool IsAscii(const std::string& s)
{
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

// Encodes one code point in one to four bytes. For example, U+00E9 gives 0xC0|3 = 0xC3, then
// 0x80|0x29 = 0xA9.
void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes UTF-8; malformed bytes become U+FFFD one byte at a time.
std::vector<uint32_t> DecodeUtf8(const std::string& s)
{
    std::vector<uint32_t> cps;
    cps.reserve(s.size());
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0;
        size_t len = 0;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        }
        // A lead byte that matches no pattern leaves len at 0, and a sequence cut off by the end
        // of the string also fails. Both take the replacement path.
        bool ok = len > 0 && i + len <= n;
        for (size_t k = 1; ok && k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (cc & 0x3F);
        }
        // Indexed by sequence length, this table rejects overlong forms. For example, 0xC0 0x80
        // decodes to 0, below the 0x80 that two bytes require.
        static const uint32_t minFor[] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (cp < minFor[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (!ok) {
            cps.push_back(0xFFFD);
            ++i;
        } else {
            cps.push_back(cp);
            i += len;
        }
    }
    return cps;
}

// Windows-1252's 0x80..0x9F; the five unassigned bytes map to the C1 controls like Windows does.
const uint16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::string DecodeCp932(const std::string& bytes)
{
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // No converter on this machine: keep ASCII, mark the rest.
        std::string out;
        for (unsigned char c : bytes)
            c < 0x80 ? out += static_cast<char>(c) : out += "\xEF\xBF\xBD";
        return out;
    }
    std::string out;
    out.reserve(bytes.size() * 2);
    // iconv takes a non-const input pointer, so the bytes are copied into a writable vector.
    std::vector<char> in(bytes.begin(), bytes.end());
    char* inPtr = in.data();
    size_t inLeft = in.size();
    char buf[1024];
    while (inLeft > 0) {
        char* outPtr = buf;
        size_t outLeft = sizeof buf;
        const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buf, static_cast<size_t>(outPtr - buf));
        if (r == static_cast<size_t>(-1)) {
            // E2BIG only means buf filled up. What was converted is already appended, and the loop
            // resumes where iconv stopped.
            if (errno == E2BIG)
                continue;
            // Invalid or cut-off sequence: one replacement character per bad byte.
            out += "\xEF\xBF\xBD";
            ++inPtr;
            --inLeft;
            // After skipping the bad byte, the converter's shift state is reset so the next byte
            // is read from the initial state.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------
CArchive::CArchive(const std::string& path, Mode mode) : m_mode(mode), m_path(path), m_codePage(DefaultCodePage())
{
    // Index 0 is reserved so that tag 0 reads as null and the first real class or object gets
    // index 1. All three constructors push this same entry.
    m_loadArray.push_back(nullptr);
    m_loadIsClass.push_back(0);
    m_loadSchema.push_back(0);
    m_loadOwned.push_back(0);
    if (mode == store) {
        m_outFile = std::make_unique<CAtomicFile>(path);
        if (!m_outFile->Open())
            throw CFileException(m_outFile->ErrorText());
        m_writeBuf.reserve(kIoBlock);
    } else {
        std::string why;
        m_inFile = OpenRegularFile(path, &why);
        if (!m_inFile)
            throw CFileException(FormatReason("Cannot open %s: %s", path.c_str(), why.c_str()));
        struct stat st
        {};
        // The file's size bounds BytesRemaining, which every count and string length is checked
        // against.
        if (::fstat(::fileno(m_inFile), &st) != 0) {
            std::fclose(m_inFile);
            m_inFile = nullptr;
            throw CFileException(FormatReason("%s is not a readable file", path.c_str()));
        }
        m_size = static_cast<uint64_t>(st.st_size);
    }
}

// Storing appends to the caller's vector, which must outlive the archive. Loading reads its bytes
// in place, so the vector must not change while loading.
CArchive::CArchive(std::vector<uint8_t>* buffer, Mode mode) : m_mode(mode), m_codePage(DefaultCodePage())
{
    m_loadArray.push_back(nullptr);
    m_loadIsClass.push_back(0);
    m_loadSchema.push_back(0);
    m_loadOwned.push_back(0);
    if (mode == store) {
        m_outBuffer = buffer;
    } else {
        m_inData = buffer->data();
        m_size = buffer->size();
    }
}

CArchive::CArchive(const uint8_t* data, size_t size)
    : m_mode(load), m_codePage(DefaultCodePage()), m_inData(data), m_size(size)
{
    m_loadArray.push_back(nullptr);
    m_loadIsClass.push_back(0);
    m_loadSchema.push_back(0);
    m_loadOwned.push_back(0);
}

CArchive::~CArchive()
{
    if (m_inFile)
        std::fclose(m_inFile);
    // A storing archive that was not closed leaves the previous file as it was.
    if (m_outFile)
        m_outFile->Discard();
}

void CArchive::Close()
{
    if (m_closed)
        return;
    // The flag is set first, so a second Close does nothing even if this one throws.
    m_closed = true;
    if (m_outFile) {
        FlushOut();
        const bool ok = m_outFile->Commit();
        // The error text is taken before the reset destroys the file object. The reset itself
        // means the destructor finds nothing to discard after a commit attempt.
        const std::string err = m_outFile->ErrorText();
        m_outFile.reset();
        if (!ok)
            throw CFileException(err);
    }
    if (m_inFile) {
        std::fclose(m_inFile);
        m_inFile = nullptr;
    }
}

void CArchive::Abort()
{
    m_closed = true;
    if (m_outFile) {
        m_outFile->Discard();
        m_outFile.reset();
    }
    if (m_inFile) {
        std::fclose(m_inFile);
        m_inFile = nullptr;
    }
}

void CArchive::Throw(CArchiveException::Cause cause, const std::string& what)
{
    throw CArchiveException(cause, what);
}

std::string CArchive::Source(bool article) const
{
    if (!m_path.empty())
        return m_path;
    return ReasonText(article ? "the data" : "data");
}

void CArchive::ThrowBadSchema(const std::string& what)
{
    throw CArchiveException(CArchiveException::badSchema, what);
}

void CArchive::CheckStoring(const char* op) const
{
    if (m_mode != store || m_closed)
        Throw(CArchiveException::readOnly, Format("%s on an archive that is not storing", op));
}

void CArchive::CheckLoading(const char* op) const
{
    if (m_mode != load || m_closed)
        Throw(CArchiveException::writeOnly, Format("%s on an archive that is not loading", op));
}

// ---- raw bytes -------------------------------------------------------------------------------
void CArchive::FlushOut()
{
    if (m_outFile && !m_writeBuf.empty()) {
        if (!m_outFile->Write(m_writeBuf.data(), m_writeBuf.size()))
            throw CFileException(m_outFile->ErrorText());
        m_writeBuf.clear();
    }
}

void CArchive::Write(const void* data, size_t size)
{
    CheckStoring("Write");
    if (size == 0)
        return;
    const auto* p = static_cast<const uint8_t*>(data);
    if (m_outBuffer) {
        m_outBuffer->insert(m_outBuffer->end(), p, p + size);
    } else if (size >= kIoBlock) {
        FlushOut();
        if (!m_outFile->Write(p, size))
            throw CFileException(m_outFile->ErrorText());
    } else {
        // For example, with 60000 bytes buffered, a 6000-byte write makes 66000, which exceeds
        // 65536, so the buffer is flushed before appending.
        if (m_writeBuf.size() + size > kIoBlock)
            FlushOut();
        m_writeBuf.insert(m_writeBuf.end(), p, p + size);
    }
    // m_pos counts every byte written, and WriteString can stop partway through, so m_pos can lag
    // the bytes already sent.
    m_pos += size;
}

uint64_t CArchive::BytesRemaining() const
{
    // A storing archive always reports 0, and so does a loading one at or past its end.
    return m_mode == load && m_size > m_pos ? m_size - m_pos : 0;
}

void CArchive::ExpectEnd(const char* what) const
{
    if (const uint64_t left = BytesRemaining(); left != 0)
        Throw(CArchiveException::genericException,
              FormatReason("%llu bytes follow the %s at byte %llu", static_cast<unsigned long long>(left),
                           ReasonText(what).c_str(), static_cast<unsigned long long>(m_pos)));
}

void CArchive::EnsureAvailable(uint64_t bytes) const
{
    if (bytes > BytesRemaining())
        Throw(CArchiveException::endOfFile,
              FormatReason("Unexpected end of %s: %llu bytes needed at byte %llu, %llu left", Source(false).c_str(),
                           static_cast<unsigned long long>(bytes), static_cast<unsigned long long>(m_pos),
                           static_cast<unsigned long long>(BytesRemaining())));
}

void CArchive::Read(void* data, size_t size)
{
    CheckLoading("Read");
    if (size == 0)
        return;
    EnsureAvailable(size);
    auto* out = static_cast<uint8_t*>(data);
    if (m_inData) {
        std::memcpy(out, m_inData + m_pos, size);
        m_pos += size;
        return;
    }
    size_t done = 0;
    // Bytes left in the read buffer are used first; only the rest comes from the file.
    const size_t buffered = m_readBuf.size() - m_readPos;
    if (buffered > 0) {
        const size_t n = std::min(buffered, size);
        std::memcpy(out, m_readBuf.data() + m_readPos, n);
        m_readPos += n;
        done = n;
    }
    if (done < size) {
        const size_t left = size - done;
        // EnsureAvailable has already checked the size, so a short fread here means the file
        // shrank or failed after it was opened.
        if (left >= kIoBlock) {
            // Bulk data (samples) go straight to their destination.
            if (std::fread(out + done, 1, left, m_inFile) != left)
                Throw(CArchiveException::endOfFile, FormatReason("Read error in %s", m_path.c_str()));
        } else {
            m_readBuf.resize(kIoBlock);
            // A refill reads a whole block, which may be more than is needed. The surplus stays
            // buffered from m_readPos for later reads.
            const size_t got = std::fread(m_readBuf.data(), 1, kIoBlock, m_inFile);
            m_readBuf.resize(got);
            m_readPos = 0;
            if (got < left)
                Throw(CArchiveException::endOfFile, FormatReason("Read error in %s", m_path.c_str()));
            std::memcpy(out + done, m_readBuf.data(), left);
            m_readPos = left;
        }
        m_pos += size;
        // Progress is reported only on reads that reach the file, not on reads served from the
        // buffer or from memory.
        if (m_feedback)
            m_feedback->SetPos(static_cast<int64_t>(m_pos));
        return;
    }
    m_pos += size;
}

uint32_t CArchive::ReadCount(uint64_t minBytesPerItem)
{
    uint16_t w = 0;
    *this >> w;
    uint32_t count = w;
    // 0xFFFF escapes to a 32-bit count, the inverse of WriteCount.
    if (w == 0xFFFF)
        *this >> count;
    // Compared by division so that no product of a forged count can wrap round.
    if (minBytesPerItem != 0 && count > BytesRemaining() / minBytesPerItem)
        Throw(CArchiveException::endOfFile,
              FormatReason("Count %u at byte %llu needs more than the %llu bytes left of %s", count,
                           static_cast<unsigned long long>(m_pos), static_cast<unsigned long long>(BytesRemaining()),
                           Source(true).c_str()));
    return count;
}

int32_t CArchive::ReadSignedCount(uint64_t minBytesPerItem, const char* what, CArchiveException::Cause negativeCause)
{
    // The position is taken before the count is read, so the messages point at where the count
    // starts.
    const uint64_t at = m_pos;
    int32_t count = 0;
    *this >> count;
    const std::string source = Source(true);
    if (count < 0)
        Throw(negativeCause, FormatReason("Negative count %d of %s at byte %llu of %s", count, ReasonText(what).c_str(),
                                          static_cast<unsigned long long>(at), source.c_str()));
    // Compared by division so that no product of a forged count can wrap round.
    if (minBytesPerItem != 0 && static_cast<uint64_t>(count) > BytesRemaining() / minBytesPerItem)
        Throw(CArchiveException::endOfFile,
              FormatReason("Count %d of %s at byte %llu needs more than the %llu bytes left of %s", count,
                           ReasonText(what).c_str(), static_cast<unsigned long long>(at),
                           static_cast<unsigned long long>(BytesRemaining()), source.c_str()));
    return count;
}

void CArchive::WriteCount(uint32_t count)
{
    // Counts below 0xFFFF take two bytes. For example, 70000 is written as 0xFFFF followed by
    // 70000 as a 32-bit value.
    if (count < 0xFFFF) {
        *this << static_cast<uint16_t>(count);
    } else {
        *this << static_cast<uint16_t>(0xFFFF);
        *this << count;
    }
}

// ---- strings ---------------------------------------------------------------------------------
void CArchive::SetDefaultCodePage(LegacyCodePage cp)
{
    g_defaultCodePage = static_cast<int>(cp);
}

LegacyCodePage CArchive::DefaultCodePage()
{
    return static_cast<LegacyCodePage>(g_defaultCodePage.load());
}

std::string CArchive::DecodeLegacy(const std::string& bytes, LegacyCodePage cp)
{
    // ASCII bytes mean the same in every code page, so they need no decoding.
    if (IsAscii(bytes))
        return bytes;
    if (cp == LegacyCodePage::CP932)
        return DecodeCp932(bytes);
    std::string out;
    out.reserve(bytes.size() * 2);
    // In Windows-1252, bytes from 0xA0 up equal their Unicode code points. Only 0x80..0x9F need
    // the table.
    for (unsigned char c : bytes) {
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0xA0)
            AppendUtf8(out, kCp1252High[c - 0x80]);
        else
            AppendUtf8(out, c);
    }
    return out;
}

void CArchive::WriteStringLength(uint64_t length, bool unicode)
{
    // A UTF-16 string is marked by 0xFF then 0xFFFE, after which the length follows in the same
    // forms as a byte string.
    if (unicode) {
        *this << static_cast<uint8_t>(0xFF);
        *this << static_cast<uint16_t>(0xFFFE);
    }
    // Each form's all-ones value escapes to the next size. For example, a length of 10 is one
    // byte, while 300 is 0xFF followed by 300 as a 16-bit value.
    if (length < 0xFF) {
        *this << static_cast<uint8_t>(length);
    } else if (length < 0xFFFE) {
        *this << static_cast<uint8_t>(0xFF);
        *this << static_cast<uint16_t>(length);
    } else if (length < 0xFFFFFFFFu) {
        *this << static_cast<uint8_t>(0xFF);
        *this << static_cast<uint16_t>(0xFFFF);
        *this << static_cast<uint32_t>(length);
    } else {
        Throw(CArchiveException::genericException, "String too long for the archive");
    }
}

void CArchive::WriteString(const std::string& utf8)
{
    CheckStoring("WriteString");
    if (IsAscii(utf8)) {
        WriteStringLength(utf8.size(), false);
        Write(utf8.data(), utf8.size());
        return;
    }
    // Non-ASCII text is stored as UTF-16, and the length counts code units, not bytes.
    std::vector<uint16_t> units;
    units.reserve(utf8.size());
    for (uint32_t cp : DecodeUtf8(utf8)) {
        if (cp >= 0x10000) {
            // A code point above the BMP becomes a surrogate pair. For example, U+1F600 less
            // 0x10000 is 0xF600, which gives 0xD83D and 0xDE00.
            cp -= 0x10000;
            units.push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<uint16_t>(cp));
        }
    }
    WriteStringLength(units.size(), true);
    for (uint16_t u : units)
        *this << u;
}

uint32_t CArchive::ReadStringLength(bool* unicode)
{
    *unicode = false;
    uint8_t b = 0;
    *this >> b;
    if (b < 0xFF)
        return b;
    uint16_t w = 0;
    *this >> w;
    // After the 0xFFFE marker, the length is read again from its first byte, mirroring
    // WriteStringLength.
    if (w == 0xFFFE) {
        *unicode = true;
        *this >> b;
        if (b < 0xFF)
            return b;
        *this >> w;
    }
    if (w < 0xFFFF)
        return w;
    uint32_t dw = 0;
    *this >> dw;
    // The all-ones 32-bit length has no further escape and is refused.
    if (dw == 0xFFFFFFFFu)
        Throw(CArchiveException::badIndex,
              FormatReason("String length beyond 4 GB at byte %llu", static_cast<unsigned long long>(m_pos)));
    return dw;
}

std::string CArchive::ReadStringValue()
{
    CheckLoading("ReadString");
    bool unicode = false;
    const uint32_t length = ReadStringLength(&unicode);
    if (!unicode) {
        // The length is checked against the bytes left before the string is allocated, so a forged
        // length fails without a large allocation.
        EnsureAvailable(length);
        std::string bytes(length, '\0');
        Read(bytes.data(), length);
        // Names and labels are nearly always ASCII: handed over as read, without a copy.
        if (IsAscii(bytes))
            return bytes;
        return DecodeLegacy(bytes, m_codePage);
    }
    EnsureAvailable(static_cast<uint64_t>(length) * 2);
    std::vector<uint16_t> units(length);
    Read(units.data(), static_cast<size_t>(length) * 2);
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t u = units[i];
        // A high surrogate followed by a low one is joined into one code point. A surrogate
        // without its partner becomes U+FFFD.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            u = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            u = 0xFFFD;
        }
        AppendUtf8(out, u);
    }
    return out;
}

bool CArchive::ReadLine(std::string& line)
{
    CheckLoading("ReadLine");
    line.clear();
    // Only the end of data returns false. A final line without a newline is still returned, but a
    // trailing newline produces no extra empty line.
    if (BytesRemaining() == 0)
        return false;
    while (BytesRemaining() > 0) {
        uint8_t byte = 0;
        *this >> byte;
        const char c = static_cast<char>(byte);
        if (c == '\n')
            break;
        line += c;
    }
    // A CR before the LF is dropped, so CRLF and LF files give the same lines.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

// ---- objects ---------------------------------------------------------------------------------
void CArchive::WriteClass(const CRuntimeClass* cls)
{
    CheckStoring("WriteClass");
    if (!cls || !cls->IsSerializable())
        Throw(CArchiveException::badClass, Format("Class %s cannot be stored", cls ? cls->m_lpszClassName : "(null)"));
    // A class already written is written as its map index with the class bit set.
    auto it = m_storeMap.find(cls);
    if (it != m_storeMap.end()) {
        const uint32_t index = it->second;
        if (index < kBigObjectTag) {
            *this << static_cast<uint16_t>(kClassTag | index);
        } else {
            *this << kBigObjectTag;
            *this << static_cast<uint32_t>(kBigClassTag | index);
        }
        return;
    }
    // A new class record is the 0xFFFF tag, its schema, a 16-bit name length and the name bytes.
    // It takes the next index, shared with objects.
    const std::string_view name(cls->m_lpszClassName);
    *this << kNewClassTag;
    *this << StoreSchema(cls);
    *this << static_cast<uint16_t>(name.size());
    Write(name.data(), name.size());
    if (m_mapCount >= kMaxMapCount)
        Throw(CArchiveException::badIndex, ReasonText("Too many objects in one archive"));
    m_storeMap[cls] = m_mapCount++;
}

void CArchive::WriteObject(const CObject* obj)
{
    CheckStoring("WriteObject");
    if (!obj) {
        *this << kNullTag;
        return;
    }
    auto it = m_storeMap.find(obj);
    if (it != m_storeMap.end()) {
        const uint32_t index = it->second;
        if (index < kBigObjectTag) {
            *this << static_cast<uint16_t>(index);
        } else {
            *this << kBigObjectTag;
            *this << index;
        }
        return;
    }
    // PrepareStore is called only on the outermost object being written, not on objects written
    // from inside a Serialize.
    if (m_storeDepth == 0)
        obj->PrepareStore(*this);
    WriteClass(obj->GetRuntimeClass());
    if (m_mapCount >= kMaxMapCount)
        Throw(CArchiveException::badIndex, ReasonText("Too many objects in one archive"));
    // The object is mapped before it serializes, so a reference back to it from within its own
    // data is written as an index instead of recursing.
    m_storeMap[obj] = m_mapCount++;
    ++m_storeDepth;
    struct SDepth
    {
        uint32_t& depth;
        ~SDepth() { --depth; }
    } depth{m_storeDepth};
    const_cast<CObject*>(obj)->Serialize(*this);
}

uint16_t CArchive::StoreSchema(const CRuntimeClass* cls) const
{
    const auto it = m_storeSchemas.find(cls);
    // A schema raised for this archive overrides the class's own number.
    return it != m_storeSchemas.end() ? it->second : cls->SchemaNumber();
}

void CArchive::RaiseStoreSchema(const CRuntimeClass* cls, uint16_t schema)
{
    CheckStoring("RaiseStoreSchema");
    if (schema <= StoreSchema(cls))
        return;
    // Once the class record is written, its schema is fixed. Raising it afterwards would leave
    // earlier objects under a different schema.
    if (m_storeMap.count(cls))
        Throw(CArchiveException::badSchema,
              Format("Class %s was stored with schema %u before one of its objects asked for %u", cls->m_lpszClassName,
                     unsigned(StoreSchema(cls)), unsigned(schema)));
    m_storeSchemas[cls] = schema;
}

namespace {
struct ClassRead
{
    const CRuntimeClass* cls = nullptr;
    uint32_t tag = 0; // object tag when cls is null
    uint32_t schema = 0;
};
} // namespace

const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* required, uint32_t* schema)
{
    CheckLoading("ReadClass");
    uint16_t w = 0;
    *this >> w;
    uint32_t tag = 0;
    if (w == kBigObjectTag)
        *this >> tag;
    else
        tag = (static_cast<uint32_t>(w & kClassTag) << 16) | (w & ~kClassTag);
    if (!(tag & kBigClassTag)) {
        // Not a class record: an object reference or null, which only ReadObject (asking with a
        // schema out value) can take. A caller that wants a class alone gets an error, not null.
        if (!schema)
            Throw(CArchiveException::badIndex,
                  FormatReason("Object tag %u where a class record was expected at byte %llu", tag,
                               static_cast<unsigned long long>(m_pos)));
        *schema = tag;
        return nullptr;
    }
    const CRuntimeClass* cls = nullptr;
    uint32_t stored = 0;
    if (w == kNewClassTag) {
        uint16_t s = 0, len = 0;
        *this >> s >> len;
        EnsureAvailable(len);
        std::string name(len, '\0');
        Read(name.data(), len);
        cls = CRuntimeClass::FromName(name);
        if (!cls || !cls->IsSerializable())
            Throw(CArchiveException::badClass, FormatReason("Unknown class \"%s\" at byte %llu", name.c_str(),
                                                            static_cast<unsigned long long>(m_pos)));
        stored = s;
        // Versionable classes accept any stored schema and read it through GetObjectSchema. Other
        // classes accept only their own schema.
        if (stored != cls->SchemaNumber() && !cls->IsVersionable())
            Throw(CArchiveException::badSchema, FormatReason("Class %s: stored schema %u, this program reads %u",
                                                             cls->m_lpszClassName, stored, cls->SchemaNumber()));
        if (m_mapCount >= kMaxMapCount)
            Throw(CArchiveException::badIndex, ReasonText("Too many objects in one archive"));
        // The stored schema is kept with the entry, so later references to this class report the
        // schema the archive was written with.
        m_loadArray.push_back(cls);
        m_loadIsClass.push_back(1);
        m_loadSchema.push_back(static_cast<uint16_t>(stored));
        m_loadOwned.push_back(0);
        ++m_mapCount;
    } else {
        const uint32_t index = tag & ~kBigClassTag;
        // Index 0 and object entries cannot stand for a class.
        if (index == 0 || index >= m_loadArray.size() || !m_loadIsClass[index])
            Throw(CArchiveException::badIndex,
                  FormatReason("Bad class index %u at byte %llu", index, static_cast<unsigned long long>(m_pos)));
        cls = static_cast<const CRuntimeClass*>(m_loadArray[index]);
        stored = m_loadSchema[index];
    }
    if (required && !cls->IsDerivedFrom(required))
        Throw(CArchiveException::badClass,
              FormatReason("Found class %s where %s was expected", cls->m_lpszClassName, required->m_lpszClassName));
    // ReadObject asks through the pointer; a caller reading a class alone gets the schema through
    // GetObjectSchema instead.
    if (schema)
        *schema = stored;
    else
        m_objectSchema = stored;
    return cls;
}

CObject* CArchive::ReadObjectImpl(const CRuntimeClass* required, bool* wasReference, size_t* mapIndex)
{
    CheckLoading("ReadObject");
    *wasReference = false;
    *mapIndex = 0;
    uint32_t schemaOrTag = 0;
    const CRuntimeClass* cls = ReadClass(required, &schemaOrTag);
    if (!cls) {
        const uint32_t tag = schemaOrTag;
        if (tag == 0)
            return nullptr;
        // References to class entries, to entries cleared after a failed read, and to objects
        // already handed to an owner are all refused.
        if (tag >= m_loadArray.size() || m_loadIsClass[tag] || !m_loadArray[tag] || m_loadOwned[tag])
            Throw(CArchiveException::badIndex,
                  FormatReason("Bad object reference %u at byte %llu", tag, static_cast<unsigned long long>(m_pos)));
        auto* obj = static_cast<CObject*>(const_cast<void*>(m_loadArray[tag]));
        if (required && !obj->IsKindOf(required))
            Throw(CArchiveException::badClass,
                  FormatReason("Found class %s where %s was expected", obj->GetRuntimeClass()->m_lpszClassName,
                               required->m_lpszClassName));
        *wasReference = true;
        *mapIndex = tag;
        return obj;
    }
    if (m_mapCount >= kMaxMapCount)
        Throw(CArchiveException::badIndex, ReasonText("Too many objects in one archive"));
    // Refused before the object is made and mapped, so no map entry ever outlives its object.
    if (m_depth >= kMaxObjectDepth)
        Throw(CArchiveException::badIndex, FormatReason("Objects nested more than %u deep at byte %llu",
                                                        kMaxObjectDepth, static_cast<unsigned long long>(m_pos)));
    std::unique_ptr<CObject> obj(cls->CreateObject());
    if (!obj)
        Throw(CArchiveException::badClass, FormatReason("Cannot create %s", cls->m_lpszClassName));
    // The object is mapped before it reads itself, so references back to it inside its own data
    // resolve.
    const size_t index = m_loadArray.size();
    m_loadArray.push_back(obj.get());
    m_loadIsClass.push_back(0);
    m_loadSchema.push_back(0);
    m_loadOwned.push_back(0);
    ++m_mapCount;
    // During Serialize, GetObjectSchema returns this object's stored schema.
    m_objectSchema = schemaOrTag;
    try {
        ++m_depth;
        obj->Serialize(*this);
        --m_depth;
    } catch (...) {
        --m_depth;
        // The half-read object goes, and with it whatever it read inside itself (its children die
        // with it). A caller that catches the error and reads on must find those indexes refused,
        // not pointing at freed objects.
        for (size_t i = index; i < m_loadArray.size(); ++i)
            if (!m_loadIsClass[i]) {
                m_loadArray[i] = nullptr;
                m_loadOwned[i] = 1;
            }
        throw;
    }
    *mapIndex = index;
    return obj.release();
}

CObject* CArchive::ReadObject(const CRuntimeClass* required)
{
    bool wasReference = false;
    size_t mapIndex = 0;
    return ReadObjectImpl(required, &wasReference, &mapIndex);
}

CObject* CArchive::ReadObjectOwned(const CRuntimeClass* required)
{
    bool wasReference = false;
    size_t mapIndex = 0;
    CObject* obj = ReadObjectImpl(required, &wasReference, &mapIndex);
    // An owned read requires a newly created object. A back-reference would give the same object
    // to two owners.
    if (wasReference)
        Throw(CArchiveException::badIndex,
              FormatReason("An object stored once is referenced again at byte %llu where it must be owned",
                           static_cast<unsigned long long>(m_pos)));
    // Its owner may delete it; a later reference must not reach it.
    if (obj)
        m_loadOwned[mapIndex] = 1;
    return obj;
}

uint32_t CArchive::GetObjectSchema()
{
    const uint32_t s = m_objectSchema;
    // The schema can be taken only once; a second call returns all ones until the next object or
    // class is read.
    m_objectSchema = 0xFFFFFFFFu;
    return s;
}
