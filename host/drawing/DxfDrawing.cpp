/*
 * Provides a QPaintDevice that turns what a QPainter draws into a DXF drawing. DxfPaintEngine
 * keeps each stroke, dark fill and text as an Entity in device units of 0.01 mm. Each entity is
 * tagged with the layer last chosen through SetLayer, so a layer must be set before painting what
 * belongs on it. Bytes then writes the entities in AutoCAD 2000 format through dxflib and returns
 * the file's contents; it converts to millimetres, turns y upward and encodes text as code page
 * 932.
 */
#include "host/drawing/DxfDrawing.h"

#include <dxflib/dl_dxf.h>

#include <QFile>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QTextItem>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "host/files/UserFile.h"
#include "platform/rtl/TextCodec.h"

namespace {

// One device unit is a hundredth of a millimetre, so 100 units become 1 mm in the file; metric's
// 2540 dots per inch say the same.
constexpr double kMillimetresPerUnit = 0.01;
// A DXF text's height is that of its capitals, about seven tenths of the font's size.
constexpr double kCapitalShare = 0.7;

// Text as code page 932; what it cannot hold becomes "?".
std::string Cp932(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return *EncodeUtf8(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), TCharset::Cp932,
                     [](std::string_view) { return std::string("?"); });
}

// Cuts the segment a–b to the rectangle (Liang and Barsky); false when nothing is left.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& clip) {
  // t runs from 0 at a to 1 at b, and each p, q pair tests one edge: left, right, top, then
  // bottom. For a = (0, 0), b = (10, 0) and a clip from x 2 to 5 and y −1 to 1, the left edge
  // gives t0 = 0.2 and the right edge gives t1 = 0.5, so the segment becomes (2, 0)–(5, 0).
  double t0 = 0, t1 = 1;
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {a.x() - clip.left(), clip.right() - a.x(), a.y() - clip.top(), clip.bottom() - a.y()};
  for (int i = 0; i < 4; ++i) {
    // A segment parallel to an edge lies wholly outside when it starts beyond that edge; otherwise
    // that edge does not limit it.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  // a is overwritten first, so both ends are computed from a copy of the original start.
  const QPointF start = a;
  a = start + t0 * QPointF(dx, dy);
  b = start + t1 * QPointF(dx, dy);
  return true;
}

}  // namespace

// Keeps what the painter draws, in device units, until the drawing is written.
class DxfPaintEngine : public QPaintEngine {
 public:
  // Polyline and Fill use points as the outline; Text uses points[0] as its insertion point,
  // together with text and height.
  struct Entity {
    enum class Kind { Polyline, Fill, Text } kind = Kind::Polyline;
    int layer = 0;
    bool dashed = false;
    bool closed = false;
    QPolygonF points;  // device units
    QString text;
    double height = 0;  // a text's, device units
  };

  explicit DxfPaintEngine(const QString& textLayer) : QPaintEngine(QPaintEngine::AllFeatures) {
    // Layer 0 is always "0" and layer 1 is the text layer; every text entity goes on layer 1
    // whatever SetLayer chose.
    layers_ << QStringLiteral("0") << textLayer;
  }

