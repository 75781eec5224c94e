// The viewer's settings exchange through the real Resistra.so; the test plays the host
// and builds the containers with its own copy of the JSON classes.
#include <gtest/gtest.h>

#include <memory>

#include "host/addons/AddonLibrary.h"
#include "lib/Lxjsonio.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Each test loads the add-on library afresh and binds its two exports into the function pointers
// declared at the bottom of the fixture.
class ViewerSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = std::make_unique<AddonLibrary>(std::string(ADDON_DIR) + "/Resistra.so");
    library_->Bind("get_setting", get_setting);
    library_->Bind("build_setting", build_setting);
    // The record lives as long as the library; start every test from known values.
    Apply({Viewer(true, 100)});
  }

  // Builds a settings object with members in the order dll_name, show_log, max_resistivity. The
  // default name is the one the module picks up, and tests pass other names to show those objects
  // are skipped.
  static TLxJsonObject* Viewer(bool showLog, int32_t max, const char16_t* name = u"RS_VIEWER_DLL") {
    auto* object = new TLxJsonObject;
    object->Add(NewString(u"dll_name", name));
    object->Add(NewBoolean(u"show_log", showLog));
    object->Add(NewInteger(u"max_resistivity", max));
    return object;
  }

  // Every container is expected to return 1, including those whose members the module ignores.
  void Apply(std::initializer_list<TLxBasicJsonObject*> members) {
    TLxJsonObject container;
    for (TLxBasicJsonObject* member : members) container.Add(member);
    EXPECT_EQ(get_setting(&container), 1);
  }

  // The record as the viewer hands it to the host: (show_log, max_resistivity).
  std::pair<bool, int32_t> Current() {
    // build_setting appends to the empty container, so the module's record is element 0. The
    // defaults false and 0 apply only if a member is missing.
    TLxJsonObject container;
    EXPECT_EQ(build_setting(&container), 1);
    const TLxJsonObject* object = GetObjectAt(&container, 0);
    return {GetBoolean(object, u"show_log", false), GetInteger(object, u"max_resistivity", 0)};
  }

  std::unique_ptr<AddonLibrary> library_;
  // decltype of the exported declarations gives pointers of matching types. They stay null until
  // SetUp binds them.
  decltype(&::get_setting) get_setting = nullptr;
  decltype(&::build_setting) build_setting = nullptr;
};

TEST_F(ViewerSettingsTest, AppliesOnlyTheViewersObjectsInOrder) {
  // With no show_log member, this object changes only max_resistivity, so after the reset the
  // record becomes (true, 500).
  auto* partial = new TLxJsonObject;
  partial->Add(NewString(u"dll_name", u"RS_VIEWER_DLL"));
  partial->Add(NewInteger(u"max_resistivity", 500));
  struct Case {
    const char* what;
    std::vector<TLxBasicJsonObject*> members;
    std::pair<bool, int32_t> result;
  };
  // Each expected result is the record after a reset to (true, 100). An object with another name,
  // a name differing in case, or a value that is not an object leaves the record unchanged. Of two
  // viewer objects the later one wins, giving (false, 300).
  const Case cases[] = {
      {"empty container", {}, {true, 100}},
      {"another add-on's object", {Viewer(false, 7, u"RS_DATA_DLL")}, {true, 100}},
      {"a name differing in case", {Viewer(false, 7, u"rs_viewer_dll")}, {true, 100}},
      {"a value that is not an object", {NewString(u"dll_name", u"RS_VIEWER_DLL")}, {true, 100}},
      {"partial members", {partial}, {true, 500}},
      {"two viewer objects", {Viewer(false, 200), Viewer(false, 300)}, {false, 300}},
      {"values taken as they come", {Viewer(false, -5)}, {false, -5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The reset keeps each case independent of the record left by the one before.
    Apply({Viewer(true, 100)});
    TLxJsonObject container;
    for (TLxBasicJsonObject* member : c.members) container.Add(member);
    EXPECT_EQ(get_setting(&container), 1);
    EXPECT_EQ(Current(), c.result);
  }
}

TEST_F(ViewerSettingsTest, ReadsShowLogFromText) {
  for (const auto& [text, expected] : {std::pair{u"True", true}, {u"true", true}, {u"yes", false}, {u"", false}}) {
    SCOPED_TRACE(ToUtf8(text));
    auto* object = new TLxJsonObject;
    object->Add(NewString(u"dll_name", u"RS_VIEWER_DLL"));
    object->Add(NewString(u"show_log", text));
    // The first object sets the opposite of the expected value, so only reading the string can
    // produce the expected one. For "yes", the first object sets true and the string must turn it
    // false.
    Apply({Viewer(!expected, 100), object});
    EXPECT_EQ(Current().first, expected);
  }
}

TEST_F(ViewerSettingsTest, AMemberOfTheWrongTypeRaisesAndKeepsWhatWasSetBefore) {
  auto* badMax = new TLxJsonObject;
  badMax->Add(NewString(u"dll_name", u"RS_VIEWER_DLL"));
  badMax->Add(NewBoolean(u"show_log", false));
  badMax->Add(NewString(u"max_resistivity", u"many"));
  TLxJsonObject container;
  container.Add(badMax);
  container.Add(Viewer(true, 900));  // never reached
  // badMax's members are applied in order. show_log false is stored before max_resistivity raises,
  // and the second object is never read, so the record becomes (false, 100).
  EXPECT_THROW(get_setting(&container), EConvertError);
  EXPECT_EQ(Current(), (std::pair<bool, int32_t>{false, 100}));

  auto* badShow = new TLxJsonObject;
  badShow->Add(NewString(u"dll_name", u"RS_VIEWER_DLL"));
  // An object where a boolean belongs is expected to throw a bool whose value is false. Any other
  // thrown type escapes this catch and fails the test.
  badShow->Add(new TLxJsonObject(u"show_log"));
  TLxJsonObject second;
  second.Add(badShow);
  try {
    get_setting(&second);
    ADD_FAILURE() << "no exception";
  } catch (bool raised) {
    EXPECT_FALSE(raised);
  }
}

TEST_F(ViewerSettingsTest, BuildSettingAppendsOneObjectPerCall) {
  // The container starts with another add-on's object. It should keep that object at index 0 and
  // gain the module's record at 1 and 2, one per call.
  Apply({Viewer(false, 250)});
  TLxJsonObject container;
  container.Add(Viewer(true, 1, u"RS_DATA_DLL"));
  EXPECT_EQ(build_setting(&container), 1);
  EXPECT_EQ(build_setting(&container), 1);
  ASSERT_EQ(Count(&container), 3);
  for (int32_t i = 1; i < 3; ++i) {
    const TLxJsonObject* object = GetObjectAt(&container, i);
    ASSERT_NE(object, nullptr);
    // The appended objects carry no key of their own.
    EXPECT_EQ(object->Key, u"");
    ASSERT_EQ(object->Children.size(), 3u);
    EXPECT_EQ(object->Children[0]->Key, u"dll_name");
    EXPECT_EQ(object->Children[0]->AsString(), u"RS_VIEWER_DLL");
    EXPECT_EQ(object->Children[1]->Key, u"show_log");
    EXPECT_FALSE(object->Children[1]->AsBoolean());
    EXPECT_EQ(object->Children[2]->Key, u"max_resistivity");
    EXPECT_EQ(object->Children[2]->AsInteger(), 250);
  }
}

}  // namespace
