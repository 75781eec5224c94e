// The settings file through a session with the real viewer: what the window keeps at
// exit changes only the viewer's changed members, and every unusable member is named.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/session/Session.h"
#include "lib/Lxjsonio.h"
#include "tests/FileText.h"
#include "tests/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Sets the viewer's settings as its dialog would.
void Choose(Session& session, bool showLog, int32_t max) {
  // Wraps one object tagged with the viewer's dll_name in a container and hands it to get_setting,
  // the same way a settings-file entry reaches the viewer.
  auto* object = new TLxJsonObject;
  object->Add(NewString(u"dll_name", u"RS_VIEWER_DLL"));
  object->Add(NewBoolean(u"show_log", showLog));
  object->Add(NewInteger(u"max_resistivity", max));
  TLxJsonObject container;
  container.Add(object);
  session.Viewer().get_setting(&container);
}

// The viewer's settings now: (show_log, max_resistivity).
std::pair<bool, int32_t> Current(Session& session) {
  // Reads the viewer's state back through build_setting and takes the first object. A missing
  // show_log reads as false and a missing max_resistivity reads as 0.
  TLxJsonObject container;
  session.Viewer().build_setting(&container);
  const TLxJsonObject* object = GetObjectAt(&container, 0);
  return {GetBoolean(object, u"show_log", false), GetInteger(object, u"max_resistivity", 0)};
}

// The data add-on's entry, the viewer's entry with members out of order plus a nested unknown
// member, and a bare string together test that saving touches only the viewer's changed value.
constexpr const char* kTwoAddons = R"([
  {"dll_name": "RS_DATA_DLL", "colour": [1, 2, 3], "scale": 1.25, "note": null},
  {"show_log": true, "dll_name": "RS_VIEWER_DLL", "max_resistivity": 100, "extra": {"a": "b"}},
  "not an object"
]
)";

// Each case writes the file, or leaves it absent when before is nullptr, then opens a session,
// applies the choice and saves. The whole saved text is compared exactly. In every case the
// spacing and layout already in the file survive, and unknown members and non-object elements are
// left as written. Members or objects the file lacks are added, and in the "twice" case only the
// last RS_VIEWER_DLL object is rewritten.
TEST(HostSettingsTest, SavingChangesOnlyTheViewersChangedMembers) {
  const struct {
    const char* what;
    const char* before;  // nullptr: no file
    bool showLog;
    int32_t max;
    const char* after;
  } cases[] = {
      {"two add-ons and unknown members", kTwoAddons, true, 500, R"([
  {"dll_name": "RS_DATA_DLL", "colour": [1, 2, 3], "scale": 1.25, "note": null},
  {"show_log": true, "dll_name": "RS_VIEWER_DLL", "max_resistivity": 500, "extra": {"a": "b"}},
  "not an object"
]
)"},
      {"a member the file lacks", "[{\"dll_name\":\"RS_VIEWER_DLL\",\"max_resistivity\":100}]", false, 100,
       "[{\"dll_name\":\"RS_VIEWER_DLL\",\"max_resistivity\":100,\"show_log\": false}]"},
      {"no object of the viewer's", "[\n    {\"dll_name\": \"RS_DATA_DLL\"}\n]\n", false, 300, R"([
    {"dll_name": "RS_DATA_DLL"},
    {
        "dll_name": "RS_VIEWER_DLL",
        "show_log": false,
        "max_resistivity": 300
    }
]
)"},
      {"an empty array", "[ ]", false, 300,
       "[\n    {\n        \"dll_name\": \"RS_VIEWER_DLL\",\n        \"show_log\": false,\n        \"max_resistivity\": 300\n    }\n]"},
      {"the viewer's object twice: the last wins",
       "[{\"dll_name\": \"RS_VIEWER_DLL\", \"max_resistivity\": 7}, {\"dll_name\": \"RS_VIEWER_DLL\", \"show_log\": true}]",
       false, 7,
       "[{\"dll_name\": \"RS_VIEWER_DLL\", \"max_resistivity\": 7}, {\"dll_name\": \"RS_VIEWER_DLL\", \"show_log\": false, "
       "\"max_resistivity\": 7}]"},
      {"no file", nullptr, false, 250, R"([
    {
        "dll_name": "RS_VIEWER_DLL",
        "show_log": false,
        "max_resistivity": 250
    }
]
)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const fs::path path = folder.Path() / "config" / "addons.json";
    if (c.before != nullptr) {
      fs::create_directories(path.parent_path());
      WriteText(path, c.before);
    }
    // No case here may produce a warning, not even the file with unknown members and a non-object
    // element.
    Session session(ADDON_DIR, true, path.string());
    EXPECT_EQ(session.Warnings(), std::vector<std::string>{});
    Choose(session, c.showLog, c.max);
    session.SaveViewerSettings();
    EXPECT_EQ(ReadText(path), c.after);
    // The folder holds exactly one entry afterwards, so no temporary or backup file is left beside
    // addons.json. In the "no file" case, saving also created the config folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1);
  }
}

