/*
 * Keeps the platform's control tree in step with Qt widgets. TControl stores bounds, visibility,
 * hint and font itself and pushes each change to its widget. TWinControl holds the child list and
 * a separate Tab list of windowed children, lays aligned children out in Realign and rebuilds the
 * focus chain of the whole window from the Tab lists. SetParent and DetachFromParent keep both
 * lists and the layout current; while a parent is being destroyed, destroying_ stops that
 * relayout.
 */
#include "platform/vcl/Controls.h"

#include <algorithm>

#include <QFont>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include "platform/vcl/Qtbridge.h"

EInvalidOperation::~EInvalidOperation() = default;

// ---------------------------------------------------------------- TControl

TControl::TControl(TComponent* owner, QWidget* widget)
    : TComponent(owner), widget_(widget), font_(std::make_unique<TFont>()) {
  InstallFontSubstitutions();
  font_->OnChange = [this] { FontChanged(); };
}

TControl::~TControl() {
  // Leaving the parent first removes this control from both of its lists, so no pointer to it
  // remains there once the widget is deleted.
  DetachFromParent();
  // The parent's destructor destroys its children before its own widget, so the Qt
  // parent never deletes this widget behind our back.
  delete widget_;
}

void TControl::DetachFromParent() {
  TWinControl* old = parent_;
  if (old == nullptr) return;
  auto& list = old->controls_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  auto& tabs = old->tab_list_;
  tabs.erase(std::remove(tabs.begin(), tabs.end(), this), tabs.end());
  parent_ = nullptr;
  // While the parent is being destroyed, its other children are going too, so laying them out or
  // rebuilding the Tab chain would be wasted work on controls about to go.
  if (!old->destroying_) {
    old->Realign();
    old->UpdateTabChain();
  }
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  DetachFromParent();
  parent_ = parent;
  widget_->setParent(parent != nullptr ? parent->GetWidget() : nullptr);
  if (parent_ != nullptr) {
    parent_->controls_.push_back(this);
    // Only windowed children take part in the Tab order; other focusable controls are slotted into
    // the chain by CollectTabChain.
    if (auto* win = dynamic_cast<TWinControl*>(this)) parent_->tab_list_.push_back(win);
    // The geometry is applied only after parent_ is set, because it is offset by the new parent's
    // ClientOrigin.
    ApplyGeometry();
    parent_->Realign();
    parent_->UpdateTabChain();
  }
  // Reparenting a Qt widget hides it, so visibility and hints (which may follow the new parent's
  // ShowHint) are applied again, also when the parent becomes null.
  ApplyVisible();
  ApplyHints();
}

void TControl::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  SetAlignedBounds(left, top, width, height);
  // An unaligned control keeps the bounds it is given; an aligned one is placed again by the
  // parent's pass, which may override them.
  if (parent_ != nullptr && align_ != alNone) parent_->Realign();
}

void TControl::SetAlignedBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  left_ = left;
  top_ = top;
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  ApplyGeometry();
  // A hidden window hears of its new size only when shown; lay the children out now.
  if (auto* win = dynamic_cast<TWinControl*>(this)) win->Realign();
}

void TControl::ApplyGeometry() {
  // A top-level window is only resized; its position on the screen is left to Qt.
  if (widget_->isWindow()) {
    widget_->resize(width_, height_);
    return;
  }
  const QPoint origin = parent_ != nullptr ? parent_->ClientOrigin() : QPoint(0, 0);
  widget_->setGeometry(origin.x() + left_, origin.y() + top_, width_, height_);
}

void TControl::SyncSizeFromWidget() {
  width_ = widget_->width();
  height_ = widget_->height();
}

void TControl::SetVisible(bool visible) {
  visible_ = visible;
  ApplyVisible();
  if (parent_ != nullptr && align_ != alNone) parent_->Realign();
}

void TControl::ApplyVisible() { widget_->setVisible(visible_ && parent_ != nullptr); }

void TControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  widget_->setEnabled(enabled);
}

void TControl::SetAlign(TAlign align) {
  align_ = align;
  if (parent_ != nullptr) parent_->Realign();
}

void TControl::SetHint(const String& hint) {
  hint_ = hint;
  ApplyHints();
}

bool TControl::GetShowHint() const {
  // With no value of its own and no parent, hints are off.
  if (show_hint_.has_value()) return *show_hint_;
  return parent_ != nullptr && parent_->GetShowHint();
}

void TControl::SetShowHint(bool show) {
  show_hint_ = show;
  ApplyHints();
}

void TControl::ApplyHints() {
  widget_->setToolTip(GetShowHint() ? ToQ(hint_) : QString());
  // Children without their own ShowHint inherit this control's value, so each one is refreshed as
  // well.
  if (auto* win = dynamic_cast<TWinControl*>(this))
    for (TControl* child : win->controls_) child->ApplyHints();
}

void TControl::FontChanged() {
  // Only the fields set on the font are resolved; Qt takes the rest from the parent.
  widget_->setFont(font_->ToQFont(QFont()));
  // clDefault leaves the palette alone, so the text colour keeps following the parent.
  if (font_->GetColor() != clDefault) {
    QPalette palette = widget_->palette();
    const QColor color = ColorToQColor(font_->GetColor(), palette);
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget_->setPalette(palette);
  }
}

// ---------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* owner, QWidget* widget, bool tab_stop)
    : TControl(owner, widget), tab_stop_(tab_stop) {
  // A control that is not a tab stop can still take the focus by a click.
  widget->setFocusPolicy(tab_stop ? Qt::StrongFocus : Qt::ClickFocus);
}

TWinControl::~TWinControl() {
  // Set before any child goes, so that DetachFromParent skips the relayout for each one.
  destroying_ = true;
  // Owned components first (a form owned by this one is a Qt child of its widget),
  // then the child controls that someone else owns.
  DestroyComponents();
  while (!controls_.empty()) delete controls_.back();
}

