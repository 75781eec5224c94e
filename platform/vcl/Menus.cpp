#include "platform/vcl/Menus.h"

#include <algorithm>

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include "platform/vcl/EventGuard.h"
#include "platform/vcl/Qtbridge.h"

EMenuError::~EMenuError() = default;

namespace {

// The access key a caption marks ("&&" is a plain ampersand), upper case; 0 for none.
char16_t AccessKeyOf(const String& caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != u'&') continue;
    if (caption[i + 1] != u'&') return QChar(caption[i + 1]).toUpper().unicode();
    ++i;
  }
  return 0;
}

}  // namespace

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
  if (parent_ != nullptr && parent_->auto_keys_) {
    parent_->RethinkAccessKeys();
  } else {
    ApplyCaption();
  }
}

void TMenuItem::SetAutoAccessKeys(bool automatic) {
  auto_keys_ = automatic;
  RethinkAccessKeys();
}

void TMenuItem::RethinkAccessKeys() {
  std::vector<char16_t> taken;
  for (const TMenuItem* item : items_) taken.push_back(AccessKeyOf(item->caption_));
  char16_t next = u'A';
  for (TMenuItem* item : items_) {
    item->shown_key_ = 0;
    if (auto_keys_ && item->caption_ != u"-" && AccessKeyOf(item->caption_) == 0) {
      while (next <= u'Z' && std::find(taken.begin(), taken.end(), next) != taken.end()) ++next;
      if (next <= u'Z') item->shown_key_ = next++;
    }
    item->ApplyCaption();
  }
}

void TMenuItem::ApplyCaption() {
  // A separator with a text is a titled section to Qt, which some styles draw as the text.
  const bool separator = caption_ == u"-";
  QString text = separator ? QString() : ToQ(caption_);
  if (shown_key_ != 0) {
    // Before the dots of an item that opens a dialog, as the host's own items have it.
    const qsizetype at = text.endsWith(QStringLiteral("...")) ? text.size() - 3 : text.size();
    text.insert(at, QStringLiteral("(&%1)").arg(QChar(shown_key_)));
  }
  action_->setSeparator(separator);
  action_->setText(text);
  if (submenu_ != nullptr) submenu_->setTitle(text);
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
  if (auto_keys_) RethinkAccessKeys();
}

void TMenuItem::Detach(TMenuItem* item) {
  const auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
  Container()->removeAction(item->action_);
  item->Regroup();
  if (item->shown_key_ != 0) {
    item->shown_key_ = 0;
    item->ApplyCaption();
  }
  if (auto_keys_) RethinkAccessKeys();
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