// The file must keep both its bytes and its inode. Neither an unchanged setting nor a file that
// could not be used may lead to a rewrite or a replacement.
TEST(HostSettingsTest, LeavesTheFileAloneWhenNothingChangedOrItIsBroken) {
  const struct {
    const char* what;
    const char* text;
    bool change;      // whether the user changes the settings before the window closes
    const char* warning;
  } cases[] = {
      {"nothing changed, members missing", "[{\"dll_name\": \"RS_VIEWER_DLL\"}, {\"x\": 1.5}]", false, ""},
      {"changed back to what was read", kTwoAddons, true, ""},
      {"not JSON", "[{\"dll_name\": ", true, "が正しくありません"},
      {"not an array", "{\"dll_name\": \"RS_VIEWER_DLL\"}", true, "配列ではありません"},
      {"a value the viewer refuses", "[{\"dll_name\": \"RS_VIEWER_DLL\", \"max_resistivity\": \"many\"}]", true,
       "の値を使えません"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const fs::path path = folder.Path() / "addons.json";
    WriteText(path, c.text);
    // Comparing inodes detects a file that was replaced, for example by writing a copy and
    // renaming it, even when the text is identical.
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    {
      Session session(ADDON_DIR, true, path.string());
      if (*c.warning == 0) {
        EXPECT_EQ(session.Warnings(), std::vector<std::string>{});
      } else {
        ASSERT_EQ(session.Warnings().size(), 1u);
        EXPECT_NE(session.Warnings()[0].find(c.warning), std::string::npos) << session.Warnings()[0];
      }
      if (c.change) {
        const auto read = Current(session);
        // The first Choose flips show_log and sets 999. When the file read cleanly, the second
        // Choose restores the values read, so the net change is zero. When the file was broken the
        // change stays, and the file must still be left alone.
        Choose(session, !read.first, 999);
        if (*c.warning == 0) Choose(session, read.first, read.second);
      }
      session.SaveViewerSettings();
    }
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(ReadText(path), c.text);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was written anew";
  }
}

// Exactly five wrong members in the viewer's object give warnings, including the nested d.e. The
// data add-on's null member and d.f with the value 3 give none.
TEST(HostSettingsTest, NamesEveryMemberOfTheWrongTypeAndUsesTheRest) {
  TempFolder folder;
  const fs::path path = folder.Path() / "addons.json";
  const std::string text = R"([
  {"dll_name": "RS_DATA_DLL", "ignored": null},
  {"dll_name": "RS_VIEWER_DLL", "show_log": false, "max_resistivity": 1.5, "a": null, "b": [1],
   "c": 2147483648, "d": {"e": -2147483649, "f": 3}}
])";
  WriteText(path, text);
  {
    Session earlier(ADDON_DIR, true, (folder.Path() / "none.json").string());
    Choose(earlier, true, 100);  // the viewer's record may outlive a session: start from its defaults
  }

  Session session(ADDON_DIR, true, path.string());
  const std::vector<std::string>& warnings = session.Warnings();
  ASSERT_EQ(warnings.size(), 5u);
  const char* named[] = {"項目 max_resistivity の値 1.5 ", "項目 a の値 null ", "項目 b の値 配列 ",
                         "項目 c の値 2147483648 ", "項目 d.e の値 -2147483649 "};
  for (const char* name : named) {
    bool found = false;
    for (const std::string& warning : warnings) found = found || warning.find(name) != std::string::npos;
    EXPECT_TRUE(found) << name;
  }
  // The first warning names the file path and the add-on whose member it rejects.
  EXPECT_NE(warnings[0].find(path.string() + " の RS_VIEWER_DLL の"), std::string::npos) << warnings[0];
  EXPECT_EQ(Current(session), (std::pair<bool, int32_t>{false, 100})) << "show_log is used, max_resistivity is not";
  session.SaveViewerSettings();
  // Bad values alone do not count as a change, so the file is not rewritten.
  EXPECT_EQ(ReadText(path), text) << "nothing changed";
}

// The viewer stores a maximum of 0 or below without complaint; the user is told what it
// then draws, and the value stays in use and in the file.
TEST(HostSettingsTest, WarnsAboutAMaximumTheScaleCannotUseAndKeepsIt) {
  // Both a zero and a negative maximum are kept in use and in the file. Each produces exactly one
  // warning about the scale.
  for (const int32_t maximum : {0, -5}) {
    SCOPED_TRACE(maximum);
    TempFolder folder;
    const std::string text =
        "[{\"dll_name\": \"RS_VIEWER_DLL\", \"max_resistivity\": " + std::to_string(maximum) + "}]";
    const fs::path path = folder.Path() / "addons.json";
    WriteText(path, text);
    Session session(ADDON_DIR, true, path.string());
    ASSERT_EQ(session.Warnings().size(), 1u);
    EXPECT_NE(session.Warnings()[0].find("max_resistivity が " + std::to_string(maximum) + " です。比抵抗の列には目盛りが描かれず"),
              std::string::npos)
        << session.Warnings()[0];
    EXPECT_EQ(Current(session).second, maximum);
    session.SaveViewerSettings();
    EXPECT_EQ(ReadText(path), text);
  }
}

// Whole numbers from INT32_MIN to INT32_MAX are kept, including ones written with an exponent such
// as 4e0. Fractions and out-of-range values, including ones past the 64-bit range, are dropped.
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
    // Each case writes a one-element array whose object holds a single member n with the number as
    // written.
    const SettingsFile file(folder.Write("addons.json", std::string(R"([{"n": )") + c.number + "}]"));
    // Every one of these texts is valid JSON, so the file itself reports no problem. Rejection
    // happens per member, in Values.
    ASSERT_EQ(file.Problem(), "");
    std::vector<std::string> warnings;
    const auto container = file.Values({}, warnings);
    ASSERT_EQ(Count(container.get()), 1);
    const TLxJsonObject* object = GetObjectAt(container.get(), 0);
    ASSERT_NE(object, nullptr);
    // A rejected number is left out of the object, giving a member count of 0, rather than being
    // stored with a default.
    EXPECT_EQ(Count(object), c.kept ? 1 : 0);
    if (c.kept) {
      EXPECT_EQ(GetInteger(object, u"n", 0), c.value);
    }
  }
}

}  // namespace
