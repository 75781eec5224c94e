#pragma once

#include <QByteArray>
#include <QPaintDevice>
#include <QString>
#include <memory>

#include "host/drawing/Room.h"

class DxfPaintEngine;

// A paint device that keeps what a painter draws as a CAD drawing and writes it as DXF
// (AutoCAD 2000, through dxflib): lines and outlines as LINE and POLYLINE entities,
// dashed pens on the DASHED line type, filled dark shapes as SOLID hatches, texts as
// TEXT; white fills (the paper) are left out. Each entity lies on the layer in use when
// it was drawn (SetLayer), texts on the layer of texts. The device's unit is 0.01 mm;
// the drawing is in millimetres with y upwards. Texts and layer names are code page
// 932, as the file's $DWGCODEPAGE (ANSI_932) says. Clipping to rectangles is kept: a
// line is cut at the clip's edge, a text outside it left out.
class DxfDrawing : public QPaintDevice {
 public:
  // width × height device units; the drawing's origin is the device's bottom left corner.
  DxfDrawing(int width, int height, const QString& textLayer);
  ~DxfDrawing() override;
  DxfDrawing(const DxfDrawing&) = delete;
  DxfDrawing& operator=(const DxfDrawing&) = delete;

  // The layer of what is drawn next; a layer is made when first used.
  void SetLayer(const QString& name);

  // The DXF file's bytes. Raises FileError when dxflib cannot write.
  QByteArray Bytes() const;

  QPaintEngine* paintEngine() const override;

 protected:
  int metric(PaintDeviceMetric metric) const override;

 private:
  int width_, height_;
  std::unique_ptr<DxfPaintEngine> engine_;
};
