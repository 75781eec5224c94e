// The viewer's two log columns drawn onto a recording surface, for a borehole whose
// data store the test fills.
#include "viewer/Logcolumns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "boundary/Addonexports.h"
#include "host/addons/AddonLibrary.h"
#include "host/drawing/RecordingSurface.h"
#include "hostapi/Additionaldatastore.h"
#include "hostapi/Drawlogcommon.h"
#include "logdata/Datakinds.h"
#include "tests/TestStore.h"
#include "viewer/Potentialcolumn.h"
#include "viewer/Resistivitycolumn.h"
#include "viewer/Resistrasettingdata.h"
#include "viewer/Viewercodes.h"
#include "viewer/Viewerdata.h"

namespace {

using Lines = std::vector<std::string>;

// The int32 extremes, used to push the potential range, its centre sum and curve points past what
// int32 can hold.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// The viewer's two column codes, one apart; the first draws the potential caption and the second
// the resistivity caption.
constexpr uint32_t kPotential = kViewerVersionCode + 0;
constexpr uint32_t kResistivity = kViewerVersionCode + 1;

// The context reports these, so a body line runs from y 2000 to 12000 and a header tick from 2000
// up to 1900. Verticals tells the two apart by these ends.
constexpr int32_t kH = 2000;      // HeaderHeight
constexpr int32_t kBody = 10000;  // BodyLength
// Colours as RecordingSurface writes them after SetColor, compared as text by Verticals.
const std::string kBlackColour = "0x000000";
const std::string kGreyColour = "0x808080";

// Host drawing context with a fixed header height and body length; DepthToY and ChooseLength are
// its only overrides.
class TestContext : public TColumnDrawContext {
 public:
  TestContext() {
    HeaderHeight = kH;
    BodyLength = kBody;
  }
  // One drawing unit per centimetre, from the header's bottom edge.
  int32_t DepthToY(const TDepth& depth, int32_t flag) override {
    // Every depth conversion the columns make is expected to pass flag 1; any other flag fails the
    // running test.
    EXPECT_EQ(flag, 1);
    // Metres(i) holds i * 100000, so a metre is 100 units and metre 3 lands at 2000 + 300 = 2300.
    return HeaderHeight + depth.Value / 1000;
  }
  // Large picks the host's larger length, which moves the legend and unit in the large-lengths
  // test.
  int32_t ChooseLength(int32_t normal, int32_t large) override { return Large ? large : normal; }

  // Off by default, so each test gets the normal lengths unless it sets this.
  bool Large = false;
};

// Whole metres, from 0 down.
TDepth Metres(size_t i) { return TDepth(static_cast<int32_t>(i) * 100000); }

// A log with a reading per metre; resistivities in tenths of Ω-m.
TResistraData Log(const String& name, const std::vector<int32_t>& tenths) {
  // Reading i sits at metre i, so the curve's points step 100 units down from y 2000; a value of
  // 100 is 10 Ω-m.
  TResistraData log;
  log.Name = name;
  for (size_t i = 0; i < tenths.size(); ++i) {
    TResistraLog reading;
    reading.Depth = Metres(i);
    reading.Resistivity.Value = tenths[i];
    log.Datas.push_back(reading);
  }
  return log;
}

// The lines that begin with prefix.
Lines Matching(const Lines& lines, const std::string& prefix) {
  Lines found;
  for (const std::string& line : lines) {
    // rfind from position 0 only matches at the start, so the prefix "TextOut " with its space
    // leaves out TextOutWidth lines.
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  }
  return found;
}

// The x of every vertical line drawn from y0 to y1 (a MoveTo followed by a LineTo with
// the same x), in colour or, without one, in any colour.
std::vector<int32_t> Verticals(const Lines& lines, int32_t y0, int32_t y1, const std::string& colour = "") {
  std::vector<int32_t> xs;
  // The colour of the last SetColor seen. It stays empty until one appears, so lines drawn before
  // any SetColor match only when no colour is asked for.
  std::string current;
  for (size_t i = 0; i < lines.size(); ++i) {
    char set[16];
    // %15s keeps the token within set's 16 bytes, terminator included.
    if (std::sscanf(lines[i].c_str(), "SetColor %15s", set) == 1) current = set;
    int x0, a, x1, b;
    // The pair must be adjacent and run from y0 to y1 in that order, so a tick from 2000 up to
    // 1900 never matches a body line from 2000 down to 12000. The size check comes first, so
    // lines[i + 1] is read only when it exists.
    if (i + 1 < lines.size() && std::sscanf(lines[i].c_str(), "MoveTo %d %d", &x0, &a) == 2 &&
        std::sscanf(lines[i + 1].c_str(), "LineTo %d %d", &x1, &b) == 2 && x0 == x1 && a == y0 &&
        b == y1 && (colour.empty() || current == colour)) {
      xs.push_back(x0);
    }
  }
  return xs;
}

// Fixture wiring a borehole whose data store holds the fixture's own potential and resistivity
// objects, made current for the drawing functions. The scale globals are shared state: header
// draws write them and body draws read them. SetUp therefore resets them, and each test sets up
// whatever its body draws need.
class ColumnsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store holds pointers to the fixture members, so later edits to potentials and
    // resistivities reach the drawing code without registering them again.
    borehole.AdditionalDataStore = &store;
    store.Objects[u"NATURAL_EV_DATA"] = &potentials;
    store.Objects[u"RS_LOGGING_DATA"] = &resistivities;
    SetCurrentData(&borehole);
    // Default resistivity scale: logarithmic up to 100 Ω-m.
    GetSettingData()->ShowLog = true;
    GetSettingData()->MaxResistivity = 100;
    // As at load.
    PotentialScale = 0;
    PotentialCentre = 0;
    ResistivityScale = 0;
    // Tests that need more calls than a RecordingSurface holds comfortably point this at a
    // TailSurface instead.
    context.DrawIf.Surface = &surface;
  }
  // Clears the current data so no later test sees a borehole whose store points into a destroyed
  // fixture.
  void TearDown() override { SetCurrentData(nullptr); }

  // Replaces every entry: value i sits at metre i, and NO_VALUE entries stay in the list for the
  // curve to skip.
  void SetPotentials(const std::vector<int32_t>& values) {
    potentials.Datas.clear();
    for (size_t i = 0; i < values.size(); ++i) {
      TDepthIntObject entry;
      entry.Depth = Metres(i);
      entry.Value = values[i];
      potentials.Datas.push_back(entry);
    }
  }
  void SetScale(bool logarithmic, int32_t max) {
    // SetScale leaves ResistivityScale alone; a resistivity header with a positive maximum
    // recomputes it.
    GetSettingData()->ShowLog = logarithmic;
    GetSettingData()->MaxResistivity = max;
  }
  // The lines recorded since the last call.
  Lines Drawn() {
    // Clearing after the copy makes each call return just the calls since the previous one. Tests
    // also call it only to discard a header's output.
    Lines lines = surface.Lines();
    surface.Clear();
    return lines;
  }

  // surface is declared before context, whose DrawIf.Surface points at it, so the surface outlives
  // the context.
  RecordingSurface surface;
  TestContext context;
  TestStore store;
  TBoringLogData borehole;
  // Built with the same names SetUp registers them under in the store, plus their data kind codes.
  TNaturalEvLogData potentials{u"NATURAL_EV_DATA", kNaturalEvCode};
  TResistraDatas resistivities{u"RS_LOGGING_DATA", kResistraCode};
};

