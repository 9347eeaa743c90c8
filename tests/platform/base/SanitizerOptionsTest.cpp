// In the sanitized build every test ctest runs has the sanitizers' options: the leaks that system
// libraries keep until the process ends are suppressed by the project's list, and undefined
// behaviour is shown with its stack. Without them a test fails on a system library's leak, and
// a fault of ours is told without the place it came from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define ORVEX_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVEX_TEST_SANITIZED 1
#endif
#endif

#ifdef ORVEX_TEST_SANITIZED
namespace {
// A sanitizer's options as it reads them: name=value entries separated by colons.
std::set<std::string> Options(const char* text)
{
    std::set<std::string> out;
    std::istringstream in(text ? text : "");
    for (std::string option; std::getline(in, option, ':');)
        out.insert(option);
    return out;
}
} // namespace
#endif

TEST(SanitizerOptions, EveryTestCtestRunsHasTheLeakSuppressionsAndTheStackTraces)
{
#ifndef ORVEX_TEST_SANITIZED
    GTEST_SKIP() << "not a sanitized build";
#else
    const std::filesystem::path suppressions = std::filesystem::path(ORVEX_SOURCE_DIR) / "cmake" / "lsan.supp";
    ASSERT_TRUE(std::filesystem::is_regular_file(suppressions)) << suppressions;
    const char* lsan = std::getenv("LSAN_OPTIONS");
    const char* ubsan = std::getenv("UBSAN_OPTIONS");
    ASSERT_NE(lsan, nullptr) << "LSAN_OPTIONS is not set (the tests run through ctest)";
    ASSERT_NE(ubsan, nullptr) << "UBSAN_OPTIONS is not set (the tests run through ctest)";
    EXPECT_EQ(Options(lsan).count("suppressions=" + suppressions.string()), 1u) << lsan;
    EXPECT_EQ(Options(ubsan).count("print_stacktrace=1"), 1u) << ubsan;
    // The rest of the same list arrives with them.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    EXPECT_STREQ(platform ? platform : "", "offscreen");
#endif
}
