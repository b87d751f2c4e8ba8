/*
 * Checks that the settings passed to SetRegional come back from Regional in every thread as one
 * shared object. A second SetRegional is refused with std::logic_error and leaves the settings as
 * they were.
 */
#include "platform/rtl/format_settings.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace quindel::rtl {
namespace {

// The process-wide settings are fixed once per process, so this file holds
// a single test.
TEST(RtlRegional, SettingsFixedBeforeFirstUseStayForEveryThread) {
    FormatSettings chosen;
    chosen.decimalSeparator = ",";
    chosen.thousandSeparator = ".";
    chosen.shortDateFormat = "dd/mm/yyyy";
    SetRegional(chosen);

    std::vector<const FormatSettings*> seen(8);
    std::vector<std::thread> threads;
    // Each thread writes only its own element of seen, and all threads are joined before the
    // elements are read.
    for (auto& s : seen) threads.emplace_back([&s] { s = &Regional(); });
    for (auto& t : threads) t.join();
    for (const FormatSettings* s : seen) EXPECT_EQ(s, &Regional());

    EXPECT_EQ(Regional().decimalSeparator, ",");
    EXPECT_EQ(Regional().shortDateFormat, "dd/mm/yyyy");
    EXPECT_THROW(SetRegional(FormatSettings{}), std::logic_error);
    EXPECT_EQ(Regional().decimalSeparator, ",");
}

}  // namespace
}  // namespace quindel::rtl
