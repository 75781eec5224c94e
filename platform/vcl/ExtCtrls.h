#pragma once

#include <cstdint>

#include "platform/rtl/String.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/UITypes.h"
#include "platform/vcl/Vclapi.h"

class QMargins;
class QPainter;

// Edge of a panel's bevel: none, sunken, raised, or blank space of the same width.
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
// Kind of the border drawn outside the client area on the chosen edges: none, an
// etched groove (tile), a softer groove, or a flat line.
enum TBevelKind { bkNone, bkTile, bkSoft, bkFlat };
enum TBevelEdge : uint32_t { beLeft = 1u << 0, beTop = 1u << 1, beRight = 1u << 2, beBottom = 1u << 3 };
using TBevelEdges = uint32_t;

// A plain area that holds other controls, with bevels and a centred caption.
// The border of BevelKind lies outside the client area (children are placed inside
// it); the outer and inner bevels lie inside and narrow only what aligned children share.
class VCL_API TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* owner);
  ~TPanel() override;

  const String& GetCaption() const { return caption_; }
  void SetCaption(const String& caption);
  TColor GetColor() const { return color_; }
  void SetColor(TColor color);
  TBevelCut GetBevelOuter() const { return bevel_outer_; }
  void SetBevelOuter(TBevelCut cut);
  TBevelCut GetBevelInner() const { return bevel_inner_; }
  void SetBevelInner(TBevelCut cut);
  int32_t GetBevelWidth() const { return bevel_width_; }
  void SetBevelWidth(int32_t width);
  TBevelKind GetBevelKind() const { return bevel_kind_; }
  void SetBevelKind(TBevelKind kind);
  TBevelEdges GetBevelEdges() const { return bevel_edges_; }
  void SetBevelEdges(TBevelEdges edges);

 protected:
  QPoint ClientOrigin() const override;
  QRect AlignRect() const override;

 private:
  // Widths of the border of BevelKind on the left, top, right and bottom.
  QMargins BorderMargins() const;
  int32_t BevelSize() const;
  void Paint(QPainter& painter);
  void Changed();

  String caption_;
  TColor color_ = clBtnFace;
  TBevelCut bevel_outer_ = bvRaised;
  TBevelCut bevel_inner_ = bvNone;
  int32_t bevel_width_ = 1;
  TBevelKind bevel_kind_ = bkNone;
  TBevelEdges bevel_edges_ = beLeft | beTop | beRight | beBottom;
};
