#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/String.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/UITypes.h"
#include "platform/vcl/Vclapi.h"

class QPoint;
class QRect;
class QWidget;
class TWinControl;

// An operation that the state of a control does not allow.
class VCL_API EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
  ~EInvalidOperation() override;
};

// Where a control sits in its parent: at a fixed place, or stuck to one side of what
// the earlier aligned siblings have left, or filling what is left.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Horizontal placement of a control's text.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// A visible element on a parent. Shown by one Qt widget, which the control owns.
// Coordinates are pixels relative to the parent's client area.
class VCL_API TControl : public TComponent {
 public:
  ~TControl() override;

  // The control shows only while it has a parent (forms excepted).
  TWinControl* GetParent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);

  int32_t GetLeft() const { return left_; }
  int32_t GetTop() const { return top_; }
  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  void SetLeft(int32_t left) { SetBounds(left, top_, width_, height_); }
  void SetTop(int32_t top) { SetBounds(left_, top, width_, height_); }
  void SetWidth(int32_t width) { SetBounds(left_, top_, width, height_); }
  void SetHeight(int32_t height) { SetBounds(left_, top_, width_, height); }
  virtual void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);

  bool GetVisible() const { return visible_; }
  virtual void SetVisible(bool visible);
  bool GetEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  TAlign GetAlign() const { return align_; }
  void SetAlign(TAlign align);

  // The hint shows as a tooltip only while ShowHint is on. ShowHint follows the
  // parent's until it is set on the control itself.
  const String& GetHint() const { return hint_; }
  void SetHint(const String& hint);
  bool GetShowHint() const;
  void SetShowHint(bool show);

  // The control's font; fields left unset follow the parent's font.
  TFont* GetFont() const { return font_.get(); }

  // The Qt widget that shows the control (for pictures, focus and the host's layout).
  QWidget* GetWidget() const { return widget_; }

 protected:
  // Takes ownership of widget.
  TControl(TComponent* owner, QWidget* widget);

  // Places the widget from the bounds, relative to the parent's client origin.
  void ApplyGeometry();
  // Shows or hides the widget as the Visible flag and the parent allow.
  virtual void ApplyVisible();
  void ApplyHints();
  // Called when the font changed; the default sets the widget's font and text colour.
  virtual void FontChanged();
  // Takes the size of a window that the user resized.
  void SyncSizeFromWidget();

 private:
  friend class TWinControl;
  // Bounds set by the parent's alignment: no new alignment pass.
  void SetAlignedBounds(int32_t left, int32_t top, int32_t width, int32_t height);
  void DetachFromParent();

  QWidget* widget_;
  TWinControl* parent_ = nullptr;
  int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  TAlign align_ = alNone;
  String hint_;
  std::optional<bool> show_hint_;
  std::unique_ptr<TFont> font_;
};

// A control that takes the input focus and holds other controls.
class VCL_API TWinControl : public TControl {
 public:
  // Destroys its child controls first; they leave their owners' lists.
  ~TWinControl() override;

  // Child controls, in the order they were given this parent.
  int32_t GetControlCount() const { return static_cast<int32_t>(controls_.size()); }
  // REQUIRES: 0 <= index < GetControlCount()
  TControl* GetControl(int32_t index) const { return controls_.at(static_cast<size_t>(index)); }

  // Position among the parent's windowed children in the Tab order. Setting a value
  // past the end moves the control to the end.
  int32_t GetTabOrder() const;
  void SetTabOrder(int32_t order);
  // Whether Tab stops here.
  bool GetTabStop() const { return tab_stop_; }
  void SetTabStop(bool stop);

  bool Focused() const;
  virtual void SetFocus();

 protected:
  TWinControl(TComponent* owner, QWidget* widget, bool tab_stop);

  // Where client coordinates start inside the widget (a border may come first).
  virtual QPoint ClientOrigin() const;
  // The part of the client area that aligned children share, in client coordinates.
  virtual QRect AlignRect() const;
  // Lays the aligned children out again; the widget calls it when its size changes.
  void Realign();
  // Rebuilds the Qt focus chain of the whole window from the Tab orders.
  void UpdateTabChain();
  // The first control that Tab reaches in this window, or null.
  TWinControl* FirstTabStop();

 private:
  friend class TControl;
  void CollectTabStops(std::vector<TWinControl*>& out);
  // The widgets Tab goes through, in order: the windowed controls and what follows them.
  void CollectTabChain(std::vector<QWidget*>& out);

  std::vector<TControl*> controls_;
  std::vector<TWinControl*> tab_list_;
  bool tab_stop_;
  bool destroying_ = false;
};
