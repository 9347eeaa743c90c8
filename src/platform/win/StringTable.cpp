/*
 * Loads a numbered string table and an optional table of English window texts for one language,
 * from a set folder or from the built-in ":/lang" resources, and serves them to the whole process
 * under one mutex. LoadLanguageStrings reads and checks both tables into locals first, so a failed
 * load leaves the loaded language in place. Only then does it swap them in under the lock. On a
 * switch between languages it also maps the earlier language's texts to the new ones, so
 * TranslateText can carry texts already shown across the switch. LoadString, FormatString and
 * TranslateText only read this shared state; UnloadLanguageStrings sets it back to no language.
 */
#include "platform/win/StringTable.h"

#include "platform/base/Format.h"
#include "platform/base/LineReader.h"
#include "platform/base/ReasonText.h"
#include "platform/win/StringIds.h"
#include "platform/win/WinTypes.h"

#include <QFile>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <unordered_map>

// The built-in tables (resources/lang/lang.qrc). Registering twice is harmless.
static void InitLanguageResources()
{
    // call_once makes first callers on several threads register the resources exactly once.
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(lang); });
}

namespace {

// Guards every g_ variable below. Each public function takes it, and FindText expects it to be
// held already.
std::mutex g_mutex;
// The string table of the loaded language: empty before the first successful load and after
// UnloadLanguageStrings.
CStringTable g_table;
std::map<std::string, std::string> g_texts; // English window text -> the language's text
// The texts of the language loaded before a switch -> the same texts in the current language, so a
// window made in the earlier language (a text from a string id or from the text table) follows.
std::unordered_map<std::string, std::string> g_earlier;
// 0 means no language is loaded; LoadLanguageStrings builds g_earlier only when it switches away
// from a nonzero language.
uint32_t g_language = 0;
// Empty means the built-in ":/lang" resource folder is used.
std::string g_folder;

bool ParseId(const std::string& field, uint32_t& id)
{
    if (field.empty())
        return false;
    const char* begin = field.c_str();
    char* end = nullptr;
    // strtoull only sets errno on failure, so a stale value from an earlier call must not be
    // mistaken for an overflow.
    errno = 0;
    unsigned long long v = std::strtoull(begin, &end, 0);
    // With base 0, "0x10" gives 16 and "010" gives 8. The whole field must be used ("12a" fails
    // the end check) and the value must fit in 32 bits ("4294967296" fails). Signs are refused
    // outright because strtoull accepts them and negates the value.
    if (errno != 0 || end != begin + field.size() || v > 0xFFFFFFFFull || field[0] == '-' || field[0] == '+')
        return false;
    id = uint32_t(v);
    return true;
}

bool Unescape(std::string_view raw, std::string& out)
{
    // On failure, out keeps whatever was decoded before the bad escape.
    out.clear();
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash as the last character has nothing to escape, so "ab\" fails; any escape
        // other than n, t, r or a backslash fails too.
        if (++i == raw.size())
            return false;
        switch (raw[i]) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            return false;
        }
    }
    return true;
}

} // namespace

bool CStringTable::Parse(const std::string& content, std::string* error)
{
    // Built in a local map and moved into m_strings only at the end, so a bad line leaves the
    // earlier table whole.
    std::map<uint32_t, std::string> strings;
    std::string_view body = content;
    // A UTF-8 byte order mark would otherwise become part of the first id field and make it fail.
    if (body.starts_with("\xEF\xBB\xBF"))
        body.remove_prefix(3);
    CLineReader lines(body);
    for (std::string_view line; lines.Next(line);) {
        if (line.empty() || line[0] == '#')
            continue;
        auto fail = [&](const char* why) {
            if (error)
                *error = Format("line %zu: %s", lines.GetLineNumber(), why);
            return false;
        };
        // Only the first tab splits; later ones stay in the text, so "5<TAB>a<TAB>b" gives id 5
        // the text "a<TAB>b".
        size_t tab = line.find('\t');
        if (tab == std::string::npos)
            return fail("no tab between id and text");
        uint32_t id = 0;
        if (!ParseId(std::string(line.substr(0, tab)), id))
            return fail("bad string id");
        std::string text;
        if (!Unescape(line.substr(tab + 1), text))
            return fail("bad escape in text");
        // emplace does not overwrite. A repeated id fails the whole parse instead of letting the
        // later line win.
        if (!strings.emplace(id, std::move(text)).second)
            return fail("duplicate string id");
    }
    m_strings = std::move(strings);
    return true;
}

