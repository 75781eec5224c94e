#pragma once

#include <cstdint>

#include <gtest/gtest.h>

#include "platform/rtl/String.h"
#include "platform/vcl/Forms.h"

// Checks the designed properties every viewer dialog has: its name, caption and client
// size, and the shared look (centred on the owner, button face, "MS UI Gothic" -13 in
// Shift-JIS).
inline void ExpectDialogDesign(TForm& form, const String& name, const String& caption, int32_t width,
                               int32_t height) {
  EXPECT_EQ(form.GetName(), name);
  EXPECT_EQ(form.GetCaption(), caption);
  EXPECT_EQ(form.GetClientWidth(), width);
  EXPECT_EQ(form.GetClientHeight(), height);
  EXPECT_EQ(form.GetPosition(), poOwnerFormCenter);
  EXPECT_EQ(form.GetColor(), clBtnFace);
  EXPECT_EQ(form.GetFont()->GetName(), u"MS UI Gothic");
  EXPECT_EQ(form.GetFont()->GetHeight(), -13);
  EXPECT_EQ(form.GetFont()->GetCharset(), SHIFTJIS_CHARSET);
}
