// The host's settings file: which JSON values reach the add-ons, and which are left out.
#include "host/SettingsFile.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/TempFolder.h"

namespace {

TEST(HostSettingsFile, KeepsWholeNumbersWithin32BitsAndLeavesOutOtherNumbers) {
  const struct {
    const char* number;
    bool kept;
    int32_t value;
  } cases[] = {
      {"7", true, 7},
      {"-2147483648", true, INT32_MIN},
      {"2147483647", true, INT32_MAX},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"1.5", false, 0},
      {"4e0", true, 4},
      // Found by fuzzing: numbers beyond the 64-bit range were converted before their
      // range was checked, which is undefined.
      {"1e73", false, 0},
      {"-1e73", false, 0},
      {"9.3e18", false, 0},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    const std::string path = ToUtf8(folder.Write("addons.json", std::string(R"([{"n": )") + c.number + "}]"));
    std::string problem;
    const auto container = LoadSettings(path, problem);
    ASSERT_EQ(problem, "");
    ASSERT_EQ(Count(container.get()), 1);
    const TLxJsonObject* object = GetObjectAt(container.get(), 0);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Count(object), c.kept ? 1 : 0);
    if (c.kept) {
      EXPECT_EQ(GetInteger(object, u"n", 0), c.value);
    }
  }
}

}  // namespace