bool CStringTable::LoadFile(const std::string& path, std::string* error)
{
    // Done before opening, so ":/lang/..." paths resolve even on the first load.
    InitLanguageResources();
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = Format("cannot read %s: %s", path.c_str(), file.errorString().toStdString().c_str());
        return false;
    }
    // A string table is small; anything far larger is not one.
    constexpr qint64 kMaxSize = 16 * 1024 * 1024;
    // Checked before readAll, so an oversized file is never read into memory.
    if (file.size() > kMaxSize) {
        if (error)
            *error = Format("%s is too large for a string table", path.c_str());
        return false;
    }
    QByteArray data = file.readAll();
    std::string why;
    if (!Parse(data.toStdString(), &why)) {
        if (error)
            *error = Format("%s: %s", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

std::string GetStringTableFileName(uint32_t languageId)
{
    // Any id other than Japanese, 0 included, gets the English table.
    return languageId == LANG_JAPANESE ? "orvex_jpn.txt" : "orvex_eng.txt";
}

std::string GetTextTableFileName(uint32_t languageId)
{
    // The empty name for other languages tells LoadLanguageStrings to skip the text table and keep
    // the English window texts.
    return languageId == LANG_JAPANESE ? "orvex_jpn_text.txt" : std::string();
}

// Fills out only on success. Each line must be "English<TAB>translation" with a nonempty English
// part (a tab at position 0 fails), valid escapes and a nonempty translation. Unlike Parse, no
// byte order mark is stripped.
bool ParseTextTable(const std::string& content, std::map<std::string, std::string>& out, std::string* error)
{
    std::map<std::string, std::string> texts;
    CLineReader lines(content);
    for (std::string_view line; lines.Next(line);) {
        const size_t lineNo = lines.GetLineNumber();
        if (line.empty() || line[0] == '#')
            continue;
        const size_t tab = line.find('\t');
        std::string english, translation;
        if (tab == std::string::npos || tab == 0 || !Unescape(line.substr(0, tab), english) ||
            !Unescape(line.substr(tab + 1), translation) || translation.empty()) {
            if (error)
                *error = Format("line %zu: expected \"English<TAB>translation\"", lineNo);
            return false;
        }
        // A repeated English text fails rather than taking the later translation.
        if (!texts.emplace(std::move(english), std::move(translation)).second) {
            if (error)
                *error = Format("line %zu: the English text is listed twice", lineNo);
            return false;
        }
    }
    out = std::move(texts);
    return true;
}

void SetStringTableFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_folder = folder;
}

std::string GetStringTableFolder()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_folder;
}

