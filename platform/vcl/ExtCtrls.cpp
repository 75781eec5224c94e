/*
 * Draws and lays out a panel on a container widget whose resize and paint callbacks call back into
 * TPanel. Each bevel setter stores its value and calls Changed, which re-places children, realigns
 * them and repaints. BorderMargins gives the outer border's width per edge, and BevelSize gives
 * the inset of the two inner bevels. ClientOrigin uses only the border, while AlignRect uses both.
 * Paint draws the border first, then the outer and inner bevels working inward, then the caption
 * centred in what is left.
 */
#include "platform/vcl/ExtCtrls.h"

#include <QGuiApplication>
#include <QMargins>
#include <QPainter>
#include <QPalette>

#include "platform/vcl/Qtbridge.h"
#include "platform/vcl/Widgets.h"

namespace {

// A rectangle's edge: light above and left, dark below and right when raised.
void DrawBevel(QPainter& painter, QRect rect, bool raised, int width, const QPalette& palette) {
  const QColor light = ColorToQColor(clBtnHighlight, palette);
  const QColor dark = ColorToQColor(clBtnShadow, palette);
  const QColor& top_left = raised ? light : dark;
  const QColor& bottom_right = raised ? dark : light;
  // Each pass draws one ring and shrinks the rectangle by a pixel on every side, so a width of 2
  // gives two nested rings. It stops early once the rectangle is one pixel wide or high.
  for (int i = 0; i < width && rect.width() > 1 && rect.height() > 1; ++i) {
    painter.setPen(top_left);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(bottom_right);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
    rect.adjust(1, 1, -1, -1);
  }
}

}  // namespace

TPanel::TPanel(TComponent* owner) : TWinControl(owner, new ContainerWidget, false) {
  auto* widget = static_cast<ContainerWidget*>(GetWidget());
  widget->setFocusPolicy(Qt::NoFocus);
  // Both lambdas capture this, which is why the destructor clears them.
  widget->on_resize = [this] { Realign(); };
  widget->on_paint = [this](QPainter& painter) { Paint(painter); };
  SetBounds(0, 0, 185, 41);
  // Pushes the default colour into the widget's palette, which the member initialiser alone does
  // not do.
  SetColor(color_);
}

TPanel::~TPanel() {
  auto* widget = static_cast<ContainerWidget*>(GetWidget());
  // Clearing the callbacks keeps a later resize or paint of the widget from reaching a destroyed
  // panel.
  widget->on_resize = nullptr;
  widget->on_paint = nullptr;
}

void TPanel::SetCaption(const String& caption) {
  caption_ = caption;
  GetWidget()->update();
}

void TPanel::SetColor(TColor color) {
  color_ = color;
  QPalette palette = GetWidget()->palette();
  // A system colour is resolved against the application palette. autoFill makes Qt fill the Window
  // role behind the children.
  palette.setColor(QPalette::Window, ColorToQColor(color, QGuiApplication::palette()));
  GetWidget()->setPalette(palette);
  GetWidget()->setAutoFillBackground(true);
}

void TPanel::SetBevelOuter(TBevelCut cut) {
  bevel_outer_ = cut;
  Changed();
}

void TPanel::SetBevelInner(TBevelCut cut) {
  bevel_inner_ = cut;
  Changed();
}

void TPanel::SetBevelWidth(int32_t width) {
  // Widths below 1 become 1, so 0 or -3 both give 1.
  bevel_width_ = std::max(1, width);
  Changed();
}

void TPanel::SetBevelKind(TBevelKind kind) {
  bevel_kind_ = kind;
  Changed();
}

void TPanel::SetBevelEdges(TBevelEdges edges) {
  bevel_edges_ = edges;
  Changed();
}

void TPanel::Changed() {
  // The border moves the client origin: children take their places again.
  for (int32_t i = 0; i < GetControlCount(); ++i) {
    TControl* child = GetControl(i);
    child->SetBounds(child->GetLeft(), child->GetTop(), child->GetWidth(), child->GetHeight());
  }
  Realign();
  GetWidget()->update();
}

