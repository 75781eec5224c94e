// A borehole's geology beside its log: which symbol a layer gets, where the geology
// stands in the layout, and the patterns as drawn.
#include "host/drawing/GeologyColumn.h"
#include "host/drawing/LogReadout.h"
#include "host/geology/NValueText.h"
#include "host/geology/SoilClass.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <array>
#include <memory>

namespace {

const QString kPictures = QStringLiteral(PICTURE_DIR);

TEST(GeologyColumnTest, ThePatternFollowsTheMainWordOfTheName) {
  const struct {
    const char* name;
    SoilPattern pattern;
  } cases[] = {
      {"砂礫", SoilPattern::Gravel},            // sandy gravel: the gravel comes last
      {"玉石混じり砂礫", SoilPattern::Gravel},
      {"礫混じり砂", SoilPattern::Sand},        // a sand with some gravel
      {"細砂", SoilPattern::Sand},
      {"砂質シルト", SoilPattern::Silt},
      {"シルト質粘土", SoilPattern::Clay},
      {"火山灰質粘土", SoilPattern::Clay},      // the clay is the soil, the ash its kind
      {"粘性土", SoilPattern::Clay},
      {"腐植土", SoilPattern::Organic},
      {"有機質土", SoilPattern::Organic},
      {"泥炭", SoilPattern::Organic},
      {"関東ローム", SoilPattern::VolcanicAsh},
      {"火山灰", SoilPattern::VolcanicAsh},
      {"軽石混じり砂", SoilPattern::Sand},
      {"砂岩", SoilPattern::Sandstone},          // the rock, not its sand
      {"シルト岩", SoilPattern::Mudstone},
      {"砂質泥岩", SoilPattern::Mudstone},
      {"礫岩", SoilPattern::Conglomerate},
      {"風化花崗岩", SoilPattern::Granite},
      {"花崗閃緑岩", SoilPattern::Granite},
      {"凝灰岩", SoilPattern::Tuff},
      {"火山礫凝灰岩", SoilPattern::Tuff},
      {"凝灰角礫岩", SoilPattern::Tuff},         // not the breccia's 礫岩
      {"チャート", SoilPattern::Chert},
      {"頁岩", SoilPattern::Shale},
      {"石灰岩", SoilPattern::Limestone},
      {"安山岩", SoilPattern::Andesite},
      {"玄武岩", SoilPattern::Basalt},
      {"泥質片岩", SoilPattern::Schist},
      {"粘板岩", SoilPattern::Schist},
      {"蛇紋岩", SoilPattern::Serpentinite},
      {"輝緑岩", SoilPattern::Rock},             // a rock the table does not name
      {"崖錐堆積物", SoilPattern::Talus},
      {"段丘堆積物", SoilPattern::Terrace},
      {"段丘礫", SoilPattern::Gravel},           // the terrace's gravel
      {"盛土", SoilPattern::Fill},
      {"表土", SoilPattern::Organic},
      {"コンクリート", SoilPattern::None},       // nothing known: blank, with its name
      {"", SoilPattern::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PatternOfSoil(QString::fromUtf8(c.name)), c.pattern);
  }
}

// A layout of two viewer columns over 0 to 5 m at 1:100, as LayoutLog would make it.
LogLayout TwoColumns() {
  LogLayout layout;
  layout.unitsPerMetre = 1000;
  layout.ShowDepths(0, 500000);
  for (int32_t i = 0; i < 2; ++i) {
    LogLayout::Column column;
    column.left = layout.axisWidth + i * 3000;
    column.width = 3000;
    layout.columns.push_back(column);
  }
  return layout;
}

std::shared_ptr<BedBorehole> Layers(const std::vector<std::pair<double, std::string>>& bottoms) {
  auto geology = std::make_shared<BedBorehole>();
  double top = 0;
  for (const auto& [bottom, name] : bottoms) {
    geology->layers.push_back({top, bottom, name, std::nullopt, std::nullopt});
    top = bottom;
  }
  return geology;
}

TEST(GeologyColumnTest, GeologyStandsBetweenTheAxisAndTheColumnsAndReachesItsDeepestLayer) {
  const LogLayout before = TwoColumns();
  LogLayout layout = before;
  AddGeology(layout, nullptr);
  EXPECT_EQ(layout.ColumnsRight(), before.ColumnsRight());
  EXPECT_EQ(layout.columns[0].left, before.columns[0].left);
  EXPECT_EQ(layout.bottomDepth, before.bottomDepth);
  EXPECT_FALSE(layout.geology);

  // Deeper than the logs: the body reaches the next whole metre below the last layer.
  AddGeology(layout, Layers({{2.0, "砂"}, {7.25, "粘土"}}));
  ASSERT_TRUE(layout.geology);
  EXPECT_GT(layout.geologyWidth, 0);
  for (size_t i = 0; i < layout.columns.size(); ++i) {
    EXPECT_EQ(layout.columns[i].left, before.columns[i].left + layout.geologyWidth);
  }
  EXPECT_EQ(layout.ColumnsRight(), before.ColumnsRight() + layout.geologyWidth);
  EXPECT_EQ(layout.bottomDepth, 800000);
  EXPECT_EQ(layout.bodyLength, 8000);

  // Shallower than the logs: the body stays; given again, the geology is not added twice.
  LogLayout shallow = TwoColumns();
  AddGeology(shallow, Layers({{3.0, "砂"}}));
  AddGeology(shallow, Layers({{3.0, "砂"}}));
  EXPECT_EQ(shallow.bottomDepth, 500000);
  EXPECT_EQ(shallow.columns[0].left, before.columns[0].left + shallow.geologyWidth);
}

// The pattern strip of a one-layer geology named name, 0 to 3 m, drawn at 300 dpi.
QImage PatternStrip(const QString& name, QImage* whole = nullptr) {
  LogLayout layout;
  layout.ShowDepths(0, 300000);
  AddGeology(layout, Layers({{3.0, name.toStdString()}}));
  const double scale = 300 / 2540.0;
  QImage image(static_cast<int>(layout.Width() * scale) + 1, static_cast<int>(layout.PageHeight() * scale) + 1,
               QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.scale(scale, scale);
    DrawGeology(layout, painter);
  }
  if (whole != nullptr) *whole = image;
  // Inside the strip's borders, away from the layer's top and bottom lines.
  const int left = static_cast<int>(GeologyColumnSpan(layout, GeologyField::Pattern)->first * scale) + 6;
  const int top = static_cast<int>(layout.headerHeight * scale) + 6;
  return image.copy(left, top, 50, 250);
}

int DarkPixels(const QImage& image) {
  int dark = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
  }
  return dark;
}

