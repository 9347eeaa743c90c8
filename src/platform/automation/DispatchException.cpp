/*
 * Builds the two exception types of automation calls and carries dispatch exceptions across the
 * bus. The constructor writes the message "Error <code> (argument <n>): <description>",
 * BusErrorName picks a name under one shared prefix by code, and FromBusError reads that message
 * back, so the constructor's format and the scan pattern must stay in step. The help context does
 * not cross the bus.
 */
#include "platform/automation/DispatchException.h"

#include "platform/base/Format.h"
#include "platform/win/StringTable.h"

#include <cstdio>

namespace {
constexpr const char* kErrorPrefix = "ORVEX.Automation.Error.";
}

CDispatchException::CDispatchException(int code, std::string description, int argument, int helpContext)
    : std::runtime_error(Format("Error %d (argument %d): %s", code, argument, description.c_str())), m_code(code),
      m_description(std::move(description)), m_argument(argument), m_helpContext(helpContext)
{}

std::string CDispatchException::BusErrorName() const
{
    switch (m_code) {
    case kAutoErrNameNotFound:
        return std::string(kErrorPrefix) + "NameNotFound";
    case kAutoErrIndexOutOfRange:
        return std::string(kErrorPrefix) + "IndexOutOfRange";
    case kAutoErrTypeMismatch:
        return std::string(kErrorPrefix) + "TypeMismatch";
    case kAutoErrUnsavedChanges:
        return std::string(kErrorPrefix) + "UnsavedChanges";
    case kAutoErrBusy:
        return std::string(kErrorPrefix) + "Busy";
    default:
        // Any code without its own name, including new kinds, travels under the generic name; the
        // receiver still gets the code from the text.
        return std::string(kErrorPrefix) + "Exception";
    }
}

std::string CDispatchException::BusErrorText() const
{
    return what();
}

bool CDispatchException::FromBusError(const std::string& name, const std::string& text, CDispatchException& out)
{
    if (name.rfind(kErrorPrefix, 0) != 0)
        return false;
    int code = 0;
    int argument = 0;
    int used = 0;
    // %n is not counted in the return value; used stays 0 when matching stops before it. E.g.
    // "Error 3 (argument 2): Index too big" gives code 3, argument 2, used 22 and the description
    // "Index too big".
    if (std::sscanf(text.c_str(), "Error %d (argument %d): %n", &code, &argument, &used) < 2 || used == 0)
        return false;
    out = CDispatchException(code, text.substr(static_cast<size_t>(used)), argument);
    return true;
}

COleException::COleException(const std::string& what, std::string busError)
    : std::runtime_error(what), m_busError(std::move(busError))
{}

void ZfxThrowOleDispatchException(int code, uint32_t stringId, int argument)
{
    std::string description = LoadString(stringId);
    // A string id without text still gives a description that names the code.
    if (description.empty())
        description = Format("Automation error %d", code);
    throw CDispatchException(code, description, argument);
}
