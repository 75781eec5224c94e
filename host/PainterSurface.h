#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPointF>

#include "hostapi/Lxdrawsurface.h"

// The drawing surface on a Qt painter whose transform maps drawing units (0.01 mm)
// onto the device. Weight 0 is a hairline, each further step 0.18 mm; texts are
// 2.3 mm high unless SetFontSize says otherwise; a text given a width is drawn smaller
// (down to half) rather than cut when it does not fit.
class PainterSurface : public TLxDrawSurface {
 public:
  explicit PainterSurface(QPainter& painter);

  void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void ResetClipRect() override;
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void TextOut(int32_t x, int32_t y, int32_t align, const String& text) override;
  void TextOutWidth(int32_t x, int32_t y, int32_t width, int32_t align, const String& text) override;
  void SetFontSize(int32_t size) override;
  void SetLineWeight(int32_t weight) override;
  void SetColor(int32_t colour) override;
  void SetDrawMode(int32_t mode) override;
  void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t colour) override;

  // A VCL colour value (0x00BBGGRR) as a Qt colour.
  static QColor ToQColor(int32_t colour);

 private:
  void ApplyPen();
  void DrawAligned(double x, double y, int32_t align, const QString& text);

  QPainter& painter_;
  QPointF pen_;
  int32_t weight_ = 1;
  QColor colour_ = Qt::black;
  QFont font_;
};
