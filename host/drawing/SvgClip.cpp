/*
 * Carries clip changes through Qt's SVG output as text marks and turns them into clip paths
 * afterwards. MarkSvgClip draws a text that starts with a per-process random prefix and holds
 * either a rectangle or "none". ApplySvgClips finds those texts after </defs>, removes them, and
 * gives each distinct rectangle one numbered clipPath in the defs. It then adds a clip-path
 * attribute to every drawing element until the next mark.
 */
#include "host/drawing/SvgClip.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace {

// What a mark starts with: random for the process, so that no text drawn on the log (a
// borehole's name, a legend) is ever taken for one.
const QString& Mark() {
  // The prefix is 16 zero-padded hex digits of a 64-bit random number, computed once so the marks
  // drawn and searched for match.
  static const QString mark = QStringLiteral("bh-clip-%1:").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
  return mark;
}

}  // namespace

void MarkSvgClip(QPainter& painter, const std::optional<QRectF>& rect) {
  const QString text = rect ? QStringLiteral("%1%2 %3 %4 %5")
                                  .arg(Mark())
                                  .arg(rect->x(), 0, 'g', 12)
                                  .arg(rect->y(), 0, 'g', 12)
                                  .arg(rect->width(), 0, 'g', 12)
                                  .arg(rect->height(), 0, 'g', 12)
                            : Mark() + QStringLiteral("none");
  // The text is found by its content alone, so drawing it at the origin is enough.
  painter.drawText(QPointF(0, 0), text);
}

QByteArray ApplySvgClips(const QByteArray& svg) {
  QString text = QString::fromUtf8(svg);
  const qsizetype defsEnd = text.indexOf(QStringLiteral("</defs>"));
  // Without a defs section there is nowhere to put clip paths, and the bytes are returned
  // unchanged.
  if (defsEnd < 0) return svg;
  static const QRegularExpression mark(QStringLiteral("<text\\b[^>]*>%1([^<]*)</text>\\n?").arg(Mark()));
  static const QRegularExpression element(QStringLiteral("<(path|polyline|polygon|line|rect|circle|ellipse|text|image)\\b"));
  QString body;
  QString defs;
  QStringList rects;  // one clip path each, numbered in order
  QString clip;       // the attribute for the elements of the piece at hand
  qsizetype at = defsEnd;
  // When a clip is active, the attribute goes right after each element's name. Example: <path d=…
  // becomes <path clip-path="url(#bh-clip0)" d=….
  const auto addPiece = [&](qsizetype from, qsizetype to) {
    const QString piece = text.mid(from, to - from);
    if (clip.isEmpty()) {
      body += piece;
      return;
    }
    qsizetype copied = 0;
    for (auto match = element.globalMatch(piece); match.hasNext();) {
      const auto found = match.next();
      body += piece.mid(copied, found.capturedEnd() - copied) + clip;
      copied = found.capturedEnd();
    }
    body += piece.mid(copied);
  };
  // The search starts at </defs>, and that tag begins body, so the new clipPaths appended to head
  // land inside the defs.
  for (auto match = mark.globalMatch(text, defsEnd); match.hasNext();) {
    const auto found = match.next();
    addPiece(at, found.capturedStart());
    at = found.capturedEnd();
    const QStringList numbers = found.captured(1).split(u' ', Qt::SkipEmptyParts);
    // A "none" mark splits into a single word, so it ends clipping; malformed marks do the same.
    if (numbers.size() != 4) {
      clip.clear();
      continue;
    }
    const QString rect = QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"/>")
                             .arg(numbers[0], numbers[1], numbers[2], numbers[3]);
    // A repeated rectangle reuses its earlier clipPath.
    qsizetype index = rects.indexOf(rect);
    if (index < 0) {
      index = rects.size();
      rects << rect;
      defs += QStringLiteral("<clipPath id=\"bh-clip%1\" clipPathUnits=\"userSpaceOnUse\">%2</clipPath>\n")
                  .arg(index)
                  .arg(rect);
    }
    clip = QStringLiteral(" clip-path=\"url(#bh-clip%1)\"").arg(index);
  }
  // With no marks at all the input is returned as is; marks of "none" alone still cause a rewrite
  // that removes them.
  if (rects.isEmpty() && at == defsEnd) return svg;
  addPiece(at, text.size());
  QString head = text.left(defsEnd);
  // Clip paths are SVG 1.1; Tiny 1.2, which the generator declares, has none.
  head.replace(QStringLiteral("version=\"1.2\" baseProfile=\"tiny\""), QStringLiteral("version=\"1.1\""));
  return (head + defs + body).toUtf8();
}