QMargins TPanel::BorderMargins() const {
  if (bevel_kind_ == bkNone) return QMargins();
  // bkFlat is a single line and the grooves are two lines. For example, bkTile with beLeft | beTop
  // gives margins (2, 2, 0, 0).
  const int w = bevel_kind_ == bkFlat ? 1 : 2;
  return QMargins((bevel_edges_ & beLeft) != 0 ? w : 0, (bevel_edges_ & beTop) != 0 ? w : 0,
                  (bevel_edges_ & beRight) != 0 ? w : 0, (bevel_edges_ & beBottom) != 0 ? w : 0);
}

int32_t TPanel::BevelSize() const {
  // Every bevel that is not bvNone takes bevel_width_, bvSpace included. A raised outer bevel plus
  // a lowered inner one at width 2 gives 4.
  return (bevel_outer_ != bvNone ? bevel_width_ : 0) + (bevel_inner_ != bvNone ? bevel_width_ : 0);
}

QPoint TPanel::ClientOrigin() const {
  const QMargins m = BorderMargins();
  return QPoint(m.left(), m.top());
}

QRect TPanel::AlignRect() const {
  const QMargins m = BorderMargins();
  const int b = BevelSize();
  // The rectangle is in client coordinates: it starts at the bevel inset, excludes the border on
  // both sides, and excludes the bevels twice. For example, a 185x41 panel with bkTile on all
  // edges and a raised outer bevel of width 1 gives (1, 1, 179, 33).
  return QRect(b, b, GetWidth() - m.left() - m.right() - 2 * b, GetHeight() - m.top() - m.bottom() - 2 * b);
}

void TPanel::Paint(QPainter& painter) {
  const QPalette& palette = GetWidget()->palette();
  const QRect all = GetWidget()->rect();
  const QMargins m = BorderMargins();

  if (bevel_kind_ != bkNone) {
    // bkSoft draws its dark line in clSilver instead of the button shadow. The light line is drawn
    // only for the two groove kinds.
    const QColor dark = ColorToQColor(bevel_kind_ == bkSoft ? clSilver : clBtnShadow, palette);
    const QColor light = ColorToQColor(clBtnHighlight, palette);
    const bool groove = bevel_kind_ != bkFlat;
    // Each chosen edge: a dark line, and for a groove a light line inside it.
    auto edge = [&](bool on, QLine outer, QPoint inward) {
      if (!on) return;
      painter.setPen(dark);
      painter.drawLine(outer);
      if (groove) {
        painter.setPen(light);
        painter.drawLine(outer.translated(inward));
      }
    };
    edge(m.top() > 0, QLine(all.topLeft(), all.topRight()), QPoint(0, 1));
    edge(m.left() > 0, QLine(all.topLeft(), all.bottomLeft()), QPoint(1, 0));
    // For a groove, the bottom and right dark lines move one pixel in, and the outward offset puts
    // the light line on the outer edge. This keeps the same dark-then-light order as the top and
    // left edges.
    edge(m.bottom() > 0, QLine(all.bottomLeft() - QPoint(0, groove ? 1 : 0), all.bottomRight() - QPoint(0, groove ? 1 : 0)),
         QPoint(0, 1));
    edge(m.right() > 0, QLine(all.topRight() - QPoint(groove ? 1 : 0, 0), all.bottomRight() - QPoint(groove ? 1 : 0, 0)),
         QPoint(1, 0));
  }

  // Each bevel that is not bvNone shrinks the rectangle by bevel_width_ per side, bvSpace
  // included, which matches BevelSize.
  QRect client = all.marginsRemoved(m);
  if (bevel_outer_ != bvNone) {
    if (bevel_outer_ != bvSpace) DrawBevel(painter, client, bevel_outer_ == bvRaised, bevel_width_, palette);
    client.adjust(bevel_width_, bevel_width_, -bevel_width_, -bevel_width_);
  }
  if (bevel_inner_ != bvNone) {
    if (bevel_inner_ != bvSpace) DrawBevel(painter, client, bevel_inner_ == bvRaised, bevel_width_, palette);
    client.adjust(bevel_width_, bevel_width_, -bevel_width_, -bevel_width_);
  }
  if (!caption_.empty()) {
    painter.setPen(palette.color(QPalette::WindowText));
    painter.setFont(GetWidget()->font());
    // TextShowMnemonic turns an & prefix into an underlined letter instead of drawing the &
    // itself.
    painter.drawText(client, Qt::AlignCenter | Qt::TextShowMnemonic, ToQ(caption_));
  }
}
