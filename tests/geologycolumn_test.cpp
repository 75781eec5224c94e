// A borehole's geology beside its log: which symbol a layer gets, where the geology
// stands in the layout, and the patterns as drawn.
#include "host/drawing/GeologyColumn.h"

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
      {"砂岩", SoilPattern::Rock},               // the rock, not its sand
      {"シルト岩", SoilPattern::Rock},
      {"礫岩", SoilPattern::Rock},
      {"花崗岩", SoilPattern::Rock},
      {"盛土", SoilPattern::None},               // made ground has no symbol of its own
      {"表土", SoilPattern::None},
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
    geology->layers.push_back({top, bottom, name, std::nullopt});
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
  const int left = static_cast<int>(layout.axisWidth * scale) + 6;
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
  const std::array<const char*, 8> names = {"盛土", "砂礫", "細砂", "砂質シルト", "粘土", "腐植土", "ローム", "泥岩"};
  std::vector<QImage> strips;
  // Side by side for a look: every kind's strip in one picture.
  QImage sheet(60 * static_cast<int>(names.size()), 260, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  for (size_t i = 0; i < names.size(); ++i) {
    QImage whole;
    strips.push_back(PatternStrip(QString::fromUtf8(names[i]), &whole));
    painter.drawImage(static_cast<int>(60 * i), 5, strips.back());
    if (i == 1) whole.save(kPictures + QStringLiteral("/geology_column.png"));
  }
  painter.end();
  sheet.save(kPictures + QStringLiteral("/geology_patterns.png"));

  EXPECT_EQ(DarkPixels(strips[0]), 0) << "made ground is left blank";
  for (size_t i = 1; i < strips.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_GT(DarkPixels(strips[i]), 200);
    for (size_t j = 1; j < i; ++j) {
      SCOPED_TRACE(names[j]);
      EXPECT_GT(DifferentPixels(strips[i], strips[j]), 50);  // the same pattern twice: 0
    }
  }
}

}  // namespace

namespace {

// A body shown from below the top, as on a second page: what lies above it stays out of
// the header, what lies within is drawn.
TEST(GeologyColumnTest, OnlyTheDepthsShownAreDrawn) {
  LogLayout layout;
  layout.ShowDepths(0, 500000);
  auto geology = Layers({{1.5, "砂"}, {5.0, "粘土"}});
  geology->penetrationTests.push_back({1.0, 10, 30.0, 10.0});
  geology->penetrationTests.push_back({2.5, 30, 30.0, 30.0});
  geology->waterLevels.push_back({1.2, std::nullopt});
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
  const double axis = layout.axisWidth;
  // The pattern strip, the names, the colours, the water levels, the N values.
  const std::array<std::pair<double, double>, 5> columns = {
      {{axis, axis + 600}, {axis + 600, axis + 2100}, {axis + 2100, axis + 2900}, {axis + 2900, axis + 3700},
       {axis + 3700, axis + layout.geologyWidth}}};
  for (const auto& [left, right] : columns) {
    SCOPED_TRACE(left);
    EXPECT_EQ(DarkPixels(inside(left, right, 0, captions)), 0);
  }
  // The clay's pattern fills the body.
  EXPECT_GT(DarkPixels(inside(axis, axis + 600, layout.headerHeight + 50, layout.Height() - 50)), 50);
}

}  // namespace
