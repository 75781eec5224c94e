#include "platform/vcl/Menus.h"

#include <algorithm>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/vcl/EventGuard.h"
#include "platform/vcl/Qtbridge.h"

EMenuError::~EMenuError() = default;

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), action_(new QAction) {
  QObject::connect(action_, &QAction::triggered, [this] {
    // Qt flips a checkable action on a click; the check mark is the program's to set.
    action_->setChecked(checked_);
    RunEvent(OnClick, this);
  });
}

TMenuItem::~TMenuItem() {
  while (!items_.empty()) delete items_.back();
  if (parent_ != nullptr) parent_->Detach(this);
  delete submenu_;
  delete action_;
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
  action_->setCheckable(checked);  // as the platform draws it: no box beside an unchecked item
  action_->setChecked(checked);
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
}

void TMenuItem::Detach(TMenuItem* item) {
  const auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
  Container()->removeAction(item->action_);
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