// asFilled stands for what the host put in before the call. Only the viewer's two codes overwrite
// it; every other code in the table leaves all four fields untouched.
TEST_F(ColumnsTest, ColumnDescriptionsAreFilledOnlyForTheViewersTwoColumns) {
  const TColumnInfo asFilled{.Flags = 7, .Caption = u"host", .Width1 = 1, .Width2 = 2};
  const TColumnInfo potential{.Flags = 0x20, .Caption = u"自然電位", .Width1 = 2000, .Width2 = 3000};
  const TColumnInfo resistivity{.Flags = 0x20, .Caption = u"見かけ比抵抗", .Width1 = 4000, .Width2 = 6000};
  // expected refers to one of the three descriptions above, which outlive the loop.
  const struct {
    uint32_t code;
    const TColumnInfo& expected;
  } cases[] = {
      {0x2000200, potential},  {0x2000201, resistivity}, {0x2000202, asFilled},
      {0x20002FF, asFilled},   {0x2000301, asFilled},    {0x1000101, asFilled},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code);
    // Each case starts from the host's values, so an untouched description shows as asFilled.
    TColumnInfo info = asFilled;
    GetColumn(c.code, &info);
    EXPECT_EQ(info.Flags, c.expected.Flags);
    EXPECT_EQ(info.Caption, c.expected.Caption);
    EXPECT_EQ(info.Width1, c.expected.Width1);
    EXPECT_EQ(info.Width2, c.expected.Width2);
  }
}

// Data is present, so drawing nothing cannot come from emptiness. 0x2000202 and 0x20002FF still
// get SetDrawMode 1 from the header, while the other three codes get nothing at all. Every code
// returns 0 from both calls.
TEST_F(ColumnsTest, CodesThatAreNotTheViewersColumnsDrawNothingButTheDrawingMode) {
  SetPotentials({10, 20});
  resistivities.Logs.push_back(Log(u"A", {10, 20}));
  const struct {
    uint32_t code;
    Lines header;
  } cases[] = {
      {0x2000202, {"SetDrawMode 1"}},
      {0x20002FF, {"SetDrawMode 1"}},
      {0x2000300, {}},
      {0x1000100, {}},
      {0x3000201, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code);
    EXPECT_EQ(DrawColumnHeader(c.code, &context, 3000), 0);
    EXPECT_EQ(Drawn(), c.header);
    EXPECT_EQ(DrawColumn(c.code, &context, 3000), 0);
    EXPECT_EQ(Drawn(), Lines{});
  }
}

// Two ways of having no data: no current borehole, or a current one whose store holds nothing.
// Either way the header returns 1 after the caption, centred at 1500, and the rule at y 800. The
// body returns 0 and draws nothing, and neither scale is set.
TEST_F(ColumnsTest, WithoutDataTheHeaderDrawsCaptionAndRuleAndTheBodyNothing) {
  const struct {
    const char* what;
    TBoringLogData* current;
  } boreholes[] = {{"no current data", nullptr}, {"an empty data store", &borehole}};
  const struct {
    uint32_t code;
    Lines header;
  } columns[] = {
      {kPotential,
       {"SetDrawMode 1", "TextOutWidth 1500 400 3000 0x12 \"自然電位\"", "MoveTo 0 800", "LineTo 3000 800"}},
      {kResistivity,
       {"SetDrawMode 1", "TextOutWidth 1500 400 3000 0x12 \"見かけ比抵抗\"", "MoveTo 0 800", "LineTo 3000 800"}},
  };
  // Emptying the store makes the second borehole case dataless; it stays empty for the whole loop.
  store.Objects.clear();
  for (const auto& b : boreholes) {
    SCOPED_TRACE(b.what);
    SetCurrentData(b.current);
    for (const auto& c : columns) {
      EXPECT_EQ(DrawColumnHeader(c.code, &context, 3000), 1);
      EXPECT_EQ(Drawn(), c.header);
      EXPECT_EQ(DrawColumn(c.code, &context, 3000), 0);
      EXPECT_EQ(Drawn(), Lines{});
    }
  }
  EXPECT_EQ(PotentialScale, 0);
  EXPECT_EQ(ResistivityScale, 0);
}

