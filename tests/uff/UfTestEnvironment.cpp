// The readers' reasons come from the language tables: every test of the universal files reads them
// in English, as the program shows them with English chosen, whichever test runs first or alone.
#include <gtest/gtest.h>

#include "platform/win/StringTable.h"
#include "platform/win/WinTypes.h"

namespace {
class UfTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(LoadLanguageStrings(LANG_ENGLISH)); }
};

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new UfTestEnvironment);
} // namespace