int DifferentPixels(const QImage& a, const QImage& b) {
  int different = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) different += (qGray(a.pixel(x, y)) < 128) != (qGray(b.pixel(x, y)) < 128);
  }
  return different;
}

TEST(GeologyColumnTest, EachKindOfSoilHasAPatternOfItsOwn) {
  const std::array<const char*, 23> names = {
      "コンクリート", "盛土", "砂礫", "細砂", "砂質シルト", "粘土", "腐植土", "ローム", "崖錐堆積物", "段丘堆積物",
      "泥岩", "砂岩", "礫岩", "頁岩", "凝灰岩", "チャート", "石灰岩", "花崗岩", "安山岩", "玄武岩", "片岩",
      "蛇紋岩", "輝緑岩"};
  std::vector<QImage> strips;
  // Side by side for a look: every kind's strip in one picture.
  QImage sheet(60 * static_cast<int>(names.size()), 260, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  for (size_t i = 0; i < names.size(); ++i) {
    QImage whole;
    strips.push_back(PatternStrip(QString::fromUtf8(names[i]), &whole));
    painter.drawImage(static_cast<int>(60 * i), 5, strips.back());
    if (i == 2) whole.save(kPictures + QStringLiteral("/geology_column.png"));
  }
  painter.end();
  sheet.save(kPictures + QStringLiteral("/geology_patterns.png"));

  EXPECT_EQ(DarkPixels(strips[0]), 0) << "a name of no known kind is left blank";
  for (size_t i = 1; i < strips.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_GT(DarkPixels(strips[i]), 150);
    for (size_t j = 1; j < i; ++j) {
      SCOPED_TRACE(names[j]);
      EXPECT_GT(DifferentPixels(strips[i], strips[j]), 50);  // the same pattern twice: 0
    }
  }
}

TEST(GeologyColumnTest, NValuesAreWrittenAsTheFieldWritesThem) {
  const struct {
    const char* label;
    BedPenetrationTest test;
    bool fractional;
    const char* text;
  } cases[] = {
      {"whole", {1, 17, 30, 17}, false, "17"},
      {"over 50", {1, 54, 30, 54}, false, "54→"},
      {"50 blows for 26 cm", {1, 50, 26, 50 * 30 / 26.0}, false, "50/26"},
      {"50 blows for 0 cm", {1, 50, 0, kMaxNValue}, false, "50/0"},
      {"a penetration of millimetres", {1, 50, 2.5, 600}, false, "50/2.5"},
      {"a file with fractional counts: one decimal for all", {1, 4, 30, 4}, true, "4.0"},
      {"and its fraction", {1, 4.3, 30, 4.3}, true, "4.3"},
      {"no value", {1, 50, std::nullopt, std::nullopt}, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(NValueText(c.test, c.fractional), QString::fromUtf8(c.text));
  }
  BedBorehole geology;
  geology.penetrationTests = {{1, 4, 30, 4}, {2, 10, 20, 15}};
  EXPECT_FALSE(HasFractionalBlows(geology));
  geology.penetrationTests.push_back({3, 4.5, 30, 4.5});
  EXPECT_TRUE(HasFractionalBlows(geology));
}

}  // namespace

namespace {

BedWaterLevel WaterAt(double depth, bool flowing = false) {
  BedWaterLevel level;
  level.depth = depth;
  level.flowing = flowing;
  return level;
}

// The layout's geology at 300 dpi.
QImage Drawn(const LogLayout& layout) {
  const double scale = 300 / 2540.0;
  QImage image(static_cast<int>(layout.Width() * scale) + 1, static_cast<int>(layout.PageHeight() * scale) + 1,
               QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.scale(scale, scale);
  DrawGeology(layout, painter);
  return image;
}

// The part of image between x left and right, y top and bottom (drawing units).
QImage Part(const QImage& image, double left, double right, double top, double bottom) {
  const double scale = 300 / 2540.0;
  return image.copy(static_cast<int>(left * scale), static_cast<int>(top * scale),
                    static_cast<int>((right - left) * scale), static_cast<int>((bottom - top) * scale));
}

// A test that starts at the bottom of the hole keeps its point and value; levels at the
// collar and above it (artesian) stand at the surface.
TEST(GeologyColumnTest, TheLastTestAndLevelsAtTheSurfaceAreDrawn) {
  auto geology = Layers({{5.0, "砂"}});
  geology->totalLength = 5.0;
  geology->penetrationTests = {{4.0, 20, 30, 20}, {5.0, 50, 0, kMaxNValue}};
  LogLayout layout;
  layout.ShowDepths(0, 300000);
  AddGeology(layout, geology);
  EXPECT_EQ(layout.bottomDepth, 600000) << "the last test's 30 cm, to the next whole metre";

  // Even on a page that ends where the test starts.
  layout.ShowDepths(0, 500000);
  const QImage image = Drawn(layout);
  image.save(kPictures + QStringLiteral("/geology_last_test.png"));
  const double nRight = GeologyColumnSpan(layout, GeologyField::NValue)->second;
  EXPECT_GT(DarkPixels(Part(image, nRight - 800, nRight, layout.Height() - 250, layout.Height() - 20)), 20);

  for (const auto& [label, level] : {std::pair{"at 0.05 m", WaterAt(0.05)}, std::pair{"+0.20 m", WaterAt(-0.2)},
                                     std::pair{"自噴", WaterAt(-0.2, true)}}) {
    SCOPED_TRACE(label);
    geology->waterLevels = {level};
    const QImage surface = Drawn(layout);
    if (level.flowing) surface.save(kPictures + QStringLiteral("/geology_flowing.png"));
    const double water = GeologyColumnSpan(layout, GeologyField::WaterLevel)->first;
    EXPECT_GT(DarkPixels(Part(surface, water + 20, water + 780, layout.headerHeight + 20, layout.headerHeight + 500)),
              50);
  }
}

// At the hair line: the layer, the nearest N value, the unit and the description there,
// and every water level the file gives.
TEST(GeologyColumnTest, TheReadOutNamesWhatTheFileSaysAtTheDepth) {
  auto geology = Layers({{3.0, "砂"}, {8.0, "粘土"}});
  geology->penetrationTests = {{1.0, 50, 10, 150}, {4.0, 12, 30, 12}};
  geology->stratigraphicUnits = {{0, 5, "沖積層", std::nullopt}};
  geology->descriptions = {{2, 4, "含水多い", std::nullopt}};
  geology->waterLevels = {WaterAt(1.5), WaterAt(-0.2, true)};
  geology->waterLevels[0].date = "2021-03-18";
  const struct {
    double metres;
    const char* text;
  } cases[] = {
      {1.2, "  土質 砂  N値 50/10  地層 沖積層  記事 —  孔内水位 1.50 m (2021-03-18)、+0.20 m 自噴"},
      {3.5, "  土質 粘土  N値 12  地層 沖積層  記事 含水多い  孔内水位 1.50 m (2021-03-18)、+0.20 m 自噴"},
      {6.0, "  土質 粘土  N値 —  地層 —  記事 —  孔内水位 1.50 m (2021-03-18)、+0.20 m 自噴"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.metres);
    EXPECT_EQ(ReadOutGeology(*geology, static_cast<int64_t>(c.metres * 100000)).toStdString(), c.text);
  }
  // A file without them reads as before.
  EXPECT_EQ(ReadOutGeology(*Layers({{3.0, "砂"}}), 100000).toStdString(), "  土質 砂  N値 —");
}

// A body shown from below the top, as on a second page: what lies above it stays out of
// the header, what lies within is drawn.
TEST(GeologyColumnTest, OnlyTheDepthsShownAreDrawn) {
  LogLayout layout;
  layout.ShowDepths(0, 500000);
  auto geology = Layers({{1.5, "砂"}, {5.0, "粘土"}});
  geology->penetrationTests.push_back({1.0, 10, 30.0, 10.0});
  geology->penetrationTests.push_back({2.5, 30, 30.0, 30.0});
  geology->waterLevels.push_back(WaterAt(1.2));
  AddGeology(layout, geology);
  layout.ShowDepths(200000, 300000);
  const double scale = 300 / 2540.0;
  QImage image(static_cast<int>(layout.Width() * scale) + 1, static_cast<int>(layout.PageHeight() * scale) + 1,
               QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.scale(scale, scale);
    DrawGeology(layout, painter);
  }
  image.save(kPictures + QStringLiteral("/geology_shown.png"));
  // Above the captions, between the columns' borders: the sand and its name at 0 to
  // 1.5 m, the water level at 1.2 m and the N value at 1 m would lie here.
  const auto inside = [&](double left, double right, double top, double bottom) {
    return image.copy(static_cast<int>(left * scale) + 4, static_cast<int>(top * scale),
                      static_cast<int>((right - left) * scale) - 8, static_cast<int>((bottom - top) * scale));
  };
  const double captions = layout.headerHeight - 1200;
  // Every column: the sand's thickness and depth, its pattern and name, the water level
  // and the N value would lie in theirs.
  for (const GeologyField field : GeologyColumns::All()) {
    const auto span = GeologyColumnSpan(layout, field);
    if (!span) continue;
    SCOPED_TRACE(GeologyColumns::Key(field).toStdString());
    EXPECT_EQ(DarkPixels(inside(span->first, span->second, 0, captions)), 0);
  }
  // The clay's pattern fills the body.
  const auto pattern = *GeologyColumnSpan(layout, GeologyField::Pattern);
  EXPECT_GT(DarkPixels(inside(pattern.first, pattern.second, layout.headerHeight + 50, layout.Height() - 50)), 50);
}

}  // namespace