// From -30, 20 and 0 the range is 50 and the centre is (-30 + 20) / 2 = -5. The bar ends sit at
// 1500 ∓ 25 * 24, that is 900 and 2100, with arrow strokes 100 units inward and a line between
// them at y 1800. A grey centre line runs the whole body length at x 1500.
TEST_F(ColumnsTest, PotentialHeaderDrawsTheScaleBarOfTheRangeAndTheCentreLine) {
  SetPotentials({-30, 20, 0});
  EXPECT_EQ(DrawColumnHeader(kPotential, &context, 3000), 1);
  // Range 50, so a 50 mV bar at 0.4 * 3000 / 50 = 24 units per mV around the middle.
  EXPECT_EQ(Drawn(), (Lines{
                         "SetDrawMode 1",
                         "TextOutWidth 1500 400 3000 0x12 \"自然電位\"",
                         "MoveTo 0 800",
                         "LineTo 3000 800",
                         "TextOut 1500 1600 0x12 \"50mV\"",
                         "SetLineWeight 1",
                         "TextOut 900 1690 0x24 \"-\"",
                         "TextOut 2100 1690 0x21 \"+\"",
                         "MoveTo 900 1700",
                         "LineTo 900 1900",
                         "MoveTo 2100 1700",
                         "LineTo 2100 1900",
                         "MoveTo 1000 1700",
                         "LineTo 900 1800",
                         "LineTo 1000 1900",
                         "MoveTo 2000 1700",
                         "LineTo 2100 1800",
                         "LineTo 2000 1900",
                         "MoveTo 900 1800",
                         "LineTo 2100 1800",
                         "SetColor 0x808080",
                         "MoveTo 1500 2000",
                         "LineTo 1500 12000",
                         "SetColor 0x000000",
                     }));
  // The header stores the scale and centre for the body draw that follows.
  EXPECT_EQ(PotentialScale, 24);
  EXPECT_EQ(PotentialCentre, -5);  // -10 / 2
}

TEST_F(ColumnsTest, PotentialScaleFollowsTheRangeOfTheValuesUpToTheInt32Limits) {
  // In these cases the labelled value is four fifths of the range, truncated, then cut to its
  // leading digit: 188 gives 150, shown as 100. Below 50 the label is 50 mV at 24 units per mV;
  // from 50 on, the scale is 0.38 of the width over the range, 1140 / 63 = 18.095. The bar ends
  // are width / 2 ∓ label * scale / 2, truncated: 100 * 6.0638 / 2 = 303.2 gives 1196 and 1803.
  const struct {
    const char* what;
    std::vector<int32_t> values;
    int32_t width;
    const char* label;
    double scale;
    int32_t centre;
    int32_t left, right;  // ends of the scale bar
  } cases[] = {
      {"t 40 is below 50", {-30, 20}, 3000, "50mV", 24, -5, 900, 2100},
      {"the centre truncates towards zero", {-31, 20}, 3000, "50mV", 24, -5, 900, 2100},
      // The scale held as a double is a hair below 2.28, so the right end truncates to
      // 1955 and the left one to 1044.
      {"t 400", {0, 500, 250}, 3000, "400mV", 2.28, 250, 1044, 1955},
      {"t 49", {0, 62}, 3000, "50mV", 24, 31, 900, 2100},
      {"t 50 scales by the range", {0, 63}, 3000, "50mV", 18.095238095238095, 31, 1047, 1952},
      {"80 stays 80", {0, 100}, 3000, "80mV", 11.4, 50, 1043, 1956},
      {"150 becomes 100", {0, 188}, 3000, "100mV", 6.0638297872340425, 94, 1196, 1803},
      {"999 becomes 900", {0, 1249}, 3000, "900mV", 0.9127301841473179, 624, 1089, 1910},
      {"1100 becomes 1000", {0, 1375}, 3000, "1000mV", 0.8290909090909091, 687, 1085, 1914},
      {"only missing values", {NO_VALUE, NO_VALUE}, 3000, "50mV", 24, 0, 900, 2100},
      {"missing values take no part", {NO_VALUE, -30, NO_VALUE, 20}, 3000, "50mV", 24, -5, 900, 2100},
      {"width 0", {0, 500}, 0, "400mV", 0, 250, 0, 0},
      {"negative width", {-30, 20}, -3000, "50mV", -24, -5, -900, -2100},

      // The range, and the sum for the centre, exceed int32. The search starts from
      // 100000000 and -100000000, so values beyond those on one side only are measured
      // from them.
      {"from -2147483647 to 2147483647", {kMin + 1, kMax}, 3000, "3000000000mV", 2.654269338890104e-07, 0,
       1101, 1898},
      {"from the int32 minimum to its maximum", {kMin, kMax}, 3000, "3000000000mV", 2.654269338272109e-07,
       0, 1101, 1898},
      {"two values at the top", {kMax - 1, kMax}, 3000, "1000000000mV", 5.567810036824191e-07, 1123741823,
       1221, 1778},
      {"two values at the bottom", {kMin, kMin + 1}, 3000, "1000000000mV", 5.567810034104849e-07,
       -1123741824, 1221, 1778},
      {"around the missing value", {NO_VALUE - 1, NO_VALUE, NO_VALUE + 1}, 3000, "1000000000mV",
       5.567810053140249e-07, -1123741820, 1221, 1778},
  };
  // For two values at the top, the search bounds leave 100000000 as the low end, so the range is
  // 2047483647 and the centre (100000000 + 2147483647) / 2 = 1123741823. A width of 0 gives scale
  // 0 with both ends at 0, and a negative width mirrors the bar.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetPotentials(c.values);
    EXPECT_EQ(DrawColumnHeader(kPotential, &context, c.width), 1);
    const std::string y = " 1690 ";
    // Only the three TextOut lines are checked; the prefix leaves out the caption's TextOutWidth.
    EXPECT_EQ(Matching(Drawn(), "TextOut "),
              (Lines{"TextOut " + std::to_string(c.width / 2) + " 1600 0x12 \"" + c.label + "\"",
                     "TextOut " + std::to_string(c.left) + y + "0x24 \"-\"",
                     "TextOut " + std::to_string(c.right) + y + "0x21 \"+\""}));
    // Compared within a few ulps, since the scale is a quotient of doubles.
    EXPECT_DOUBLE_EQ(PotentialScale, c.scale);
    EXPECT_EQ(PotentialCentre, c.centre);
  }
}

