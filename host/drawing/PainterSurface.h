#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPointF>
#include <QVector>
#include <cstdint>
#include <optional>
#include <utility>

#include "host/drawing/Room.h"
#include "lib/Lxdrawsurface.h"

// The drawing surface on a Qt painter whose transform maps drawing units (0.01 mm)
// onto the device. Weight 0 is a hairline, each further step 0.18 mm; texts are
// 2.3 mm high unless SetFontSize says otherwise; a text given a width is drawn smaller
// (down to half) rather than cut when it does not fit.
//
// Consecutive LineTo calls are joined into polylines, drawn when anything else comes.
// Thinned, a run of points within one device pixel row keeps only its first, last,
// leftmost and rightmost point: a curve of more readings than pixel rows then looks the
// same within a pixel at a fraction of the cost. On pixels, a row of three points or
// more that reaches more than a pixel beyond the line from its first point to its last
// (a noisy curve) is filled as one band from its leftmost to its rightmost point, pen
// width included, reaching to the next point when that lies in the next row; stroking
// the same few lines costs Qt many times more. Any other row is that one line. The surface clips inside whatever clip the painter had when it was
// made; on Qt's SVG generator it marks its clips for ApplySvgClips.
class PainterSurface : public TLxDrawSurface {
 public:
  enum class Lines { EachSegment, Joined, Thinned };

  explicit PainterSurface(QPainter& painter, Lines lines = Lines::Thinned);
  ~PainterSurface() override;

  // Draws the pending polyline; the destructor does it too.
  void Flush();

  void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void ResetClipRect() override;
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void TextOut(int32_t x, int32_t y, int32_t align, const String& text) override;
  void TextOutWidth(int32_t x, int32_t y, int32_t width, int32_t align, const String& text) override;
  void SetFontSize(int32_t size) override;
  // The font texts are drawn in, size drawing units high; for measuring texts before
  // they are drawn.
  static constexpr int32_t kTextSize = 230;
  static QFont TextFont(int32_t size = kTextSize);
  void SetLineWeight(int32_t weight) override;
  void SetColor(int32_t colour) override;
  void SetDrawMode(int32_t mode) override;
  void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t colour) override;

  // A VCL colour value (0x00BBGGRR) as a Qt colour.
  static QColor ToQColor(int32_t colour);

 private:
  struct Point {
    int32_t x = 0, y = 0;
  };
  // The points of one device pixel row seen so far.
  struct Row {
    qint64 row = 0;
    int64_t top = 0, bottom = 0;  // the drawing ys known to fall in this row: top <= y < bottom
    int count = 0;                // 0: empty
    Point first, last, left, right;
    int leftAt = 0, rightAt = 0;  // their places in the run

    void Add(Point point) {
      if (point.x < left.x) {
        left = point;
        leftAt = count;
      } else if (point.x > right.x) {
        right = point;
        rightAt = count;
      }
      last = point;
      ++count;
    }
  };

  void ApplyPen();
  void DrawAligned(double x, double y, int32_t align, const QString& text);
  // The rare cases of MoveTo and LineTo, apart so that the common ones stay a few
  // instructions without saving registers (each runs once per reading).
  [[gnu::noinline]] void MoveElsewhere(int32_t x, int32_t y);
  [[gnu::noinline]] void LineOutOfRow(int32_t x, int32_t y);
  void StartRun();
  void AddPoint(Point point);
  void EndRow();
  void EndRowAsBand();
  void AppendToPolyline(Point point);
  void DrawPolyline();
  void AddBand(const Row& row);
  void DrawBands();
  qint64 RowOf(double y) const;
  std::pair<int64_t, int64_t> RowSpan(int32_t y, qint64 row) const;

  QPainter& painter_;
  Lines lines_;
  bool outerClip_ = false;  // the painter clipped before this surface was made
  bool clipSaved_ = false;  // a painter state saved by SetClipRect
  bool svg_ = false;        // Qt's SVG generator, which drops clips: they are marked (SvgClip.h)
  Point pen_;
  int32_t weight_ = 1;
  QColor colour_ = Qt::black;
  QFont font_;
  QVector<QPointF> polyline_;
  QVector<QPointF> segments_;  // the polyline as pairs of points
  Row row_;
  bool thin_ = false;     // the transform keeps rows horizontal
  bool filling_ = false;  // thinned rows of three points or more are filled as bands
  double rowScale_ = 1;   // device y per drawing unit
  double rowOffset_ = 0;
  double columnScale_ = 1;  // device x per drawing unit
  double columnOffset_ = 0;
  double halfPen_ = 0.5;  // on the device: half the pen's width, at least half a pixel
  // The last row ended as a band, kept until the next point tells whether the line
  // to it stays inside the band and the next row.
  std::optional<Row> endedBand_;
  QVector<QRect> bands_;  // device pixels
  qint64 bandRow_ = 0;  // the row of the last band
};
