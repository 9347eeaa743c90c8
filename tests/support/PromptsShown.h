#pragma once
// What the message boxes of a scripted run said, one a line ("id: text"), for a failure's report.
#include "platform/win/PromptService.h"

#include <string>
#include <vector>

inline std::string Shown(const std::vector<PromptRecord>& records)
{
    std::string out;
    for (const PromptRecord& r : records)
        out += std::to_string(r.stringId) + ": " + r.text + "\n";
    return out;
}

inline std::string Shown(const CScriptedPrompts& prompts)
{
    return Shown(prompts.Records());
}
