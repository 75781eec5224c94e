// Main menu and menu items: the properties the viewer's menu entry relies on, the
// Qt actions behind them, and who destroys which item.

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "tests/VclTestSupport.h"

namespace {

TMenuItem* AddItem(TComponent* owner, TMenuItem* parent, const String& name, const String& caption) {
  auto* item = new TMenuItem(owner);
  item->SetName(name);
  item->SetCaption(caption);
  parent->Add(item);
  return item;
}

QStringList Texts(const QList<QAction*>& actions) {
  QStringList texts;
  for (QAction* a : actions)
    if (a->isVisible()) texts << a->text();
  return texts;
}

}  // namespace

TEST(Menu, ItemsCarryNameCaptionVisibleTagOwnerAndChildren) {
  TForm main_form(nullptr);
  auto* menu = new TMainMenu(&main_form);
  TMenuItem* file = AddItem(&main_form, menu->GetItems(), u"mFile", u"ファイル(&F)");
  TMenuItem* setting = AddItem(&main_form, menu->GetItems(), u"mSetting", u"設定(&S)");
  TMenuItem* addon = AddItem(&main_form, setting, u"msAddon", u"アドオン");
  addon->SetVisible(false);

  // What a host's factory does, then what the viewer sets.
  TMenuItem* entry = AddItem(&main_form, addon, u"", u"");
  entry->SetCaption(u"電気検層アドオン設定");
  entry->SetName(u"msaRS");
  entry->SetTag(0x2000200);
  addon->SetVisible(true);

  ASSERT_EQ(menu->GetItems()->GetCount(), 2);
  EXPECT_EQ(menu->GetItems()->GetItem(1), setting);
  EXPECT_EQ(setting->GetItem(0)->GetName(), u"msAddon");
  EXPECT_EQ(addon->GetItem(0), entry);
  EXPECT_EQ(entry->GetParent(), addon);
  EXPECT_EQ(entry->GetTag(), 0x2000200);
  EXPECT_EQ(dynamic_cast<TForm*>(entry->GetOwner()), &main_form);
  EXPECT_EQ(main_form.FindComponent(u"msaRS"), entry);
  EXPECT_THROW(setting->GetItem(1), EMenuError);
  EXPECT_THROW(setting->Add(entry), EMenuError);  // already in a menu

  // The Qt side shows the same tree.
  EXPECT_EQ(Texts(menu->GetMenuBar()->actions()),
            (QStringList{QString::fromUtf16(u"ファイル(&F)"), QString::fromUtf16(u"設定(&S)")}));
  ASSERT_NE(setting->GetAction()->menu(), nullptr);
  EXPECT_EQ(Texts(setting->GetAction()->menu()->actions()), QStringList{QString::fromUtf16(u"アドオン")});
  EXPECT_EQ(Texts(addon->GetAction()->menu()->actions()), QStringList{QString::fromUtf16(u"電気検層アドオン設定")});
  addon->SetVisible(false);
  EXPECT_FALSE(addon->GetVisible());
  EXPECT_TRUE(Texts(setting->GetAction()->menu()->actions()).isEmpty());

  // Inserting keeps the order the items are given.
  TMenuItem* first = new TMenuItem(&main_form);
  first->SetCaption(u"先頭");
  menu->GetItems()->Insert(0, first);
  EXPECT_EQ(menu->GetItems()->IndexOf(file), 1);
  EXPECT_EQ(menu->GetMenuBar()->actions().front(), first->GetAction());
}

TEST(Menu, AClickRunsOnClickAndAnExceptionFromItIsShown) {
  TMainMenu menu(nullptr);
  TMenuItem* item = AddItem(nullptr, menu.GetItems(), u"mItem", u"項目");
  TObject* clicked = nullptr;
  item->OnClick = [&](TObject* sender) { clicked = sender; };
  item->Click();
  EXPECT_EQ(clicked, item);

  ScriptedHandler handler;
  TInteractionScope scope(&handler);
  item->OnClick = [](TObject*) { throw Exception(u"メニューの処理に失敗"); };
  item->Click();
  EXPECT_EQ(handler.log, std::vector<std::string>{"message:メニューの処理に失敗"});
  item->SetEnabled(false);
  item->Click();  // a disabled item cannot be chosen
  EXPECT_EQ(handler.log.size(), 1u);
}

