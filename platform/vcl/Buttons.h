#pragma once

#include "platform/rtl/String.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Vclapi.h"

class QImage;
class QToolButton;

// A button that shows a small picture (its glyph). A click never takes the input focus;
// Tab reaches it after the windowed control given its parent before it.
class VCL_API TSpeedButton : public TControl {
 public:
  explicit TSpeedButton(TComponent* owner);
  ~TSpeedButton() override;

  // The picture, shown at its own size; its alpha channel gives the transparency.
  QImage GetGlyph() const;
  void SetGlyph(const QImage& glyph);
  // Text beside the glyph; usually empty.
  String GetCaption() const;
  void SetCaption(const String& caption);

  TNotifyEvent OnClick;
  // Clicks the real button, as the user would (nothing happens while it is disabled).
  void Click();

 private:
  QToolButton* Button() const;
};
