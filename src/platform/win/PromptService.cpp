/*
 * Sends every message box, file chooser and folder chooser through one IPromptService: the one
 * installed, or else a default that answers without asking anyone. Each prompt is built as a
 * PromptRecord, with chooser titles and filter descriptions translated and a start folder filled
 * in. Each prompt is asked inside a CWindowWait. The default service answers message boxes with
 * their default button and choosers with cancel, keeping the latest hundred records.
 * CScriptedPrompts installs itself while it lives and answers from its queue, then from its
 * responder, counting the prompts neither could answer.
 */
#include "platform/win/PromptService.h"

#include "platform/base/Format.h"
#include "platform/win/StringTable.h"
#include "platform/win/WindowWait.h"

#include <atomic>
#include <cassert>
#include <cstdarg>
#include <cstdio>

namespace {

CDefaultPromptService& DefaultService()
{
    static CDefaultPromptService service;
    return service;
}

// Null means the default service answers; the pointer is stored, not owned, so whoever installs a
// service keeps it alive until it is replaced.
std::atomic<IPromptService*> g_installed{nullptr};

IPromptService* Installed()
{
    return g_installed.load();
}

// A filter's description in the language loaded: the whole description as the text table gives
// it, or else its name before the patterns it shows ("Text Files (*.txt)": "Text Files").
std::string TranslateFilterDescription(const std::string& description)
{
    // The whole description is looked up first; it is split only when the table hands it back
    // unchanged.
    if (std::string whole = TranslateText(description); whole != description)
        return whole;
    // "Text Files (*.txt)" with no whole entry: open is 11, end backs over the space to 10, "Text
    // Files" is translated and " (*.txt)" is appended as written.
    const size_t open = description.rfind('(');
    // A description that does not end in a parenthesis, or that starts with one, has no name to
    // split off and stays as given.
    if (open == std::string::npos || open == 0 || description.back() != ')')
        return description;
    size_t end = open;
    while (end > 0 && description[end - 1] == ' ')
        --end;
    const std::string name = description.substr(0, end);
    return TranslateText(name) + description.substr(end);
}

// The descriptions of a filter in the language loaded; its patterns, separators and ending stay as
// the program wrote them.
std::string TranslateFileFilter(const std::string& filter)
{
    std::string out;
    size_t start = 0;
    bool description = true;
    while (start < filter.size()) {
        const size_t bar = filter.find('|', start);
        const std::string field = filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        // Fields alternate description and patterns, starting with a description; empty fields are
        // copied too, so "Chart|*.png||" keeps its bars and ending, and only "Chart" is
        // translated.
        out += description && !field.empty() ? TranslateFilterDescription(field) : field;
        if (bar == std::string::npos)
            break;
        out += '|';
        description = !description;
        start = bar + 1;
    }
    return out;
}

// Every prompt goes through here: while the user answers, the program waits on the prompt's window
// (a message box by its text, a chooser by its title).
PromptAnswer AskUser(const PromptRecord& request)
{
    // The wait lasts until the service's answer returns, naming the prompt by its text or its
    // title.
    const CWindowWait wait(request.kind == PromptKind::MessageBox ? request.text : request.file.title);
    return GetPromptService().Ask(request);
}

std::function<std::string()>& StartFolderSource()
{
    // Empty until SetChooserStartFolder gives one; being a function, the folder is read at each
    // prompt rather than when set.
    static std::function<std::string()> source;
    return source;
}

// A chooser given neither a folder nor a name with one starts in the program's start folder.
std::string StartFolderOf(const FileChooserOptions& options)
{
    // A folder given wins; a name carrying a folder ("/data/a.csv") keeps the folder as given so
    // the chooser follows the name; with no source set the given folder stays too.
    if (!options.initialFolder.empty() || !FolderOfFile(options.initialName).empty() || !StartFolderSource())
        return options.initialFolder;
    return StartFolderSource()();
}

PromptAnswer AskFile(PromptKind kind, const FileChooserOptions& options)
{
    PromptRecord request;
    request.kind = kind;
    request.file = options;
    // Titles written in English are read in the language loaded, as the filters are.
    request.file.title = TranslateText(options.title);
    // The text copies the translated title, so the wait and the records name a chooser by it.
    request.text = request.file.title;
    request.file.filter = TranslateFileFilter(options.filter);
    request.file.initialFolder = StartFolderOf(options);
    return AskUser(request);
}

} // namespace