bool LoadLanguageStrings(uint32_t languageId, std::string* error)
{
    std::string folder = GetStringTableFolder();
    // The string table is required; a table without IDS_APP_TITLE is refused too, since the
    // application title is read from it.
    std::string path = (folder.empty() ? std::string(":/lang") : folder) + "/" + GetStringTableFileName(languageId);
    CStringTable table;
    if (!table.LoadFile(path, error))
        return false;
    if (!table.Contains(IDS_APP_TITLE)) {
        if (error)
            *error = Format("%s has no application title", path.c_str());
        return false;
    }
    std::map<std::string, std::string> texts;
    if (const std::string name = GetTextTableFileName(languageId); !name.empty()) {
        // Optional: without it the windows keep their English texts.
        QFile file(QString::fromStdString((folder.empty() ? std::string(":/lang") : folder) + "/" + name));
        constexpr qint64 kMaxSize = 16 * 1024 * 1024;
        // A text table that cannot be opened or exceeds the limit is skipped without an error and
        // leaves texts empty. A malformed one fails the whole load.
        if (file.open(QIODevice::ReadOnly) && file.size() <= kMaxSize) {
            std::string why;
            if (!ParseTextTable(file.readAll().toStdString(), texts, &why)) {
                if (error)
                    *error = name + ": " + why;
                return false;
            }
        }
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    // Only on a real switch. A first load (g_language 0) or a reload of the same language keeps
    // g_earlier as it is.
    if (g_language != 0 && g_language != languageId) {
        g_earlier.clear();
        // The same string id in both tables; a format is filled in before it is shown, so it never
        // shows as it stands. The lowest id wins where two ids share a text.
        for (const auto& [id, before] : g_table.Strings()) {
            std::string now;
            // Skipped: format texts, ids the new table lacks, and translations that are empty or
            // unchanged.
            if (before.find('%') == std::string::npos && table.Find(id, now) && now != before && !now.empty())
                g_earlier.emplace(before, now);
        }
        // Leaving a language with a text table: its translations go back to their English texts.
        for (const auto& [english, before] : g_texts)
            g_earlier.emplace(before, english);
    }
    g_table = std::move(table);
    g_texts = std::move(texts);
    g_language = languageId;
    // The layers below the tables give their reasons through the text table from now on.
    SetReasonTranslator(&TranslateText);
    return true;
}

namespace {

// The entry of a text, looking past a mnemonic and a trailing ":" or "..." when the whole text has
// none. Called with the lock held.
bool FindText(const std::string& english, std::string& out)
{
    // Without a text table (English, or nothing loaded) nothing is found, and TranslateText falls
    // back to g_earlier or returns its input.
    if (g_texts.empty() || english.empty())
        return false;
    if (auto it = g_texts.find(english); it != g_texts.end()) {
        out = it->second;
        return true;
    }
    std::string plain;
    plain.reserve(english.size());
    // Drops single mnemonic ampersands: "&Open" becomes "Open". A doubled "&&" is kept, because
    // the first "&" is followed by "&" and the second is last.
    for (size_t i = 0; i < english.size(); ++i) {
        if (english[i] == '&' && i + 1 < english.size() && english[i + 1] != '&')
            continue;
        plain += english[i];
    }
    if (plain != english) {
        if (auto it = g_texts.find(plain); it != g_texts.end()) {
            out = it->second;
            return true;
        }
    }
    // "..." is tried first. For "&Save As..." with only "Save As" listed, plain "Save As..." is
    // cut to "Save As", and its translation is returned with "..." added back. For "Name :" the
    // ":" test comes first, and " :" is tried only if "Name " is missing.
    for (const char* suffix : {"...", ":", " :"}) {
        const size_t n = std::char_traits<char>::length(suffix);
        if (plain.size() > n && plain.compare(plain.size() - n, n, suffix) == 0) {
            if (auto it = g_texts.find(plain.substr(0, plain.size() - n)); it != g_texts.end()) {
                out = it->second + suffix;
                return true;
            }
        }
    }
    return false;
}

} // namespace

std::string TranslateText(const std::string& english)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    std::string out;
    if (FindText(english, out))
        return out;
    // After a switch from Japanese to English, a window text still in Japanese maps back to its
    // English through g_earlier.
    if (auto it = g_earlier.find(english); it != g_earlier.end())
        return it->second;
    // A translation made with an ending looked past goes back with the same ending.
    for (const char* suffix : {"...", ":", " :"}) {
        const size_t n = std::char_traits<char>::length(suffix);
        if (english.size() > n && english.compare(english.size() - n, n, suffix) == 0)
            if (auto it = g_earlier.find(english.substr(0, english.size() - n)); it != g_earlier.end())
                return it->second + suffix;
    }
    // Nothing matched: the input comes back unchanged.
    return english;
}

bool HasTextTranslation(const std::string& english)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    std::string out;
    // Only the current text table counts; g_earlier is not asked, so a text of the earlier
    // language counts as untranslated.
    return FindText(english, out);
}

size_t TextTranslationCount()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_texts.size();
}

uint32_t GetLoadedLanguage()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_language;
}

void UnloadLanguageStrings()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // The folder is kept, so the next load reads from the same place.
    g_table.Clear();
    g_texts.clear();
    g_earlier.clear();
    g_language = 0;
}

bool LoadString(uint32_t id, std::string& text)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // On a miss, returns false and leaves text as it was.
    return g_table.Find(id, text);
}

std::string LoadString(uint32_t id)
{
    // An absent id gives an empty string, the same as an entry with empty text.
    std::string text;
    LoadString(id, text);
    return text;
}

std::string FormatString(uint32_t id, ...)
{
    // A missing id gives an empty format string.
    std::string format = LoadString(id);
    va_list args;
    va_start(args, id);
    std::string text = FormatV(format.c_str(), args);
    va_end(args);
    return text;
}

bool CStringTable::Find(uint32_t id, std::string& text) const
{
    auto it = m_strings.find(id);
    if (it == m_strings.end())
        return false;
    text = it->second;
    return true;
}

std::string GetAppTitle()
{
    std::string title;
    // The fallback title is used when no table is loaded or the id is missing.
    if (!LoadString(IDS_APP_TITLE, title))
        title = "ORVEX";
    return title;
}
