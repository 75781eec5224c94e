/*
 * Converts colours and fonts to their Qt forms and registers fallback fonts. ColorToQColor treats
 * a TColor whose top byte is all set as a system colour whose low byte picks a palette role;
 * unlisted indices fall back to Window. Any other TColor holds red, green and blue bytes from low
 * to high. The TFont setters notify the owning control through OnChange, and ToQFont applies only
 * the fields that were set.
 */
#include "platform/vcl/Graphics.h"

#include <algorithm>

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPalette>
#include <QStringList>

#include "platform/vcl/Qtbridge.h"

QColor ColorToQColor(TColor color, const QPalette& palette) {
  const auto bits = static_cast<uint32_t>(color);
  if ((bits & 0xFF000000u) == 0xFF000000u) {
    switch (bits & 0xFFu) {
      case 5: return palette.color(QPalette::Base);
      case 8: return palette.color(QPalette::Text);
      case 13: return palette.color(QPalette::Highlight);
      case 14: return palette.color(QPalette::HighlightedText);
      case 15: return palette.color(QPalette::Button);
      case 16: return palette.color(QPalette::Dark);
      case 17: return palette.color(QPalette::Disabled, QPalette::Text);
      case 18: return palette.color(QPalette::ButtonText);
      case 20: return palette.color(QPalette::Light);
      default: return palette.color(QPalette::Window);
    }
  }
  // For example, 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
  return QColor(static_cast<int>(bits & 0xFFu), static_cast<int>((bits >> 8) & 0xFFu),
                static_cast<int>((bits >> 16) & 0xFFu));
}

TFont::TFont() = default;
TFont::~TFont() = default;

void TFont::SetName(const String& name) {
  name_ = name;
  Changed();
}

void TFont::SetHeight(int32_t height) {
  height_ = height;
  Changed();
}

void TFont::SetColor(TColor color) {
  color_ = color;
  Changed();
}

void TFont::SetCharset(uint8_t charset) {
  charset_ = charset;
  Changed();
}

void TFont::Changed() {
  if (OnChange) OnChange();
}

QFont TFont::ToQFont(const QFont& base) const {
  QFont font = base;
  if (!name_.empty()) font.setFamilies({ToQ(name_)});
  if (height_ < 0) {
    font.setPixelSize(-height_);
  } else if (height_ > 0) {
    // A cell height: scale the em size by the font's own ratio of em to line height.
    QFont probe = font;
    probe.setPixelSize(100);
    const int cell = QFontMetrics(probe).height();
    // For example, if a 100-pixel em measures 120 pixels of line height, a height of 12 gives
    // 12*100/120 = 10 pixels. Zero metrics fall back to height_ itself.
    font.setPixelSize(cell > 0 ? std::max(1, height_ * 100 / cell) : height_);
  }
  return font;
}

void InstallFontSubstitutions() {
  static bool done = false;
  // The function-local flag makes every later call return here, so the substitutions are inserted
  // once.
  if (done) return;
  done = true;
  // The forms name the Japanese Windows UI font; the proportional IPA Gothic is the
  // closest in width and metrics, the others are fallbacks when it is missing.
  const QStringList japanese = {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                                QStringLiteral("Noto Sans CJK JP")};
  QFont::insertSubstitutions(QStringLiteral("MS UI Gothic"), japanese);
}
