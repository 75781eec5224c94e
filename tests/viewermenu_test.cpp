// The viewer's menu entry on a real main menu, the ways into the settings dialog, and
// the three exports through the real Resistra.so.
#include "viewer/Viewermenu.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/addons/AddonLibrary.h"
#include "lib/Lxjsonio.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/VclTestSupport.h"

namespace {

// GetMenu accepts this code and codes above it by up to 0xFF, and refuses 0x2000300 and 0x1000100.
// OnMenu accepts only this exact value as a tag.
constexpr uint32_t kViewerCode = 0x2000200;

// The factory is a plain function, so its script lives here. Answers, one per call:
// 'y' makes an item under the parent, 'n' refuses, 's' refuses and appends a further
// hidden "msAddon" after the parent in its menu. Calls beyond the script refuse.
struct FactoryScript {
  // Answer letters, read from the front. next is the index of the next answer to use.
  std::string answers;
  size_t next = 0;
  // The parents the factory was called with, and the items it made, in call order.
  std::vector<TMenuItem*> asked;
  std::vector<TMenuItem*> made;
};
// One global script, since the factory receives no user data. StartScript resets it for each case.
FactoryScript script;

void StartScript(std::string answers) {
  // Reassigning the whole struct also clears asked and made from the previous case.
  script = FactoryScript{};
  script.answers = std::move(answers);
}

// Appends a named item at the end of the parent's children, using the name as its caption too.
TMenuItem* AddItem(TComponent* owner, TMenuItem* parent, const String& name, bool visible = true) {
  auto* item = new TMenuItem(owner);
  item->SetName(name);
  item->SetCaption(name);
  item->SetVisible(visible);
  parent->Add(item);
  return item;
}

bool TestFactory(TMenuItem* parent, TMenuItem** out) {
  script.asked.push_back(parent);
  // Once the script runs out, every further call refuses, as 'n' would.
  const char answer = script.next < script.answers.size() ? script.answers[script.next++] : 'n';
  // The extra item goes, hidden, to the end of the parent's parent's children. It is only asked
  // about if GetMenu looks at items added during its walk.
  if (answer == 's') AddItem(parent->GetOwner(), parent->GetParent(), u"msAddon", false);
  if (answer != 'y') return false;
  // What a host does: a new item under the parent, owned by the parent's owner.
  TMenuItem* item = AddItem(parent->GetOwner(), parent, u"");
  script.made.push_back(item);
  *out = item;
  return true;
}

// "top/child/..." indices of an item below the menu's root.
std::string Path(const TMenuItem* item) {
  // Walks up from the item, putting each index in front. An item at index 0 under the third top
  // item gives "2/0", and an item under that gives "2/0/0". The walk stops at the menu's root
  // item, which has no parent.
  std::string path;
  for (; item->GetParent() != nullptr; item = item->GetParent())
    path = std::to_string(item->GetParent()->IndexOf(item)) + (path.empty() ? "" : "/" + path);
  return path;
}

std::vector<std::string> Paths(const std::vector<TMenuItem*>& items) {
  std::vector<std::string> paths;
  for (const TMenuItem* item : items) paths.push_back(Path(item));
  return paths;
}

// Every visible item named "msAddon", depth first.
void VisibleAddons(const TMenuItem* item, std::vector<std::string>& out) {
  // Recurses into hidden items as well, so a visible msAddon below a hidden parent is still
  // recorded.
  for (int32_t i = 0; i < item->GetCount(); ++i) {
    const TMenuItem* child = item->GetItem(i);
    if (child->GetName() == u"msAddon" && child->GetVisible()) out.push_back(Path(child));
    VisibleAddons(child, out);
  }
}

using Layout = std::vector<std::pair<String, std::vector<String>>>;  // top items and their children

// A host's main form with its menu; every "msAddon" starts hidden.
class MenuFixture {
 public:
  // Every item is owned by mainForm. Children named exactly msAddon start hidden and all others
  // start visible.
  explicit MenuFixture(const Layout& layout) : menu(new TMainMenu(&mainForm)) {
    for (const auto& [name, children] : layout) {
      TMenuItem* top = AddItem(&mainForm, menu->GetItems(), name);
      for (const String& child : children) AddItem(&mainForm, top, child, child != u"msAddon");
    }
  }

  // Members are initialised in declaration order, so mainForm exists before the constructor's
  // initialiser creates menu with it as owner.
  TForm mainForm{nullptr};
  TMainMenu* menu;
};

class MenuTest : public ::testing::Test {
 protected:
  // Clears any script left by an earlier test.
  void SetUp() override { StartScript(""); }

