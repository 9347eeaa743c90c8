/*
 * Fills a CVerRes from the version text the build compiles in and the program's build number, then
 * formats its four parts into the texts the program shows. Every getter returns an empty string
 * until Read or Set has succeeded. The free functions build a fresh CVerRes on each call, so
 * nothing is kept between calls.
 */
#include "app/VerRes.h"

#include "common/ModuleInfo.h"
#include "platform/base/Format.h"
#include "platform/win/StringIds.h"
#include "platform/win/StringTable.h"

#include <cstdio>

#ifndef ORVEX_VERSION_TEXT
// With no version text compiled in, sscanf matches nothing, Read fails and every text stays empty.
#define ORVEX_VERSION_TEXT ""
#endif

namespace {
const char* const kFileDescription = "ORVEX";
const char* const kLegalCopyright = "Copyright (C) Velmora. All rights reserved.";
} // namespace

bool CVerRes::Read()
{
    // The build compiles in "major.minor.release"; the build number is the program's one, which
    // the project history and the module information read too.
    int parts[4] = {0, 0, 0, GetProgramBuildNumber()};
    // n counts the parts matched. "2.1" sets only major and minor and leaves release at 0, and
    // Read still succeeds because major was read.
    const int n = std::sscanf(ORVEX_VERSION_TEXT, "%d.%d.%d", &parts[0], &parts[1], &parts[2]);
    if (n < 1) {
        m_read = false;
        return false;
    }
    Set(parts[0], parts[1], parts[2], parts[3], kFileDescription, kLegalCopyright);
    return true;
}

void CVerRes::Set(int major, int minor, int release, int build, std::string description, std::string copyright)
{
    m_parts[0] = major;
    m_parts[1] = minor;
    m_parts[2] = release;
    m_parts[3] = build;
    m_description = std::move(description);
    m_copyright = std::move(copyright);
    m_read = true;
}

std::string CVerRes::GetFileDescription() const
{
    return m_read ? m_description : std::string();
}

std::string CVerRes::GetLegalCopyright() const
{
    return m_read ? m_copyright : std::string();
}

std::string CVerRes::GetBuildVersionText() const
{
    if (!m_read)
        return std::string();
    // There are no separators, so 2.1.0 with build 12 gives "210B12".
    return Format("%d%d%dB%d", m_parts[0], m_parts[1], m_parts[2], m_parts[3]);
}

std::string CVerRes::GetVersionText() const
{
    if (!m_read)
        return std::string();
    return Format("%d.%d.%d build(%d)", m_parts[0], m_parts[1], m_parts[2], m_parts[3]);
}

std::string CVerRes::GetProductVersionText() const
{
    if (!m_read)
        return std::string();
    return Format("%d.%d.%d", m_parts[0], m_parts[1], m_parts[2]);
}

std::string GetAppVersionText()
{
    CVerRes ver;
    ver.Read();
    return Format("%s %s", ver.GetFileDescription().c_str(), ver.GetBuildVersionText().c_str());
}

std::string ShownVersionText(const std::string& stored)
{
    int major = -1, minor = -1, release = -1, build = -1;
    ParseVersionText(stored.c_str(), &major, &minor, &release, &build);
    // A part still negative after parsing means the text was not of the stored form, so it is
    // returned unchanged.
    if (major < 0 || minor < 0 || release < 0 || build < 0)
        return stored;
    // Without a string table (no language loaded yet) the text stays as kept.
    const std::string shown = FormatString(IDS_ABOUT_VERSION_NUMBER, major, minor, release, build);
    return shown.empty() ? stored : shown;
}

std::string GetCaptionVersionText()
{
    CVerRes ver;
    if (!ver.Read())
        return std::string();
    std::string text = ver.GetProductVersionText();
    // The size check keeps the resize below from going under zero.
    if (text.size() < 2)
        return std::string();
    text.resize(text.size() - 2);
    return text;
}
