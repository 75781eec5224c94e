#pragma once

#include <cstdint>

#include "platform/rtl/String.h"
#include "platform/vcl/Forms.h"
#include "viewer/Layer.h"

// What the viewer's dialogs share of their design: a form of the button-face colour in
// "MS UI Gothic", centred on its owner, and controls that the form owns.

// Names the form and gives it its caption, client size and the shared look.
inline void DesignDialog(TForm& form, const String& name, const String& caption, int32_t width, int32_t height) {
  form.SetName(name);
  form.SetCaption(caption);
  form.SetClientWidth(width);
  form.SetClientHeight(height);
  form.SetPosition(poOwnerFormCenter);
  form.SetColor(clBtnFace);
  form.GetFont()->SetName(u"MS UI Gothic");
  form.GetFont()->SetHeight(-13);
  form.GetFont()->SetCharset(SHIFTJIS_CHARSET);
}

// A new control owned by form, named, on parent.
template <class T>
T* NewControl(TForm* form, TWinControl* parent, const String& name) {
  auto* control = new T(form);
  control->SetName(name);
  control->SetParent(parent);
  return control;
}
