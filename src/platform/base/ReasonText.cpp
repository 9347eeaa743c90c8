#include "platform/base/ReasonText.h"

#include "platform/base/Format.h"

#include <atomic>
#include <cstdarg>
#include <cstring>

namespace {
std::atomic<ReasonTranslator> g_translator{nullptr};
} // namespace

void SetReasonTranslator(ReasonTranslator translator)
{
    g_translator.store(translator);
}

std::string ReasonText(const char* english)
{
    const ReasonTranslator translate = g_translator.load();
    return translate ? translate(english) : std::string(english);
}

std::string FormatReason(const char* english, ...)
{
    const std::string format = ReasonText(english);
    va_list args;
    va_start(args, english);
    std::string text = FormatV(format.c_str(), args);
    va_end(args);
    return text;
}

std::string SystemReason(int error)
{
    // Looked up by the C library's English text; a text the system gives in a language of its own
    // has no entry and stays as given.
    return ReasonText(std::strerror(error));
}