// A body point's x is 1500 + (value - centre) * scale, from the last header's scale and centre;
// -30 gives 1500 - 25 * 24 = 900. Row i sits at y 2000 + 100 * i. A NO_VALUE ends the line and the
// next reading starts again with MoveTo, so after row 2's gap -5 begins a new line at 1500.
TEST_F(ColumnsTest, PotentialCurveIsBrokenByMissingValues) {
  const struct {
    const char* what;
    std::vector<int32_t> header;  // the values the scale comes from
    std::vector<int32_t> body;
    Lines drawn;
  } cases[] = {
      // 24 units per mV around -5 mV; a metre is 100 units.
      {"a missing value in the middle",
       {-30, 20},
       {-30, 20, NO_VALUE, -5, 0},
       {"MoveTo 900 2000", "LineTo 2100 2100", "MoveTo 1500 2300", "LineTo 1620 2400"}},
      {"only missing values", {-30, 20}, {NO_VALUE, NO_VALUE}, {}},
      {"no entries", {-30, 20}, {}, {}},
      // 38 % of the width, 1140 units, around the middle; the double scale, a hair below
      // 2.28, leaves the right end at 2069.
      {"0 to 500 mV", {0, 500}, {0, 250, 500}, {"MoveTo 930 2000", "LineTo 1500 2100", "LineTo 2069 2200"}},
      {"before any header every point is in the middle",
       {},
       {-30, 20, 7},
       {"MoveTo 1500 2000", "LineTo 1500 2100", "LineTo 1500 2200"}},
      // The last header saw another borehole. Its centre 1123741823 lies more than
      // 2^31 above the first point.
      {"the centre of another borehole",
       {kMax - 1, kMax},
       {kMin + 1, kMax, 0},
       {"MoveTo -321 2000", "LineTo 2070 2100", "LineTo 874 2200"}},
      // 24 units per mV from a header without values: points at the int32 limits lie
      // far beyond it and are held there.
      {"points at the int32 limits",
       {NO_VALUE},
       {kMin, kMax, NO_VALUE, 1, kMin + 1},
       {"MoveTo -2147483648 2000", "LineTo 2147483647 2100", "MoveTo 1524 2300", "LineTo -2147483648 2400"}},
  };
  // Other borehole, worked: kMin + 1 - 1123741823 = -3271225470, beyond int32; times 5.5678e-7
  // that is -1821.4, so x is -321.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Resetting per case lets the header-less case see a zero scale, which puts every point at
    // 1500.
    PotentialScale = 0;
    PotentialCentre = 0;
    if (!c.header.empty()) {
      SetPotentials(c.header);
      // Its return value is not checked, and Drawn() below throws its output away.
      DrawColumnHeader(kPotential, &context, 3000);
    }
    SetPotentials(c.body);
    Drawn();
    EXPECT_EQ(DrawColumn(kPotential, &context, 3000), 1);
    EXPECT_EQ(Drawn(), c.drawn);
  }
}

TEST_F(ColumnsTest, LogarithmicScaleLabelsTheDecadesUpToTheMaximum) {
  SetScale(true, 100);
  // Tenths 10, 100 and 1000 are 1, 10 and 100 Ω-m at metres 0 to 2.
  resistivities.Logs.push_back(Log(u"A", {10, 100, 1000}));
  EXPECT_EQ(DrawColumnHeader(kResistivity, &context, 4000), 1);
  const Lines lines = Drawn();

  // 0.9 Ω-m at the left edge, 100 at the right one; the scale held as a double puts
  // 100 at 3999.99..., so its line truncates to 3999.
  EXPECT_DOUBLE_EQ(ResistivityScale, 1955.265967963647);
  EXPECT_EQ(Matching(lines, "TextOut "),
            (Lines{"TextOut 2000 1500 0x12 \"Ω-m\"", "TextOut 89 1880 0x22 \"1\"",
                   "TextOut 2044 1880 0x22 \"10\"", "TextOut 3999 1880 0x22 \"100\""}));
  const std::vector<int32_t> decades{89, 2044, 3999};
  // Each decade gets a black tick above the body and a black line down its whole length.
  EXPECT_EQ(Verticals(lines, kH, kH - 100, kBlackColour), decades);
  EXPECT_EQ(Verticals(lines, kH, kH + kBody, kBlackColour), decades);
  // 2 to 10 times 1 and 10; 200 lies beyond the edge.
  EXPECT_EQ(Verticals(lines, kH, kH + kBody, kGreyColour),
            (std::vector<int32_t>{678, 1022, 1266, 1456, 1610, 1741, 1855, 1955, 2044, 2633, 2977, 3221, 3411,
                                  3566, 3697, 3810, 3910, 3999}));
  // The header ends by restoring weight 1 and black after the grey lines.
  EXPECT_EQ(Lines(lines.end() - 2, lines.end()), (Lines{"SetLineWeight 1", "SetColor 0x000000"}));

  // The curve meets the decade lines.
  EXPECT_EQ(DrawColumn(kResistivity, &context, 0), 1);
  EXPECT_EQ(Drawn(), (Lines{"SetColor 0x000000", "MoveTo 89 2000", "LineTo 2044 2100", "LineTo 3999 2200",
                            "SetColor 0x000000"}));
}

// Linear: 4000 / 100 = 40 units per Ω-m, so 20 Ω-m is at 800. Labels are 250 wide at y 1880; the
// one at the maximum uses 0x24 where the others use 0x22.
TEST_F(ColumnsTest, LinearScaleTicksAndLabelsFollowTheMaximum) {
  SetScale(false, 100);
  EXPECT_EQ(DrawColumnHeader(kResistivity, &context, 4000), 1);
  const Lines lines = Drawn();
  EXPECT_EQ(ResistivityScale, 40);
  // Labels every 20, the last one ending at the right edge.
  EXPECT_EQ(Matching(lines, "TextOutWidth "),
            (Lines{"TextOutWidth 2000 400 4000 0x12 \"見かけ比抵抗\"", "TextOutWidth 800 1880 250 0x22 \"20\"",
                   "TextOutWidth 1600 1880 250 0x22 \"40\"", "TextOutWidth 2400 1880 250 0x22 \"60\"",
                   "TextOutWidth 3200 1880 250 0x22 \"80\"", "TextOutWidth 4000 1880 250 0x24 \"100\""}));
  // Ticks every 10; the plain ones after the first label are grey.
  EXPECT_EQ(Verticals(lines, kH, kH - 100),
            (std::vector<int32_t>{400, 800, 1200, 1600, 2000, 2400, 2800, 3200, 3600, 4000}));
  // The tick at 400 comes before the first label, so it keeps the colour left behind and is absent
  // from this list.
  EXPECT_EQ(Verticals(lines, kH, kH - 100, kGreyColour), (std::vector<int32_t>{1200, 2000, 2800, 3600}));
  // Only labelled values get a full body line, in black; this linear scale draws no grey body
  // lines.
  EXPECT_EQ(Verticals(lines, kH, kH + kBody, kBlackColour),
            (std::vector<int32_t>{800, 1600, 2400, 3200, 4000}));
  EXPECT_EQ(Verticals(lines, kH, kH + kBody, kGreyColour), std::vector<int32_t>{});
}