IPromptService& GetPromptService()
{
    IPromptService* service = Installed();
    return service ? *service : DefaultService();
}

void SetPromptService(IPromptService* service)
{
    g_installed.store(service);
}

std::vector<int> ButtonsOf(unsigned style)
{
    // Any type not listed here, a plain OK among them, gets a lone OK button.
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

int DefaultButtonOf(unsigned style)
{
    const std::vector<int> buttons = ButtonsOf(style);
    // With Yes/No buttons, place 1 picks IDNO, while place 2 is past them and picks IDYES.
    const size_t def = (style & MB_DEFMASK) >> 8; // 0, 1 or 2; a default past the buttons is the first
    return buttons[def < buttons.size() ? def : 0];
}

std::vector<FileFilterEntry> ParseFileFilter(const std::string& filter)
{
    // "desc|patterns|desc|patterns||": pairs up to the first empty field.
    std::vector<std::string> fields;
    size_t start = 0;
    // An empty filter gives one empty field and so no entries; a last field without a closing bar
    // is still read.
    while (start <= filter.size()) {
        size_t bar = filter.find('|', start);
        std::string field = filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (field.empty())
            break;
        fields.push_back(field);
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    std::vector<FileFilterEntry> entries;
    // A description left without patterns makes no entry.
    for (size_t i = 0; i + 1 < fields.size(); i += 2) {
        FileFilterEntry entry;
        entry.description = fields[i];
        const std::string& p = fields[i + 1];
        size_t s = 0;
        // "Images|*.png; *.jpg||" gives one entry, "Images", with "*.png" and "*.jpg": patterns
        // split at semicolons, spaces trimmed off, blank ones dropped.
        while (s <= p.size()) {
            size_t semi = p.find(';', s);
            std::string one = p.substr(s, semi == std::string::npos ? std::string::npos : semi - s);
            size_t b = one.find_first_not_of(' ');
            size_t e = one.find_last_not_of(' ');
            if (b != std::string::npos)
                entry.patterns.push_back(one.substr(b, e - b + 1));
            if (semi == std::string::npos)
                break;
            s = semi + 1;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

int PromptMessageBox(uint32_t stringId, const std::string& text, const std::string& caption, unsigned style)
{
    PromptRecord request;
    request.kind = PromptKind::MessageBox;
    // Zero when the text was passed directly rather than taken from the string table.
    request.stringId = stringId;
    request.text = text;
    // An empty caption takes the program's title.
    request.caption = caption.empty() ? GetAppTitle() : caption;
    request.style = style;
    return AskUser(request).result;
}

std::string MessageTextOf(uint32_t stringId)
{
    std::string text;
    if (!LoadString(stringId, text))
        text = Format("(%u)", stringId); // a missing string still says which message it was
    return text;
}

int AfxMessageBox(const std::string& text, unsigned style)
{
    return PromptMessageBox(0, text, std::string(), style);
}

int AfxMessageBox(const char* text, unsigned style)
{
    return PromptMessageBox(0, text ? text : "", std::string(), style);
}

int AfxMessageBox(uint32_t stringId, unsigned style)
{
    return PromptMessageBox(stringId, MessageTextOf(stringId), std::string(), style);
}

int AfxFormatMessageBox(uint32_t stringId, unsigned style, ...)
{
    std::string text;
    // Only a string found in the table is used as a format; a missing one shows its number and the
    // arguments go unused.
    if (LoadString(stringId, text)) {
        va_list args;
        va_start(args, style);
        text = FormatV(text.c_str(), args);
        va_end(args);
    } else {
        text = MessageTextOf(stringId);
    }
    return PromptMessageBox(stringId, text, std::string(), style);
}

std::string MessageWithReason(uint32_t stringId, const std::string& reason)
{
    std::string text = MessageTextOf(stringId);
    // The reason follows the message after a blank line; an empty reason leaves the message alone.
    if (!reason.empty())
        text += "\n\n" + reason;
    return text;
}

int AfxMessageBoxWithReason(uint32_t stringId, const std::string& reason, unsigned style)
{
    return PromptMessageBox(stringId, MessageWithReason(stringId, reason), std::string(), style);
}

int ZuMessageBox(const std::string& text, const std::string& caption, unsigned style)
{
    return PromptMessageBox(0, text, caption, style);
}

bool PromptOpenFile(const FileChooserOptions& options, std::string& path)
{
    FileChooserOptions single = options;
    // Single selection is forced; an answer whose first path is empty counts as no choice, as in
    // the save and folder prompts.
    single.allowMultiple = false;
    PromptAnswer answer = AskFile(PromptKind::OpenFile, single);
    if (answer.result != IDOK || answer.paths.empty() || answer.paths.front().empty())
        return false;
    path = answer.paths.front();
    return true;
}

bool PromptOpenFiles(const FileChooserOptions& options, std::vector<std::string>& paths)
{
    FileChooserOptions multi = options;
    multi.allowMultiple = true;
    PromptAnswer answer = AskFile(PromptKind::OpenFile, multi);
    // Only checks that some path came back; the paths are passed on as answered.
    if (answer.result != IDOK || answer.paths.empty())
        return false;
    paths = answer.paths;
    return true;
}

bool PromptSaveFile(const FileChooserOptions& options, std::string& path, int* filterIndex)
{
    PromptAnswer answer = AskFile(PromptKind::SaveFile, options);
    if (answer.result != IDOK || answer.paths.empty() || answer.paths.front().empty())
        return false;
    // A typed name without extension gets the default one; the filter index is the one chosen, or
    // the one asked with when the answer gives none (zero or less).
    path = SavedFileOf(answer.paths.front(), options.defaultExt);
    if (filterIndex)
        *filterIndex = answer.filterIndex > 0 ? answer.filterIndex : options.filterIndex;
    return true;
}

std::string SavedFileOf(const std::string& typed, const std::string& defaultExt)
{
    const size_t slash = typed.find_last_of('/');
    const size_t name = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = typed.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && dot > name;
    // "/out/chart" with "png" gives "/out/chart.png"; "/out.d/chart" also gets it, the dot being
    // in the folder; "chart.pdf" keeps its own extension; "/out/" ends in the slash and is
    // returned as typed.
    if (defaultExt.empty() || hasExtension || name >= typed.size())
        return typed;
    return typed + "." + defaultExt;
}

void SetChooserStartFolder(std::function<std::string()> folder)
{
    StartFolderSource() = std::move(folder);
}

std::string FolderOfFile(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return std::string();
    // No slash gives an empty folder, a file in the root gives "/", otherwise all before the last
    // slash: "/data/a.csv" gives "/data".
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool PromptFolder(const std::string& title, const std::string& initialFolder, std::string& folder)
{
    PromptRecord request;
    request.kind = PromptKind::Folder;
    request.text = TranslateText(title);
    request.file.title = request.text;
    // Unlike the file choosers, only the folder given is checked: an empty one takes the start
    // folder when a source is set.
    request.file.initialFolder = initialFolder.empty() && StartFolderSource() ? StartFolderSource()() : initialFolder;
    PromptAnswer answer = AskUser(request);
    if (answer.result != IDOK || answer.paths.empty() || answer.paths.front().empty())
        return false;
    folder = answer.paths.front();
    return true;
}

// ---- non-interactive service ----

PromptAnswer CDefaultPromptService::Ask(const PromptRecord& request)
{
    PromptAnswer answer;
    if (request.kind == PromptKind::MessageBox) {
        // A message box takes its default button and goes to standard error as caption and text;
        // any chooser is cancelled and hands back no path.
        answer.result = DefaultButtonOf(request.style);
        std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
    } else {
        answer.result = IDCANCEL;
    }
    PromptRecord record = request;
    record.result = answer.result;
    // Only the records are shared, so the lock covers just them.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_records.push_back(std::move(record));
    // A headless run may show many messages; only the recent ones are kept.
    while (m_records.size() > 100)
        m_records.pop_front();
    return answer;
}

std::vector<PromptRecord> CDefaultPromptService::Records() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return {m_records.begin(), m_records.end()};
}

void CDefaultPromptService::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_records.clear();
}

// ---- scripted prompts (tests) ----

CScriptedPrompts::CScriptedPrompts() : m_previous(Installed())
{
    // The service that was installed before is restored by the destructor, so scripts nest when
    // they end in reverse order of their start.
    SetPromptService(this);
}

CScriptedPrompts::~CScriptedPrompts()
{
    SetPromptService(m_previous);
}

CScriptedPrompts& CScriptedPrompts::Answer(int result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A plain answer has no paths and filter index zero, so the record keeps the request's own
    // index.
    m_queue.push_back(PromptAnswer{result, {}, 0});
    return *this;
}

CScriptedPrompts& CScriptedPrompts::ChooseFile(std::string path, int filterIndex)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(PromptAnswer{IDOK, {std::move(path)}, filterIndex});
    return *this;
}

CScriptedPrompts& CScriptedPrompts::ChooseFiles(std::vector<std::string> paths)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(PromptAnswer{IDOK, std::move(paths), 0});
    return *this;
}

CScriptedPrompts& CScriptedPrompts::ChooseFolder(std::string folder)
{
    // A folder is answered the same way as a single chosen file.
    return ChooseFile(std::move(folder));
}

CScriptedPrompts& CScriptedPrompts::Cancel()
{
    return Answer(IDCANCEL);
}

PromptAnswer CScriptedPrompts::Ask(const PromptRecord& request)
{
    std::optional<PromptAnswer> answer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The queue is read under the lock, but the responder is called after it is released, so a
        // responder may queue answers or read records without locking itself out.
        if (!m_queue.empty()) {
            answer = m_queue.front();
            m_queue.pop_front();
        }
    }
    if (!answer && responder)
        answer = responder(request);
    bool unexpected = false;
    if (!answer) {
        unexpected = true;
        answer = PromptAnswer{};
        // With neither a queued answer nor a responder's, a message box takes its default button
        // and a chooser is cancelled, and the prompt is counted as unexpected.
        answer->result = request.kind == PromptKind::MessageBox ? DefaultButtonOf(request.style) : IDCANCEL;
    }
    // A save chooser hands back the file the save writes, as the program's chooser does.
    if (request.kind == PromptKind::SaveFile)
        for (std::string& path : answer->paths)
            path = SavedFileOf(path, request.file.defaultExt);
    PromptRecord record = request;
    record.result = answer->result;
    record.paths = answer->paths;
    // The answer's filter index when positive, else the one the request asked with.
    record.filterIndex = answer->filterIndex > 0 ? answer->filterIndex : request.file.filterIndex;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_records.push_back(std::move(record));
    if (unexpected)
        ++m_unexpected;
    return *answer;
}

std::vector<PromptRecord> CScriptedPrompts::Records() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_records;
}

const PromptRecord& CScriptedPrompts::Last() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // At least one prompt must have been recorded before this is called.
    assert(!m_records.empty());
    return m_records.back();
}

size_t CScriptedPrompts::Count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_records.size();
}

size_t CScriptedPrompts::Pending() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Queued answers not yet used, so a test can check its whole script was consumed.
    return m_queue.size();
}

size_t CScriptedPrompts::Unexpected() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_unexpected;
}

void CScriptedPrompts::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_records.clear();
    // The responder and the installation stay; only what was recorded, queued and counted goes.
    m_queue.clear();
    m_unexpected = 0;
}