TEST(Menu, AutomaticAccessKeysAreShownWithoutChangingTheCaptions) {
  TMainMenu menu(nullptr);
  TMenuItem* addon = AddItem(nullptr, menu.GetItems(), u"msAddon", u"アドオン(&A)");
  addon->SetAutoAccessKeys(true);
  TMenuItem* entry = AddItem(nullptr, addon, u"msaRS", u"電気検層アドオン設定");
  AddItem(nullptr, addon, u"own", u"自分の&Bキー");
  AddItem(nullptr, addon, u"line", u"-");
  AddItem(nullptr, addon, u"dialog", u"別の設定...");
  AddItem(nullptr, addon, u"ampersand", u"R&&D");
  const struct {
    const char16_t* caption;  // as the item holds it
    const char16_t* shown;
  } cases[] = {
      {u"電気検層アドオン設定", u"電気検層アドオン設定(&A)"},
      {u"自分の&Bキー", u"自分の&Bキー"},  // a key of its own stays, and is not handed out again
      {u"-", u""},
      {u"別の設定...", u"別の設定(&C)..."},
      {u"R&&D", u"R&&D(&D)"},
  };
  ASSERT_EQ(addon->GetCount(), 5);
  for (int32_t i = 0; i < addon->GetCount(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(addon->GetItem(i)->GetCaption(), cases[i].caption);
    EXPECT_EQ(addon->GetItem(i)->GetAction()->text(), QString::fromUtf16(cases[i].shown));
  }

  // A caption set anew, or an item that goes, hands the keys out again.
  entry->SetCaption(u"検層(&K)");
  EXPECT_EQ(addon->GetItem(3)->GetAction()->text(), QString::fromUtf16(u"別の設定(&A)..."));
  delete entry;
  EXPECT_EQ(addon->GetItem(3)->GetAction()->text(), QString::fromUtf16(u"R&&D(&C)"));
  // Without automatic keys, a caption is shown as it is.
  addon->SetAutoAccessKeys(false);
  EXPECT_EQ(addon->GetItem(2)->GetAction()->text(), QString::fromUtf16(u"別の設定..."));
}

TEST(Menu, ItemsLeaveTheMenuWhenTheirOwnerGoesAndTheMenuWhenItGoes) {
  TMainMenu menu(nullptr);
  TMenuItem* kept = AddItem(nullptr, menu.GetItems(), u"kept", u"残る");
  {
    TForm addon_owner(nullptr);
    TMenuItem* sub = AddItem(&addon_owner, kept, u"sub", u"一時");
    AddItem(&addon_owner, sub, u"subsub", u"その下");
    EXPECT_EQ(kept->GetCount(), 1);
  }
  EXPECT_EQ(kept->GetCount(), 0);
  EXPECT_TRUE(Texts(kept->GetAction()->menu()->actions()).isEmpty());

  auto* owner = new TForm(nullptr);
  {
    TMainMenu short_lived(nullptr);
    AddItem(owner, short_lived.GetItems(), u"orphan", u"孤児");
    EXPECT_EQ(owner->GetComponentCount(), 1);
  }
  EXPECT_EQ(owner->GetComponentCount(), 0);  // the menu took its items with it
  delete owner;
}

namespace {

// The check marks of a menu's items, "x" checked and "." not, as the items hold them
// and as Qt shows them; the two must agree.
std::string Marks(TMenuItem* parent) {
  std::string marks;
  for (int32_t i = 0; i < parent->GetCount(); ++i) {
    TMenuItem* item = parent->GetItem(i);
    EXPECT_EQ(item->GetAction()->isChecked(), item->GetChecked()) << "item " << i;
    marks += item->GetChecked() ? 'x' : '.';
  }
  return marks;
}

}  // namespace

TEST(Menu, RadioItemsOfOneGroupUnderOneParentExcludeEachOther) {
  TMainMenu menu(nullptr);
  TMenuItem* view = AddItem(nullptr, menu.GetItems(), u"mView", u"表示");
  TMenuItem* other = AddItem(nullptr, menu.GetItems(), u"mOther", u"他");
  // view: three radio items of group 1, one of group 2, a plain check item.
  std::vector<TMenuItem*> items;
  for (const uint8_t group : {1, 1, 1, 2, 0}) {
    TMenuItem* item = AddItem(nullptr, view, u"", u"項目");
    if (group != 0) {
      item->SetRadioItem(true);
      item->SetGroupIndex(group);
    }
    items.push_back(item);
  }
  TMenuItem* elsewhere = AddItem(nullptr, other, u"", u"別の親");  // group 1 under another parent
  elsewhere->SetRadioItem(true);
  elsewhere->SetGroupIndex(1);
  elsewhere->SetChecked(true);

  // Qt draws radio marks for an exclusive group, and an unchecked radio item stays checkable.
  QActionGroup* group = items[0]->GetAction()->actionGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->isExclusive());
  EXPECT_EQ(items[1]->GetAction()->actionGroup(), group);
  EXPECT_NE(items[3]->GetAction()->actionGroup(), group);
  EXPECT_NE(elsewhere->GetAction()->actionGroup(), group);
  EXPECT_EQ(items[4]->GetAction()->actionGroup(), nullptr);
  EXPECT_TRUE(items[2]->GetRadioItem() && items[2]->GetAction()->isCheckable());
  EXPECT_EQ(items[3]->GetGroupIndex(), 2);

  for (TMenuItem* item : {items[0], items[3], items[4]}) item->SetChecked(true);
  EXPECT_EQ(Marks(view), "x..xx");
  items[2]->SetChecked(true);
  EXPECT_EQ(Marks(view), "..xxx");
  EXPECT_TRUE(elsewhere->GetChecked());

  // A click leaves the marks to the program: Qt's own flip is undone.
  items[0]->Click();
  EXPECT_EQ(Marks(view), "..xxx");
  items[0]->OnClick = [](TObject* sender) { static_cast<TMenuItem*>(sender)->SetChecked(true); };
  items[0]->Click();
  EXPECT_EQ(Marks(view), "x..xx");
  items[0]->Click();  // the checked one stays checked
  EXPECT_EQ(Marks(view), "x..xx");

  // Moving a checked item into group 2 unchecks that group's other; leaving the radio
  // items makes it a plain check item again.
  items[1]->SetChecked(true);
  EXPECT_EQ(Marks(view), ".x.xx");
  items[1]->SetGroupIndex(2);
  EXPECT_EQ(items[1]->GetAction()->actionGroup(), items[3]->GetAction()->actionGroup());
  EXPECT_EQ(Marks(view), ".x..x");
  items[1]->SetRadioItem(false);
  EXPECT_EQ(items[1]->GetAction()->actionGroup(), nullptr);
  items[3]->SetChecked(true);
  EXPECT_EQ(Marks(view), ".x.xx");
  items[0]->SetChecked(true);
  items[0]->SetChecked(false);
  EXPECT_EQ(Marks(view), ".x.xx");
  EXPECT_TRUE(items[0]->GetAction()->isCheckable());

  // An item destroyed leaves its group; the others keep excluding each other.
  items[2]->SetChecked(true);
  delete items[2];
  items[0]->SetChecked(true);
  EXPECT_EQ(Marks(view), "xxxx");
  items[0]->SetChecked(false);
  EXPECT_EQ(Marks(view), ".xxx");
}
