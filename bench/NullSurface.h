#pragma once

#include <benchmark/benchmark.h>

#include "lib/Lxdrawsurface.h"

// A surface that does nothing, out of line so that every call stays a real call; the
// barrier keeps the compiler from dropping line calls it could see are empty.
class NullSurface : public TLxDrawSurface {
 public:
  [[gnu::noinline]] void SetClipRect(int32_t, int32_t, int32_t, int32_t) override {}
  [[gnu::noinline]] void ResetClipRect() override {}
  [[gnu::noinline]] void MoveTo(int32_t, int32_t) override { benchmark::ClobberMemory(); }
  [[gnu::noinline]] void LineTo(int32_t, int32_t) override { benchmark::ClobberMemory(); }
  [[gnu::noinline]] void Rectangle(int32_t, int32_t, int32_t, int32_t) override {}
  [[gnu::noinline]] void TextOut(int32_t, int32_t, int32_t, const String&) override {}
  [[gnu::noinline]] void TextOutWidth(int32_t, int32_t, int32_t, int32_t, const String&) override {}
  [[gnu::noinline]] void SetFontSize(int32_t) override {}
  [[gnu::noinline]] void SetLineWeight(int32_t) override {}
  [[gnu::noinline]] void SetColor(int32_t) override {}
  [[gnu::noinline]] void SetDrawMode(int32_t) override {}
  [[gnu::noinline]] void FillRect(int32_t, int32_t, int32_t, int32_t, int32_t) override {}
};