  // begin and end do nothing, so entities from successive painters on the same drawing pile up.
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return QPaintEngine::User; }
  // Only the transform, pen and brush are tracked; clipping is asked of the painter each time it
  // is needed.
  void updateState(const QPaintEngineState& changed) override {
    const DirtyFlags dirty = changed.state();
    if (dirty & DirtyTransform) transform_ = changed.transform();
    if (dirty & DirtyPen) pen_ = changed.pen();
    if (dirty & DirtyBrush) brush_ = changed.brush();
  }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}

  void drawLines(const QLineF* lines, int count) override {
    for (int i = 0; i < count; ++i) Stroke(QPolygonF({lines[i].p1(), lines[i].p2()}), false);
  }
  void drawRects(const QRectF* rects, int count) override {
    for (int i = 0; i < count; ++i) Shape(QPolygonF(rects[i]), true);
  }
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    QPolygonF polygon;
    for (int i = 0; i < count; ++i) polygon << points[i];
    if (mode == PolylineMode) {
      Stroke(polygon, false);
    } else {
      Shape(polygon, true);
    }
  }
  void drawEllipse(const QRectF& rect) override {
    QPainterPath path;
    path.addEllipse(rect);
    drawPath(path);
  }
  // Curves, ellipses included, are flattened to polygons; a subpath counts as closed only when it
  // has more than two points and ends where it starts.
  void drawPath(const QPainterPath& path) override {
    for (const QPolygonF& polygon : path.toSubpathPolygons()) {
      const bool closed = polygon.size() > 2 && polygon.isClosed();
      Shape(polygon, closed);
    }
  }
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    const QPointF at = transform_.map(p);
    // Only the anchor point is tested against the clip, so a text that starts inside is kept whole
    // even if it runs past the edge.
    if (Clipped() && !Clip().contains(at)) return;
    const double size = item.font().pixelSize() > 0 ? item.font().pixelSize() : item.font().pointSizeF();
    // The square root of the determinant's size is the painter's linear scale. With a scale of 2
    // and a 10 pixel font, the height is 10 × 2 × 0.7 = 14 units, which is 0.14 mm in the file.
    const double scale = std::sqrt(std::abs(transform_.determinant()));
    Entity text;
    text.kind = Entity::Kind::Text;
    text.layer = 1;
    text.points << at;
    text.text = item.text();
    text.height = size * scale * kCapitalShare;
    entities_.push_back(text);
  }

  void SetLayer(const QString& name) {
    const qsizetype at = layers_.indexOf(name);
    // A known name reuses its index and a new one is appended. With the layers "0" and the text
    // layer, the first new name gets index 2.
    layer_ = at >= 0 ? static_cast<int>(at) : static_cast<int>(layers_.size());
    if (at < 0) layers_ << name;
  }
  const QStringList& Layers() const { return layers_; }
  const std::vector<Entity>& Entities() const { return entities_; }

 private:
  bool Clipped() const { return painter() != nullptr && painter()->hasClipping(); }
  // The clip is reduced to the bounding rectangle of the painter's clip region, mapped to device
  // units.
  QRectF Clip() const { return transform_.mapRect(painter()->clipBoundingRect()); }

  // A shape: filled when the brush is dark, outlined when there is a pen.
  void Shape(const QPolygonF& polygon, bool closed) {
    // A fill is kept only for a closed shape whose brush is visible and darker than mid lightness.
    // A fill that pokes out of the clip is dropped rather than cut.
    if (closed && brush_.style() != Qt::NoBrush && brush_.color().lightness() < 128 && brush_.color().alpha() > 0) {
      const QPolygonF mapped = transform_.map(polygon);
      if (!Clipped() || Clip().contains(mapped.boundingRect())) {
        Entity fill;
        fill.kind = Entity::Kind::Fill;
        fill.layer = layer_;
        fill.points = mapped;
        entities_.push_back(fill);
      }
    }
    Stroke(polygon, closed);
  }

  // The outline with the pen, cut at the clip.
  void Stroke(const QPolygonF& polygon, bool closed) {
    // Nothing is stroked without a pen, with fewer than two points, or with a nearly white pen of
    // lightness 250 or more.
    if (pen_.style() == Qt::NoPen || polygon.size() < 2 || pen_.color().lightness() >= 250) return;
    QPolygonF mapped = transform_.map(polygon);
    // The repeated last point is dropped because the closed flag already draws the closing edge.
    if (closed && mapped.isClosed()) mapped.removeLast();
    const bool dashed = pen_.style() != Qt::SolidLine;
    // A stroke wholly inside the clip stays one polyline. Otherwise each edge is cut on its own
    // and kept as a separate two-point line; for a closed shape this includes the closing edge.
    if (!Clipped() || Clip().contains(mapped.boundingRect())) {
      entities_.push_back({Entity::Kind::Polyline, layer_, dashed, closed, mapped, QString(), 0});
      return;
    }
    const QRectF clip = Clip();
    const qsizetype segments = closed ? mapped.size() : mapped.size() - 1;
    for (qsizetype i = 0; i < segments; ++i) {
      QPointF a = mapped[i], b = mapped[(i + 1) % mapped.size()];
      if (ClipSegment(a, b, clip)) entities_.push_back({Entity::Kind::Polyline, layer_, dashed, false, {a, b}, QString(), 0});
    }
  }

  QTransform transform_;
  QPen pen_;
  QBrush brush_;
  QStringList layers_;
  int layer_ = 0;
  std::vector<Entity> entities_;
};

DxfDrawing::DxfDrawing(int width, int height, const QString& textLayer)
    : width_(width), height_(height), engine_(std::make_unique<DxfPaintEngine>(textLayer)) {}

DxfDrawing::~DxfDrawing() = default;

void DxfDrawing::SetLayer(const QString& name) { engine_->SetLayer(name); }

QPaintEngine* DxfDrawing::paintEngine() const { return engine_.get(); }

int DxfDrawing::metric(PaintDeviceMetric metric) const {
  switch (metric) {
    case PdmWidth: return width_;
    case PdmHeight: return height_;
    case PdmWidthMM: return width_ / 100;
    case PdmHeightMM: return height_ / 100;
    case PdmNumColors: return 0x7FFFFFFF;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return 2540;  // a unit is 0.01 mm
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    default: return 0;
  }
}