// Width 700 over a maximum of 7 gives 100 units per Ω-m. A maximum of 7 falls in the 6 to 10 row
// of the step table: ticks every 1, labels every 2.
TEST_F(ColumnsTest, LinearScaleUpToSevenLabelsTheEvenValuesAndTicksTheOthers) {
  SetScale(false, 7);
  EXPECT_EQ(DrawColumnHeader(kResistivity, &context, 700), 1);
  EXPECT_EQ(ResistivityScale, 100);
  EXPECT_EQ(Drawn(), (Lines{
                         "SetDrawMode 1",
                         "TextOutWidth 350 400 700 0x12 \"見かけ比抵抗\"",
                         "MoveTo 0 800",
                         "LineTo 700 800",
                         "SetColor 0x000000",  // after the legend, which has no rows
                         "TextOut 350 1500 0x12 \"Ω-m\"",
                         "MoveTo 100 2000", "LineTo 100 1900",  // 1: in the colour left behind
                         "TextOutWidth 200 1880 250 0x22 \"2\"", "SetLineWeight 1", "SetColor 0x000000",
                         "MoveTo 200 2000", "LineTo 200 1900", "MoveTo 200 2000", "LineTo 200 12000",
                         "SetColor 0x808080", "SetLineWeight 0",
                         "MoveTo 300 2000", "LineTo 300 1900",
                         "TextOutWidth 400 1880 250 0x22 \"4\"", "SetLineWeight 1", "SetColor 0x000000",
                         "MoveTo 400 2000", "LineTo 400 1900", "MoveTo 400 2000", "LineTo 400 12000",
                         "SetColor 0x808080", "SetLineWeight 0",
                         "MoveTo 500 2000", "LineTo 500 1900",
                         "TextOutWidth 600 1880 250 0x22 \"6\"", "SetLineWeight 1", "SetColor 0x000000",
                         "MoveTo 600 2000", "LineTo 600 1900", "MoveTo 600 2000", "LineTo 600 12000",
                         "SetColor 0x808080", "SetLineWeight 0",
                         "MoveTo 700 2000", "LineTo 700 1900",  // 7: a tick only
                         "SetLineWeight 1", "SetColor 0x000000",
                     }));
}

// Each row pairs a maximum with the tick and label steps the header must use. The width equals the
// maximum, so there is one unit per Ω-m and each x is its value. A maximum of 21 gives ticks at 5,
// 10, 15 and 20 and labels at 10 and 20.
TEST_F(ColumnsTest, LinearTickAndLabelStepsChangeAtTheBoundsOfTheTable) {
  const struct {
    int32_t max, tick, label;
  } cases[] = {
      {1, 1, 1},        {5, 1, 1},        {6, 1, 2},        {10, 1, 2},         {11, 5, 5},
      {20, 5, 5},       {21, 5, 10},      {50, 5, 10},      {51, 10, 20},       {100, 10, 20},
      {101, 50, 50},    {200, 50, 50},    {201, 50, 100},   {500, 50, 100},     {501, 100, 200},
      {1000, 100, 200}, {1001, 500, 500}, {2000, 500, 500}, {2001, 1000, 1000}, {5500, 1000, 1000},
      // Beyond 10,000 the table's 1-2-5 pattern goes on, a decade at a time.
      {10000, 1000, 1000}, {10001, 5000, 5000}, {20000, 5000, 5000}, {20001, 5000, 10000},
      {50000, 5000, 10000}, {50001, 10000, 20000}, {100000, 10000, 20000}, {100001, 50000, 50000},
      {1000001, 500000, 500000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.max);
    SetScale(false, c.max);
    DrawColumnHeader(kResistivity, &context, c.max);  // one unit per Ω-m: x is the value
    const Lines lines = Drawn();
    std::vector<int32_t> ticks;
    // The caption comes first, centred at half the width; for a maximum of 1 that is x 0.
    Lines labels{"TextOutWidth " + std::to_string(c.max / 2) + " 400 " + std::to_string(c.max) +
                 " 0x12 \"見かけ比抵抗\""};
    // Ticks start at one step and stop at the last within the maximum, so 5500 ends at 5000. A
    // label goes on each tick divisible by the label step, with 0x24 only when it sits exactly at
    // the maximum.
    for (int32_t v = c.tick; v <= c.max; v += c.tick) {
      ticks.push_back(v);
      if (v % c.label == 0) {
        labels.push_back("TextOutWidth " + std::to_string(v) + " 1880 250 " + (v == c.max ? "0x24" : "0x22") +
                         " \"" + std::to_string(v) + "\"");
      }
    }
    EXPECT_EQ(Verticals(lines, kH, kH - 100), ticks);
    EXPECT_EQ(Matching(lines, "TextOutWidth "), labels);
  }
}