  // scope is declared after handler, so it is made after handler and destroyed before it.
  ScriptedHandler handler;
  TInteractionScope scope{&handler};
};

TEST_F(MenuTest, GetMenuPlacesTheEntryUnderTheFirstAddonItemWhoseFactoryCallMakesOne) {
  const Layout simple = {{u"mSetting", {u"msAddon"}}};
  // The cases fix which items are asked about. In "refused, then made" the answers "ny" refuse at
  // 0/0 and place the entry at 0/1/0, while 0/2 is never asked and stays hidden. An msAddon under
  // mFile is neither asked about nor shown. Names differing in case or by a trailing space make
  // nothing be asked, yet the result is still 1.
  const struct {
    const char* what;
    Layout layout;
    uint32_t code;
    std::string answers;
    int32_t result;
    std::vector<std::string> asked;
    std::string entry;  // empty: none placed
    std::vector<std::string> visible;
  } cases[] = {
      {"the first mSetting has no msAddon, the second has",
       {{u"mFile", {u"msAddon"}}, {u"mSetting", {u"msOther"}}, {u"mSetting", {u"msAddon"}}},
       kViewerCode, "y", 1, {"2/0"}, "2/0/0", {"2/0"}},
      {"refused, then made under the same mSetting; the walk ends there",
       {{u"mSetting", {u"msAddon", u"msAddon", u"msAddon"}}}, kViewerCode, "ny", 1, {"0/0", "0/1"}, "0/1/0",
       {"0/0", "0/1"}},
      {"refused everywhere: found items stay visible",
       {{u"mSetting", {u"msAddon"}}, {u"mSetting", {u"msAddon"}}}, kViewerCode, "nn", 1, {"0/0", "1/0"}, "",
       {"0/0", "1/0"}},
      {"an msAddon that the factory adds is walked too", simple, kViewerCode, "sy", 1, {"0/0", "0/1"}, "0/1/0",
       {"0/0", "0/1"}},
      {"index 255 counts as the viewer's", simple, kViewerCode + 0xFF, "y", 1, {"0/0"}, "0/0/0", {"0/0"}},
      {"another second-lowest byte", simple, 0x2000300, "y", 0, {}, "", {}},
      {"the data add-on's code", simple, 0x1000100, "y", 0, {}, "", {}},
      {"names compare exactly", {{u"msetting", {u"msAddon"}}, {u"mSetting", {u"msaddon", u"msAddon "}}},
       kViewerCode, "y", 1, {}, "", {}},
      {"no items", {}, kViewerCode, "y", 1, {}, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartScript(c.answers);
    // Each case builds its own menu after restarting the script, so nothing carries over between
    // cases.
    MenuFixture host(c.layout);
    EXPECT_EQ(GetMenu(host.menu, TestFactory, c.code), c.result);
    EXPECT_EQ(Paths(script.asked), c.asked);
    std::vector<std::string> visible;
    // Every msAddon that GetMenu asks about is expected to become visible, even where the factory
    // refused.
    VisibleAddons(host.menu->GetItems(), visible);
    EXPECT_EQ(visible, c.visible);
    // With no entry placed, neither the script nor the form may hold an item named msaRS.
    if (c.entry.empty()) {
      EXPECT_TRUE(script.made.empty());
      EXPECT_EQ(host.mainForm.FindComponent(u"msaRS"), nullptr);
      continue;
    }
    ASSERT_EQ(script.made.size(), 1u);
    const TMenuItem* entry = script.made[0];
    EXPECT_EQ(Path(entry), c.entry);
    EXPECT_EQ(entry->GetCaption(), u"電気検層アドオン設定");
    EXPECT_EQ(entry->GetName(), u"msaRS");
    // The tag is this fixed value even in the case whose code ends in 0xFF.
    EXPECT_EQ(entry->GetTag(), 0x2000200);
    EXPECT_EQ(host.mainForm.FindComponent(u"msaRS"), entry);
  }
  // No case opens a form.
  EXPECT_TRUE(handler.log.empty());
}

TEST_F(MenuTest, OnMenuOpensTheDialogOnlyForTheEntryOwnedByAFormOrByNone) {
  enum OwnerKind { kForm, kDataModule, kNone };
  const struct {
    const char* what;
    int32_t tag;
    OwnerKind owner;
    int32_t result;
  } cases[] = {
      {"the entry of a form", 0x2000200, kForm, 1},
      {"owned by a data module: no owner", 0x2000200, kDataModule, 1},
      {"owned by nothing", 0x2000200, kNone, 1},
      {"index 1", 0x2000201, kForm, 0},
      {"index 255", 0x20002FF, kForm, 0},
      {"another interface", 0x1000100, kForm, 0},
      {"an untagged item", 0, kForm, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    handler.log.clear();
    TForm mainForm(nullptr);
    TComponent dataModule(nullptr);
    std::unique_ptr<TMenuItem> unowned;
    TMenuItem* item = nullptr;
    if (c.owner == kNone) {
      unowned = std::make_unique<TMenuItem>(nullptr);
      item = unowned.get();
    } else {
      item = new TMenuItem(c.owner == kForm ? static_cast<TComponent*>(&mainForm) : &dataModule);
    }
    item->SetTag(c.tag);
    // dataModule is never the expected owner, so a dialog that did not run, or that got the data
    // module as its owner, fails the check.
    TComponent* dialogOwner = &dataModule;  // anything but the expected value
    // Checks that the form is modal and answers mrCancel, so the dialog closes without applying
    // anything.
    handler.on_form = [&](TForm& form) {
      dialogOwner = form.GetOwner();
      EXPECT_TRUE(form.IsModal());
      return mrCancel;
    };
    EXPECT_EQ(OnMenu(item), c.result);
    // A refused tag must return 0 before any form is shown.
    if (c.result == 0) {
      EXPECT_TRUE(handler.log.empty());
      continue;
    }
    EXPECT_EQ(handler.log, std::vector<std::string>{"form:ResistraSettingDialog"});
    // Only a form owner is passed on. An item owned by the data module gets an ownerless dialog,
    // just like an item owned by nothing.
    EXPECT_EQ(dialogOwner, c.owner == kForm ? &mainForm : nullptr);
    // Closed and freed before the call returns.
    EXPECT_EQ(mainForm.FindComponent(u"ResistraSettingDialog"), nullptr);
  }
}

TEST_F(MenuTest, ShowSettingRunsTheDialogOwnedByTheGivenFormOrByNone) {
  TForm mainForm(nullptr);
  // Runs once with a form as owner and once with no owner.
  for (TForm* owner : {&mainForm, static_cast<TForm*>(nullptr)}) {
    SCOPED_TRACE(owner == nullptr ? "no owner" : "a form");
    handler.log.clear();
    TComponent* dialogOwner = nullptr;
    handler.on_form = [&](TForm& form) {
      dialogOwner = form.GetOwner();
      return mrCancel;
    };
    EXPECT_EQ(ShowSetting(owner), 1);
    EXPECT_EQ(dialogOwner, owner);
    EXPECT_EQ(handler.log, std::vector<std::string>{"form:ResistraSettingDialog"});
    // The dialog is gone from the form's components once ShowSetting returns.
    EXPECT_EQ(mainForm.GetComponentCount(), 0);
  }
}

// The host's side through the real module, which shares the UI stand-in with the test:
// the hook installed here answers the forms the module makes.
TEST_F(MenuTest, ResistraPlacesItsEntryAndItsDialogEditsTheModulesRecord) {
  // The module is loaded from the build's add-on directory, and each export is bound to a pointer
  // of its declared type.
  AddonLibrary library(std::string(ADDON_DIR) + "/Resistra.so");
  decltype(&::get_menu) get_menu = nullptr;
  decltype(&::on_menu) on_menu = nullptr;
  decltype(&::show_setting) show_setting = nullptr;
  decltype(&::build_setting) build_setting = nullptr;
  library.Bind("get_menu", get_menu);
  library.Bind("on_menu", on_menu);
  library.Bind("show_setting", show_setting);
  library.Bind("build_setting", build_setting);

  // mFile has no children, so the only msAddon is the one under mSetting, and the entry lands at
  // 1/0/0.
  MenuFixture host({{u"mFile", {}}, {u"mSetting", {u"msAddon"}}});
  StartScript("y");
  EXPECT_EQ(get_menu(host.menu, TestFactory, kViewerCode), 1);
  ASSERT_EQ(script.made.size(), 1u);
  TMenuItem* entry = script.made[0];
  EXPECT_EQ(Path(entry), "1/0/0");
  EXPECT_EQ(entry->GetCaption(), u"電気検層アドオン設定");
  EXPECT_EQ(entry->GetName(), u"msaRS");
  EXPECT_EQ(entry->GetTag(), 0x2000200);

  TComponent* dialogOwner = nullptr;
  // Acts as the user: it unchecks the log view, types 250 and clicks Apply. Returning mrNone
  // leaves the closing to the Apply button.
  handler.on_form = [&](TForm& form) {
    dialogOwner = form.GetOwner();
    Find<TCheckBox>(form, u"LogViewCheck").SetChecked(false);
    Find<TEdit>(form, u"MaxResistivityEdit").SetText(u"250");
    Find<TButton>(form, u"ApplyButton").Click();
    return mrNone;
  };
  EXPECT_EQ(on_menu(entry), 1);
  EXPECT_EQ(dialogOwner, &host.mainForm);
  EXPECT_EQ(handler.log, std::vector<std::string>{"form:ResistraSettingDialog"});
  // The record the module hands back must show the edits made in the dialog.
  TLxJsonObject container;
  build_setting(&container);
  const TLxJsonObject* settings = GetObjectAt(&container, 0);
  ASSERT_NE(settings, nullptr);
  EXPECT_FALSE(GetBoolean(settings, u"show_log", true));
  EXPECT_EQ(GetInteger(settings, u"max_resistivity", 0), 250);

  handler.on_form = [&](TForm& form) {
    dialogOwner = form.GetOwner();
    return mrCancel;
  };
  // The ownerless call still shows the dialog, which adds a second log line.
  EXPECT_EQ(show_setting(nullptr), 1);
  EXPECT_EQ(dialogOwner, nullptr);
  // With a tag one above the accepted value, on_menu returns 0 and opens nothing. The log then
  // holds just the two forms from on_menu and show_setting.
  entry->SetTag(0x2000201);
  EXPECT_EQ(on_menu(entry), 0);
  EXPECT_EQ(handler.log.size(), 2u);
}

}  // namespace