int32_t TWinControl::GetTabOrder() const {
  if (GetParent() == nullptr) return -1;
  const auto& tabs = GetParent()->tab_list_;
  const auto it = std::find(tabs.begin(), tabs.end(), this);
  return static_cast<int32_t>(it - tabs.begin());
}

void TWinControl::SetTabOrder(int32_t order) {
  TWinControl* parent = GetParent();
  if (parent == nullptr) return;
  auto& tabs = parent->tab_list_;
  tabs.erase(std::remove(tabs.begin(), tabs.end(), this), tabs.end());
  // The control is removed before clamping, so with three windowed siblings the list holds two,
  // and an order of 7 becomes 2, the end.
  const auto at = std::clamp<int32_t>(order, 0, static_cast<int32_t>(tabs.size()));
  tabs.insert(tabs.begin() + at, this);
  parent->UpdateTabChain();
}

void TWinControl::SetTabStop(bool stop) {
  tab_stop_ = stop;
  if (GetWidget()->focusPolicy() != Qt::NoFocus)
    GetWidget()->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TWinControl::Focused() const { return GetWidget()->hasFocus(); }

void TWinControl::SetFocus() { GetWidget()->setFocus(Qt::OtherFocusReason); }

QPoint TWinControl::ClientOrigin() const { return QPoint(0, 0); }

QRect TWinControl::AlignRect() const { return QRect(0, 0, GetWidth(), GetHeight()); }

void TWinControl::Realign() {
  QRect rest = AlignRect();
  // rest starts as the whole align rectangle, and each aligned control cuts its strip off it. For
  // example, in 200×100 an alTop control of height 20 takes y 0 to 19 and leaves rest starting at
  // y 20.
  auto take = [&](TAlign align) {
    std::vector<TControl*> list;
    for (TControl* c : controls_)
      if (c->align_ == align && c->visible_) list.push_back(c);
    // Controls stuck to the same side keep the order of their positions.
    std::stable_sort(list.begin(), list.end(), [align](TControl* a, TControl* b) {
      switch (align) {
        case alTop: return a->top_ < b->top_;
        // Bottom and right controls sort by their far edge, descending, so the one nearest that
        // edge is placed first, against it.
        case alBottom: return a->top_ + a->height_ > b->top_ + b->height_;
        case alLeft: return a->left_ < b->left_;
        case alRight: return a->left_ + a->width_ > b->left_ + b->width_;
        default: return false;
      }
    });
    for (TControl* c : list) {
      switch (align) {
        case alTop:
          c->SetAlignedBounds(rest.left(), rest.top(), rest.width(), c->height_);
          rest.setTop(rest.top() + c->height_);
          break;
        case alBottom:
          // QRect's bottom() is top plus height minus one, hence the +1: with rest's bottom at 99
          // and a height of 10, the control starts at 90 and rest then ends at 89.
          c->SetAlignedBounds(rest.left(), rest.bottom() + 1 - c->height_, rest.width(), c->height_);
          rest.setBottom(rest.bottom() - c->height_);
          break;
        case alLeft:
          c->SetAlignedBounds(rest.left(), rest.top(), c->width_, rest.height());
          rest.setLeft(rest.left() + c->width_);
          break;
        case alRight:
          c->SetAlignedBounds(rest.right() + 1 - c->width_, rest.top(), c->width_, rest.height());
          rest.setRight(rest.right() - c->width_);
          break;
        case alClient:
          // Every visible alClient control gets the same remaining rectangle.
          c->SetAlignedBounds(rest.left(), rest.top(), rest.width(), rest.height());
          break;
        case alNone:
          break;
      }
    }
  };
  // Sides are served in this order, so top and bottom strips span the full width, while left and
  // right ones get only the height left between them.
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) take(align);
}

void TWinControl::CollectTabStops(std::vector<TWinControl*>& out) {
  for (TWinControl* c : tab_list_) {
    if (c->GetWidget()->focusPolicy() != Qt::NoFocus) out.push_back(c);
    c->CollectTabStops(out);
  }
}

void TWinControl::CollectTabChain(std::vector<QWidget*>& out) {
  // A control that Tab reaches without a Tab order of its own (a speed button) follows
  // the windowed sibling given this parent before it, or leads the parent's controls.
  const auto followers = [&](size_t from) {
    // The loop stops at the next windowed child. For example, with children A (speed button), E
    // (edit) and B (speed button), A leads the chain and B follows E.
    for (size_t i = from; i < controls_.size() && dynamic_cast<TWinControl*>(controls_[i]) == nullptr; ++i) {
      if ((controls_[i]->GetWidget()->focusPolicy() & Qt::TabFocus) != 0) out.push_back(controls_[i]->GetWidget());
    }
  };
  followers(0);
  for (TWinControl* c : tab_list_) {
    if (c->GetWidget()->focusPolicy() != Qt::NoFocus) out.push_back(c->GetWidget());
    c->CollectTabChain(out);
    followers(static_cast<size_t>(std::find(controls_.begin(), controls_.end(), c) - controls_.begin()) + 1);
  }
}

void TWinControl::UpdateTabChain() {
  TWinControl* root = this;
  while (root->GetParent() != nullptr) root = root->GetParent();
  std::vector<QWidget*> chain;
  root->CollectTabChain(chain);
  for (size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

TWinControl* TWinControl::FirstTabStop() {
  std::vector<TWinControl*> chain;
  CollectTabStops(chain);
  for (TWinControl* c : chain)
    if (c->tab_stop_ && c->GetWidget()->isVisibleTo(GetWidget()) && c->GetWidget()->isEnabled())
      return c;
  return nullptr;
}