// The legend gives each log a 400-unit line from x 1000 and its name from x 1500, rows 300 units
// apart from y 1300. The colours run through four values, and the fifth log takes the first again.
// With a maximum of 0, the header draws no scale lines and leaves ResistivityScale at 10.
TEST_F(ColumnsTest, FiveLogsCycleThroughTheFourColoursInLegendAndCurves) {
  resistivities.Logs = {Log(u"ショート", {100, 200}), Log(u"ロング", {110, 210}), Log(u"C", {120, 220}),
                        Log(u"D", {130, 230}), Log(u"E", {140, 240})};
  SetScale(false, 0);
  ResistivityScale = 10;  // from an earlier header: 10 units per Ω-m
  EXPECT_EQ(DrawColumnHeader(kResistivity, &context, 4000), 1);
  // Without a maximum the header ends with the unit and keeps the scale.
  const Lines header{
      "SetDrawMode 1",
      "TextOutWidth 2000 400 4000 0x12 \"見かけ比抵抗\"",
      "MoveTo 0 800", "LineTo 4000 800",
      "SetColor 0x000000", "MoveTo 1000 1300", "LineTo 1400 1300", "TextOutWidth 1500 1300 2400 0x11 \"ショート\"",
      "SetColor 0xFF0000", "MoveTo 1000 1600", "LineTo 1400 1600", "TextOutWidth 1500 1600 2400 0x11 \"ロング\"",
      "SetColor 0x0000FF", "MoveTo 1000 1900", "LineTo 1400 1900", "TextOutWidth 1500 1900 2400 0x11 \"C\"",
      "SetColor 0x008000", "MoveTo 1000 2200", "LineTo 1400 2200", "TextOutWidth 1500 2200 2400 0x11 \"D\"",
      "SetColor 0x000000", "MoveTo 1000 2500", "LineTo 1400 2500", "TextOutWidth 1500 2500 2400 0x11 \"E\"",
      "SetColor 0x000000",
      "TextOut 2000 1500 0x12 \"Ω-m\"",
  };
  EXPECT_EQ(Drawn(), header);
  EXPECT_EQ(ResistivityScale, 10);
  // -1 and the int32 minimum behave as 0 does: the same lines and an untouched scale.
  for (int32_t max : {-1, kMin}) {
    SCOPED_TRACE(max);
    SetScale(false, max);
    DrawColumnHeader(kResistivity, &context, 4000);
    EXPECT_EQ(Drawn(), header);
    EXPECT_EQ(ResistivityScale, 10);
  }

  // Each log is its own curve in its legend colour: 100 tenths is 10 Ω-m, at 10 * 10 = x 100. The
  // final black restores the default.
  EXPECT_EQ(DrawColumn(kResistivity, &context, 0), 1);
  EXPECT_EQ(Drawn(), (Lines{
                         "SetColor 0x000000", "MoveTo 100 2000", "LineTo 200 2100",
                         "SetColor 0xFF0000", "MoveTo 110 2000", "LineTo 210 2100",
                         "SetColor 0x0000FF", "MoveTo 120 2000", "LineTo 220 2100",
                         "SetColor 0x008000", "MoveTo 130 2000", "LineTo 230 2100",
                         "SetColor 0x000000", "MoveTo 140 2000", "LineTo 240 2100",
                         "SetColor 0x000000",
                     }));
}

TEST_F(ColumnsTest, LegendAndUnitTakeTheLargeLengthsWhenTheHostChoosesThem) {
  // Logs without readings still get legend rows.
  resistivities.Logs = {Log(u"ショート", {}), Log(u"ロング", {})};
  context.Large = true;
  SetScale(true, 0);
  DrawColumnHeader(kResistivity, &context, 4000);
  // Skips the four lines of mode, caption and rule. With Large set, rows start at y 1800 with
  // lines from 1500 to 1900 and names 1900 wide from 2000, and the unit rises from y 1500 to 1200.
  EXPECT_EQ(Lines(surface.Lines().begin() + 4, surface.Lines().end()),
            (Lines{"SetColor 0x000000", "MoveTo 1500 1800", "LineTo 1900 1800",
                   "TextOutWidth 2000 1800 1900 0x11 \"ショート\"", "SetColor 0xFF0000", "MoveTo 1500 2100",
                   "LineTo 1900 2100", "TextOutWidth 2000 2100 1900 0x11 \"ロング\"", "SetColor 0x000000",
                   "TextOut 2000 1200 0x12 \"Ω-m\""}));
}

