#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/String.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Vclapi.h"

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QWidget;

// A menu item inserted twice, or an index outside a menu.
class VCL_API EMenuError : public Exception {
 public:
  using Exception::Exception;
  ~EMenuError() override;
};

// One entry of a menu; it holds the items of its submenu. An item is destroyed by its
// owner (like every component) or by its parent item, whichever goes first; it leaves
// the other's list by itself. Shown by a QAction (and a QMenu once it has children).
class VCL_API TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;

  const String& GetCaption() const { return caption_; }
  // '&' marks the access key; "-" makes the item a separator.
  void SetCaption(const String& caption);
  // With automatic access keys, the items of the submenu whose captions mark none are
  // shown with one of their own, "(&A)" after the text, the first letter from A on that
  // no other item of the submenu has. Their captions stay as they were set.
  bool GetAutoAccessKeys() const { return auto_keys_; }
  void SetAutoAccessKeys(bool automatic);
  bool GetVisible() const { return visible_; }
  void SetVisible(bool visible);
  bool GetEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // A check mark before the caption (a radio mark for a radio item).
  bool GetChecked() const { return checked_; }
  // Checking a radio item unchecks the other radio items of its group.
  void SetChecked(bool checked);
  // Radio items with the same group index under one parent exclude each other; a
  // checked one that joins a group (or is added to a menu) unchecks the others.
  bool GetRadioItem() const { return radio_; }
  void SetRadioItem(bool radio);
  uint8_t GetGroupIndex() const { return groupIndex_; }
  void SetGroupIndex(uint8_t index);

  // The submenu's items, in menu order.
  int32_t GetCount() const { return static_cast<int32_t>(items_.size()); }
  // REQUIRES (else EMenuError): 0 <= index < GetCount()
  TMenuItem* GetItem(int32_t index) const;
  // The item this one is in, or null.
  TMenuItem* GetParent() const { return parent_; }
  int32_t IndexOf(const TMenuItem* item) const;
  // Appends item to the submenu. REQUIRES (else EMenuError): item is in no menu.
  void Add(TMenuItem* item);
  // REQUIRES (else EMenuError): item is in no menu, 0 <= index <= GetCount().
  void Insert(int32_t index, TMenuItem* item);

  // Runs when the item is chosen.
  TNotifyEvent OnClick;
  // Chooses the item through its real action, as the user would (nothing happens while
  // it is disabled).
  void Click();

  QAction* GetAction() const { return action_; }

 private:
  friend class TMainMenu;
  // The widget the children's actions go into: the submenu, or a menu bar for the root.
  QWidget* Container();
  void ApplyCaption();
  // Hands out the automatic access keys of the submenu anew.
  void RethinkAccessKeys();
  // Takes a child out of the submenu without destroying it; its destructor's part.
  void Detach(TMenuItem* item);
  // Puts the action into its parent's action group, or takes it out of every group.
  void Regroup();
  void ApplyCheck();
  // Whether other is a radio item of this one's group.
  bool SharesGroup(const TMenuItem* other) const;
  void UncheckSiblings();

  String caption_;
  bool visible_ = true;
  bool enabled_ = true;
  bool checked_ = false;
  bool radio_ = false;
  uint8_t groupIndex_ = 0;
  bool auto_keys_ = false;
  char16_t shown_key_ = 0;  // the automatic access key shown, or 0
  TMenuItem* parent_ = nullptr;
  std::vector<TMenuItem*> items_;
  QAction* action_;
  QMenu* submenu_ = nullptr;
  QMenuBar* bar_ = nullptr;  // set on the root item of a main menu
  // Qt draws radio marks for the actions of an exclusive group: one per group index.
  std::map<uint8_t, QActionGroup*> groups_;
};

// The menu bar of a window: its top-level items are the children of GetItems().
class VCL_API TMainMenu : public TComponent {
 public:
  explicit TMainMenu(TComponent* owner);
  ~TMainMenu() override;

  TMenuItem* GetItems() const { return items_; }
  // The bar that shows the items. A window may take it over (QMainWindow::setMenuBar);
  // the menu deletes it only if it still exists. Null once the window has deleted it.
  QMenuBar* GetMenuBar() const { return bar_; }

 private:
  QMenuBar* bar_;
  TMenuItem* items_;
};
