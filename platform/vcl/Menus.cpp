#include "platform/vcl/Menus.h"

#include <algorithm>

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include "platform/vcl/EventGuard.h"
#include "platform/vcl/Qtbridge.h"

EMenuError::~EMenuError() = default;

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), action_(new QAction) {
  QObject::connect(action_, &QAction::triggered, [this] {
    // Qt flips a checkable action on a click (and unchecks the rest of a radio group);
    // the check marks are the program's to set.
    if (parent_ != nullptr && radio_) {
      for (TMenuItem* sibling : parent_->items_) {
        if (SharesGroup(sibling)) sibling->ApplyCheck();
      }
    }
    ApplyCheck();
    RunEvent(OnClick, this);
  });
}

TMenuItem::~TMenuItem() {
  while (!items_.empty()) delete items_.back();
  if (parent_ != nullptr) parent_->Detach(this);
  delete submenu_;
  delete action_;
  for (const auto& [index, group] : groups_) delete group;
}

void TMenuItem::SetCaption(const String& caption) {
  caption_ = caption;
  ApplyCaption();
}

void TMenuItem::ApplyCaption() {
  // A separator with a text is a titled section to Qt, which some styles draw as the text.
  const bool separator = caption_ == u"-";
  action_->setSeparator(separator);
  action_->setText(separator ? QString() : ToQ(caption_));
  if (submenu_ != nullptr) submenu_->setTitle(ToQ(caption_));
}

void TMenuItem::SetVisible(bool visible) {
  visible_ = visible;
  action_->setVisible(visible);
}

void TMenuItem::SetEnabled(bool enabled) {
  enabled_ = enabled;
  action_->setEnabled(enabled);
}

void TMenuItem::SetChecked(bool checked) {
  checked_ = checked;
  if (checked_) UncheckSiblings();
  ApplyCheck();
}

void TMenuItem::SetRadioItem(bool radio) {
  if (radio == radio_) return;
  radio_ = radio;
  Regroup();
  ApplyCheck();
}

void TMenuItem::SetGroupIndex(uint8_t index) {
  if (index == groupIndex_) return;
  groupIndex_ = index;
  Regroup();
}

void TMenuItem::ApplyCheck() {
  // As the platform draws it: no box beside an unchecked item; a radio item is drawn
  // as one only while checkable.
  action_->setCheckable(checked_ || radio_);
  action_->setChecked(checked_);
}

bool TMenuItem::SharesGroup(const TMenuItem* other) const {
  return radio_ && other->radio_ && other->parent_ == parent_ && other->groupIndex_ == groupIndex_;
}

void TMenuItem::UncheckSiblings() {
  if (parent_ == nullptr || !radio_) return;
  for (TMenuItem* sibling : parent_->items_) {
    if (sibling != this && SharesGroup(sibling) && sibling->checked_) {
      sibling->checked_ = false;
      sibling->ApplyCheck();
    }
  }
}

void TMenuItem::Regroup() {
  if (QActionGroup* group = action_->actionGroup()) group->removeAction(action_);
  if (parent_ == nullptr || !radio_) return;
  QActionGroup*& group = parent_->groups_[groupIndex_];
  if (group == nullptr) group = new QActionGroup(nullptr);  // exclusive by default
  group->addAction(action_);
  // A checked item that joins a group is the one checked in it, for Qt's group as well.
  if (checked_) UncheckSiblings();
}

TMenuItem* TMenuItem::GetItem(int32_t index) const {
  if (index < 0 || index >= GetCount()) throw EMenuError(u"メニューのインデックスが範囲外です");
  return items_[static_cast<size_t>(index)];
}

int32_t TMenuItem::IndexOf(const TMenuItem* item) const {
  const auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int32_t>(it - items_.begin());
}

void TMenuItem::Add(TMenuItem* item) { Insert(GetCount(), item); }

void TMenuItem::Insert(int32_t index, TMenuItem* item) {
  if (item == nullptr || item->parent_ != nullptr || item == this)
    throw EMenuError(u"メニュー項目が二重に挿入されました");
  if (index < 0 || index > GetCount()) throw EMenuError(u"メニューのインデックスが範囲外です");
  QAction* before = index < GetCount() ? items_[static_cast<size_t>(index)]->action_ : nullptr;
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
  Container()->insertAction(before, item->action_);
  item->Regroup();
}

void TMenuItem::Detach(TMenuItem* item) {
  const auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
  Container()->removeAction(item->action_);
  item->Regroup();
}

QWidget* TMenuItem::Container() {
  if (bar_ != nullptr) return bar_;
  if (submenu_ == nullptr) {
    submenu_ = new QMenu(ToQ(caption_));
    action_->setMenu(submenu_);
  }
  return submenu_;
}

void TMenuItem::Click() { action_->trigger(); }

TMainMenu::TMainMenu(TComponent* owner)
    : TComponent(owner), bar_(new QMenuBar), items_(new TMenuItem(nullptr)) {
  items_->bar_ = bar_;
  QObject::connect(bar_, &QObject::destroyed, [this] {
    bar_ = nullptr;
    items_->bar_ = nullptr;
  });
}

TMainMenu::~TMainMenu() {
  if (bar_ != nullptr) QObject::disconnect(bar_, &QObject::destroyed, nullptr, nullptr);
  delete items_;
  delete bar_;
}
