#pragma once

#include <cstdint>
#include <functional>

#include "platform/rtl/String.h"
#include "platform/vcl/UITypes.h"
#include "platform/vcl/Vclapi.h"

class QColor;
class QFont;
class QPalette;

// Character sets a font may name; kept for the record, Qt picks glyphs by itself.
inline constexpr uint8_t DEFAULT_CHARSET = 1;
inline constexpr uint8_t SHIFTJIS_CHARSET = 128;

// The colour a TColor stands for; system colours come from palette.
VCL_API QColor ColorToQColor(TColor color, const QPalette& palette);

// Font of a control. A field left at its initial value (empty name, height 0,
// clDefault colour) is taken from the parent control, as with a parent font.
class VCL_API TFont {
 public:
  TFont();
  ~TFont();
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;

  const String& GetName() const { return name_; }
  void SetName(const String& name);
  // Negative: the character height in pixels (the em size); positive: the cell height,
  // internal leading included.
  int32_t GetHeight() const { return height_; }
  void SetHeight(int32_t height);
  TColor GetColor() const { return color_; }
  void SetColor(TColor color);
  uint8_t GetCharset() const { return charset_; }
  void SetCharset(uint8_t charset);

  // base with the fields set here applied.
  QFont ToQFont(const QFont& base) const;

  // Called after every change; the owning control applies the font to its widget.
  std::function<void()> OnChange;

 private:
  void Changed();

  String name_;
  int32_t height_ = 0;
  TColor color_ = clDefault;
  uint8_t charset_ = DEFAULT_CHARSET;
};

// Maps the font names the forms use to fonts that exist here. Idempotent; the
// controls call it, and a host may call it earlier.
VCL_API void InstallFontSubstitutions();