QByteArray DxfDrawing::Bytes() const {
  // dxflib writes to a named file only: one in a folder of our own, read back.
  QTemporaryDir folder;
  if (!folder.isValid()) throw FileError("DXF を書くための一時フォルダを作れません");
  const QString path = folder.filePath(QStringLiteral("drawing.dxf"));
  const double height = height_;
  const auto x = [](double value) { return value * kMillimetresPerUnit; };
  // Device y grows downward and DXF y grows upward, so y is measured from the bottom edge: with a
  // height of 29700, device y 0 becomes 297 mm.
  const auto y = [height](double value) { return (height - value) * kMillimetresPerUnit; };
  {
    // The writer lives only in this block, so the file is closed before it is read back below;
    // QTemporaryDir removes the folder when Bytes returns.
    DL_Dxf dxf;
    std::unique_ptr<DL_WriterA> writer(dxf.out(QFile::encodeName(path).constData(), DL_Codes::AC1015));
    if (!writer) throw FileError("DXF を書けません (dxflib)");
    DL_WriterA& dw = *writer;
    dxf.writeHeader(dw);
    // The drawing declares code page 932, which matches the encoding Cp932 gives every layer name
    // and text.
    dw.dxfString(9, "$DWGCODEPAGE");
    dw.dxfString(3, "ANSI_932");
    dw.dxfString(9, "$INSUNITS");
    dw.dxfInt(70, 4);  // millimetres
    dw.sectionEnd();

    dw.sectionTables();
    dxf.writeVPort(dw);
    double dashes[] = {2.0, -1.0};
    // The count of four matches the linetypes written. DASHED repeats 2 mm drawn and 1 mm gap, 3
    // mm in all.
    dw.tableLinetypes(4);
    dxf.writeLinetype(dw, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("DASHED", "Dashed __ __ __", 0, 2, 3.0, dashes));
    dw.tableEnd();
    const QStringList& layers = engine_->Layers();
    dw.tableLayers(static_cast<int>(layers.size()));
    for (const QString& layer : layers) {
      // Every layer is black with a continuous line; each entity carries its own linetype.
      dxf.writeLayer(dw, DL_LayerData(Cp932(layer), 0),
                     DL_Attributes(std::string(), DL_Codes::black, 100, "CONTINUOUS", 1.0));
    }
    dw.tableEnd();
    dw.tableStyle(1);
    // A fixed height of 0 lets each text entity carry its own height.
    dxf.writeStyle(dw, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", "bigfont.shx"));
    dw.tableEnd();
    dxf.writeView(dw);
    dxf.writeUcs(dw);
    dw.tableAppid(1);
    dxf.writeAppid(dw, "ACAD");
    dw.tableEnd();
    dxf.writeDimStyle(dw, 1, 1, 1, 1, 1);
    dxf.writeBlockRecord(dw);
    dw.tableEnd();
    dw.sectionEnd();

    dw.sectionBlocks();
    for (const char* block : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
      dxf.writeBlock(dw, DL_BlockData(block, 0, 0.0, 0.0, 0.0));
      dxf.writeEndBlock(dw, block);
    }
    dw.sectionEnd();

    dw.sectionEntities();
    for (const DxfPaintEngine::Entity& entity : engine_->Entities()) {
      const std::string layer = Cp932(layers[entity.layer]);
      // Colour 256 and line weight -1 leave the colour and weight to the layer.
      const DL_Attributes attributes(layer, 256, -1, entity.dashed ? "DASHED" : "BYLAYER", 1.0);
      const QPolygonF& points = entity.points;
      switch (entity.kind) {
        case DxfPaintEngine::Entity::Kind::Polyline:
          // A two-point polyline, as clipping produces, is written as a LINE; longer ones become a
          // POLYLINE with the closed flag.
          if (points.size() == 2) {
            dxf.writeLine(dw, DL_LineData(x(points[0].x()), y(points[0].y()), 0, x(points[1].x()), y(points[1].y()), 0),
                          attributes);
            break;
          }
          dxf.writePolyline(dw, DL_PolylineData(static_cast<int>(points.size()), 0, 0, entity.closed ? 1 : 0), attributes);
          for (const QPointF& point : points) dxf.writeVertex(dw, DL_VertexData(x(point.x()), y(point.y()), 0, 0));
          dxf.writePolylineEnd(dw);
          break;
        case DxfPaintEngine::Entity::Kind::Fill: {
          // A solid hatch with one boundary loop of straight edges; the last edge wraps back to
          // the first point.
          const DL_HatchData hatch(1, true, 1.0, 0.0, "SOLID");
          dxf.writeHatch1(dw, hatch, attributes);
          dxf.writeHatchLoop1(dw, DL_HatchLoopData(static_cast<int>(points.size())));
          for (qsizetype i = 0; i < points.size(); ++i) {
            const QPointF& a = points[i];
            const QPointF& b = points[(i + 1) % points.size()];
            dxf.writeHatchEdge(dw, DL_HatchEdgeData(x(a.x()), y(a.y()), x(b.x()), y(b.y())));
          }
          dxf.writeHatchLoop2(dw, DL_HatchLoopData(static_cast<int>(points.size())));
          dxf.writeHatch2(dw, hatch, attributes);
          break;
        }
        case DxfPaintEngine::Entity::Kind::Text: {
          const double px = x(points[0].x()), py = y(points[0].y());
          // The insertion point is also given as the second alignment point, and the height is
          // converted from units to millimetres.
          dxf.writeText(dw, DL_TextData(px, py, 0, px, py, 0, entity.height * kMillimetresPerUnit, 1.0, 0, 0, 0,
                                        Cp932(entity.text), "Standard", 0.0),
                        attributes);
          break;
        }
      }
    }
    dw.sectionEnd();
    dxf.writeObjects(dw);
    dxf.writeObjectsEnd(dw);
    dw.dxfEOF();
    dw.close();
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw FileError("DXF を読み戻せません");
  return file.readAll();
}
