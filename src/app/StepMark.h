#pragma once
// The project document's changed mark as a step that may be taken back sees it (a dialog that adds
// something and removes it again on Cancel, a window's data sets made for runs that never came):
// whether the document had no unsaved change as the step began, and the document's modified stamp
// after the step's last change of its own. CTALVODoc keeps the rule that reads it (BeginStep,
// OwnChange, TakeBackStep).
#include <cstdint>

struct StepMark
{
    bool unmodifiedBefore = false;
    uint64_t stamp = 0;
};