// Readings of zero or below and NO_VALUE end the current line, and the next good reading starts
// with MoveTo. A reading between two gaps therefore leaves a lone MoveTo. On the logarithmic scale
// at 1000 units per decade, 0.1 Ω-m sits at 1000 * log10(0.1 / 0.9) = -954.2, drawn at -954.
TEST_F(ColumnsTest, ResistivityCurveIsBrokenByReadingsOfZeroOrBelow) {
  const struct {
    const char* what;
    bool logarithmic;
    double scale;
    std::vector<int32_t> tenths;
    Lines drawn;
  } cases[] = {
      {"linear, 10 units per Ω-m",
       false,
       10,
       {100, 0, 200, 300, -5, 400, NO_VALUE, 500, 600},
       {"SetColor 0x000000", "MoveTo 100 2000", "MoveTo 200 2200", "LineTo 300 2300", "MoveTo 400 2500",
        "MoveTo 500 2700", "LineTo 600 2800", "SetColor 0x000000"}},
      // 0.9 Ω-m is the left edge; 0.1 Ω-m lies left of it.
      {"logarithmic, 1000 units per decade",
       true,
       1000,
       {9, NO_VALUE, 1, 9},
       {"SetColor 0x000000", "MoveTo 0 2000", "MoveTo -954 2200", "LineTo 0 2300", "SetColor 0x000000"}},
      {"before any header every point is at the left edge",
       true,
       0,
       {10, 5000, -1, 20},
       {"SetColor 0x000000", "MoveTo 0 2000", "LineTo 0 2100", "MoveTo 0 2300", "SetColor 0x000000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    resistivities.Logs = {Log(u"A", c.tenths)};
    SetScale(c.logarithmic, 100);
    // The scale is set directly with no header drawn; SetScale above only picks the linear or
    // logarithmic mapping and the maximum.
    ResistivityScale = c.scale;
    EXPECT_EQ(DrawColumn(kResistivity, &context, 4000), 1);
    EXPECT_EQ(Drawn(), c.drawn);
  }
}

// Remembers only the last calls of a drawing too long to record, and counts the
// labels. Tail replays the last calls onto a RecordingSurface for their text.
class TailSurface : public TLxDrawSurface {
 public:
  // Operations the columns are not expected to use fail the test instead of being recorded.
  void SetClipRect(int32_t, int32_t, int32_t, int32_t) override { ADD_FAILURE() << "SetClipRect"; }
  void ResetClipRect() override { ADD_FAILURE() << "ResetClipRect"; }
  void MoveTo(int32_t x, int32_t y) override { Put(kMoveTo, {x, y}); }
  void LineTo(int32_t x, int32_t y) override {
    Put(kLineTo, {x, y});
    if (y == kH - 100) ++TickCount;  // up from the header's bottom edge
  }
  void Rectangle(int32_t, int32_t, int32_t, int32_t) override { ADD_FAILURE() << "Rectangle"; }
  void TextOut(int32_t x, int32_t y, int32_t align, const String& text) override {
    Put(kTextOut, {x, y, align}, &text);
  }
  void TextOutWidth(int32_t x, int32_t y, int32_t width, int32_t align, const String& text) override {
    Put(kTextOutWidth, {x, y, width, align}, &text);
    ++TextOutWidthCount;
  }
  void SetFontSize(int32_t) override { ADD_FAILURE() << "SetFontSize"; }
  void SetLineWeight(int32_t weight) override { Put(kSetLineWeight, {weight}); }
  void SetColor(int32_t colour) override { Put(kSetColor, {colour}); }
  void SetDrawMode(int32_t mode) override { Put(kSetDrawMode, {mode}); }
  void FillRect(int32_t, int32_t, int32_t, int32_t, int32_t) override { ADD_FAILURE() << "FillRect"; }

  // The last n lines, n up to 64.
  Lines Tail(size_t n) const {
    RecordingSurface out;
    // Starts at the oldest of the last n calls, capped at the number made and the 64 kept, so
    // asking for more than was recorded returns them all.
    for (size_t i = count - std::min({n, count, kKept}); i < count; ++i) {
      // Call i lives in slot i % 64 while it is among the last 64.
      const Call& c = calls[i % kKept];
      // Only as many Args entries as the operation takes are read; the rest may hold values from
      // an earlier call in the slot.
      const int32_t* v = c.Args.data();
      switch (c.Kind) {
        case kMoveTo: out.MoveTo(v[0], v[1]); break;
        case kLineTo: out.LineTo(v[0], v[1]); break;
        case kTextOut: out.TextOut(v[0], v[1], v[2], c.Text); break;
        case kTextOutWidth: out.TextOutWidth(v[0], v[1], v[2], v[3], c.Text); break;
        case kSetLineWeight: out.SetLineWeight(v[0]); break;
        case kSetColor: out.SetColor(v[0]); break;
        case kSetDrawMode: out.SetDrawMode(v[0]); break;
      }
    }
    return out.Lines();
  }

  // Counts every TextOutWidth from the start, caption included, even those pushed out of the ring.
  size_t TextOutWidthCount = 0;
  size_t TickCount = 0;

 private:
  enum Operation { kMoveTo, kLineTo, kTextOut, kTextOutWidth, kSetLineWeight, kSetColor, kSetDrawMode };
  struct Call {
    Operation Kind;
    std::array<int32_t, 4> Args;
    String Text;
  };
  // The ring size, and so the longest tail Tail can return.
  static constexpr size_t kKept = 64;

  // Writes call number count into slot count % 64 and counts on, so only the latest 64 calls
  // remain. The given arguments go to the front of Args, and Text is set only for text calls. A
  // slot reused for a non-text call keeps its old Text, which Tail never reads for such calls.
  void Put(Operation operation, std::initializer_list<int32_t> args, const String* text = nullptr) {
    Call& call = calls[count++ % kKept];
    call.Kind = operation;
    std::copy(args.begin(), args.end(), call.Args.begin());
    if (text != nullptr) call.Text = *text;
  }

  std::array<Call, kKept> calls;
  size_t count = 0;
};

// Only the tail is checked because a drawing up to the int32 maximum is long. Log labels here are
// TextOut, so the count holds just the caption. On the log scale to the maximum, 4000 /
// log10(2147483647 / 0.9) = 426.5 units per decade puts 10^9 at 3858. Linear to the maximum puts 2
// x 10^9 at 4000 * 2000000000 / 2147483647 = 3725.3.
TEST_F(ColumnsTest, ScalesUpToTheInt32MaximumEndAtTheLastDecadeOrTickWithinIt) {
  const struct {
    const char* what;
    bool logarithmic;
    int32_t max;
    size_t labels;  // TextOutWidth calls, the caption's included
    Lines tail;
  } cases[] = {
      // The decade after 10^9 does not fit in int32; 2 x 10^9 lies beyond the edge.
      {"logarithmic to 10^9", true, 1000000000, 1,
       {"TextOut 4000 1880 0x22 \"1000000000\"", "SetLineWeight 1", "SetColor 0x000000", "MoveTo 4000 2000",
        "LineTo 4000 1900", "MoveTo 4000 2000", "LineTo 4000 12000", "SetLineWeight 0", "SetColor 0x808080",
        "SetLineWeight 1", "SetColor 0x000000"}},
      // 2 x 10^9 is within the maximum and gets a grey line; 3 x 10^9 is beyond the edge.
      {"logarithmic to the int32 maximum", true, kMax, 1,
       {"TextOut 3858 1880 0x22 \"1000000000\"", "SetLineWeight 1", "SetColor 0x000000", "MoveTo 3858 2000",
        "LineTo 3858 1900", "MoveTo 3858 2000", "LineTo 3858 12000", "SetLineWeight 0", "SetColor 0x808080",
        "MoveTo 3986 2000", "LineTo 3986 12000", "SetLineWeight 1", "SetColor 0x000000"}},
      // 4000 / 10^9 held as a double is a hair below 4 x 10^-6: the last tick truncates to 3999.
      // Ticks every 10^8, labels every 2 x 10^8.
      {"linear to 10^9", false, 1000000000, 1 + 5,
       {"TextOutWidth 3999 1880 250 0x24 \"1000000000\"", "SetLineWeight 1", "SetColor 0x000000",
        "MoveTo 3999 2000", "LineTo 3999 1900", "MoveTo 3999 2000", "LineTo 3999 12000", "SetColor 0x808080",
        "SetLineWeight 0", "SetLineWeight 1", "SetColor 0x000000"}},
      // Labels at 10^9 and 2 x 10^9; the tick after that would overflow int32.
      {"linear to the int32 maximum", false, kMax, 1 + 2,
       {"TextOutWidth 3725 1880 250 0x22 \"2000000000\"", "SetLineWeight 1", "SetColor 0x000000",
        "MoveTo 3725 2000", "LineTo 3725 1900", "MoveTo 3725 2000", "LineTo 3725 12000", "SetColor 0x808080",
        "SetLineWeight 0", "SetLineWeight 1", "SetColor 0x000000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TailSurface tail;
    // This case's calls go to its own TailSurface instead of the fixture's surface.
    context.DrawIf.Surface = &tail;
    SetScale(c.logarithmic, c.max);
    EXPECT_EQ(DrawColumnHeader(kResistivity, &context, 4000), 1);
    EXPECT_EQ(tail.Tail(c.tail.size()), c.tail);
    EXPECT_EQ(tail.TextOutWidthCount, c.labels);
  }
}

TEST_F(ColumnsTest, NoLinearMaximumDrawsMoreThanTwentyTicks) {
  // Around every bound of the 1-2-5 steps up to the int32 maximum.
  std::vector<int64_t> maxima = {2147483647};
  // int64 keeps 5 x 10^9 and the values around it from overflowing before the range check drops
  // them. For a bound of 1, bound / 2 is 0, so 1 appears twice.
  for (int64_t decade = 1; decade <= 1000000000; decade *= 10)
    for (const int64_t bound : {decade, 2 * decade, 5 * decade})
      for (const int64_t max : {bound - 1, bound, bound + 1, bound + bound / 2})
        if (max >= 1 && max <= 2147483647) maxima.push_back(max);
  // Each maximum is drawn at width 4000 on a fresh TailSurface, of which only the counts are used.
  for (const int64_t max : maxima) {
    SCOPED_TRACE(max);
    TailSurface tail;
    context.DrawIf.Surface = &tail;
    SetScale(false, static_cast<int32_t>(max));
    DrawColumnHeader(kResistivity, &context, 4000);
    EXPECT_GE(tail.TextOutWidthCount, 2u);  // the caption and at least one label
    EXPECT_LE(tail.TextOutWidthCount, 1u + 10u);
    // TickCount holds only header ticks, whose LineTo ends at 1900.
    EXPECT_LE(tail.TickCount, 20u);
    EXPECT_GE(tail.TickCount, 1u);
  }
}

// A width of 0 gives a zero scale whatever was stored, so every line lands at x 0. On the log
// scale, decades 1, 10 and 100 each get a tick. The grey lines are 2 to 10 times 1 and 10, plus
// 200, which at width 0 sits on the edge rather than beyond it.
TEST_F(ColumnsTest, ZeroWidthPutsTheWholeResistivityScaleOnTheLeftEdge) {
  ResistivityScale = 40;
  SetScale(true, 100);
  DrawColumnHeader(kResistivity, &context, 0);
  Lines lines = Drawn();
  EXPECT_EQ(ResistivityScale, 0);
  EXPECT_EQ(Verticals(lines, kH, kH - 100), std::vector<int32_t>(3, 0));
  // Every multiple up to the first beyond 100 is at 0, none beyond the edge.
  EXPECT_EQ(Verticals(lines, kH, kH + kBody, kGreyColour), std::vector<int32_t>(9 + 9 + 1, 0));

  ResistivityScale = 40;
  SetScale(false, 100);
  DrawColumnHeader(kResistivity, &context, 0);
  lines = Drawn();
  EXPECT_EQ(ResistivityScale, 0);
  // Linear to 100 with a tick step of 10 gives ten ticks, all at 0.
  EXPECT_EQ(Verticals(lines, kH, kH - 100), std::vector<int32_t>(10, 0));
}

// The exports as the host binds them from Resistra.so, which keeps its own module
// state: no current data there.
TEST(ColumnExports, ResistraExportsTheColumnFunctions) {
  // Binds the five exports by name from the shared library, each pointer typed from the boundary
  // declaration.
  AddonLibrary library(std::string(ADDON_DIR) + "/Resistra.so");
  decltype(&::get_column_count) getColumnCount = nullptr;
  decltype(&::get_column) getColumn = nullptr;
  decltype(&::draw_column_header) drawColumnHeader = nullptr;
  decltype(&::draw_column) drawColumn = nullptr;
  decltype(&::legend) legend = nullptr;
  library.Bind("get_column_count", getColumnCount);
  library.Bind("get_column", getColumn);
  library.Bind("draw_column_header", drawColumnHeader);
  library.Bind("draw_column", drawColumn);
  library.Bind("legend", legend);

  // The library reports two columns and describes the resistivity column with the same caption and
  // second width as GetColumn.
  EXPECT_EQ(getColumnCount(), 2);
  TColumnInfo info;
  getColumn(kResistivity, &info);
  EXPECT_EQ(info.Caption, u"見かけ比抵抗");
  EXPECT_EQ(info.Width2, 6000);
  // legend is called with two null arguments and expected to return 1.
  EXPECT_EQ(legend(nullptr, nullptr), 1);

  RecordingSurface surface;
  TestContext context;
  context.DrawIf.Surface = &surface;
  // With no current data in the library, the header draws only the caption and rule, at half of
  // width 2000, and returns 1; the body returns 0.
  EXPECT_EQ(drawColumnHeader(kPotential, &context, 2000), 1);
  EXPECT_EQ(surface.Lines(), (Lines{"SetDrawMode 1", "TextOutWidth 1000 400 2000 0x12 \"自然電位\"",
                                    "MoveTo 0 800", "LineTo 2000 800"}));
  EXPECT_EQ(drawColumn(kPotential, &context, 2000), 0);
}

}  // namespace
