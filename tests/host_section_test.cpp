// borehole-host section: the geological section across boreholes, run as a user runs it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/FileText.h"
#include "tests/HostRun.h"
#include "tests/PdfText.h"

namespace fs = std::filesystem;

namespace {

const std::string kHost = std::string(ADDON_DIR) + "/borehole-host";
constexpr double kPointsPerMm = 72 / 25.4;

bool IsNumber(const std::string& text) { return std::regex_match(text, std::regex("-?[0-9]+")); }

// A borehole of boring exchange data (2.10, UTF-8): its position as written (latitude
// and longitude as degrees, minutes, seconds; empty parts left out), its collar
// elevation (none when empty), layers by bottom and name, stratigraphic units likewise.
struct Bed {
  std::string name;
  std::vector<std::string> latitude, longitude;  // degrees, minutes, seconds
  std::string datum = "2";
  std::string elevation;
  std::vector<std::pair<std::string, std::string>> layers;
  std::vector<std::pair<std::string, std::string>> units;

  std::string Xml() const {
    std::string position;
    const char* parts[] = {"度", "分", "秒"};
    for (size_t i = 0; i < latitude.size(); ++i) {
      if (!latitude[i].empty()) position += "<緯度_" + std::string(parts[i]) + ">" + latitude[i] + "</緯度_" + parts[i] + ">";
    }
    for (size_t i = 0; i < longitude.size(); ++i) {
      if (!longitude[i].empty()) position += "<経度_" + std::string(parts[i]) + ">" + longitude[i] + "</経度_" + parts[i] + ">";
    }
    if (!position.empty()) position = "<経度緯度情報>" + position + "<測地系>" + datum + "</測地系></経度緯度情報>";
    std::string core;
    for (const auto& [bottom, soil] : layers) {
      core += "<土質岩種区分><土質岩種区分_下端深度>" + bottom + "</土質岩種区分_下端深度><土質岩種区分_土質岩種区分1>" + soil +
              "</土質岩種区分_土質岩種区分1></土質岩種区分>\n";
    }
    std::string top = "0";
    for (const auto& [bottom, unit] : units) {
      core += "<地層岩体区分><地層岩体区分_上端深度>" + top + "</地層岩体区分_上端深度><地層岩体区分_下端深度>" + bottom +
              "</地層岩体区分_下端深度><地層岩体区分_地層岩体名>" + unit + "</地層岩体区分_地層岩体名></地層岩体区分>\n";
      top = bottom;
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ボーリング情報 DTD_version=\"2.10\">\n<標題情報>\n"
           "<調査基本情報><調査名>断面の試験</調査名><ボーリング名>" + name + "</ボーリング名></調査基本情報>\n" + position +
           "<ボーリング基本情報>" + (elevation.empty() ? "" : "<孔口標高>" + elevation + "</孔口標高>") +
           "</ボーリング基本情報>\n</標題情報>\n<コア情報>\n" + core + "</コア情報>\n</ボーリング情報>\n";
  }
};

class HostSectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / (std::string("host_section_test_") + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bed");
    project_ = dir_ / "site.xml";
    WriteText(project_, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project>\n  <boring name=\"A\"/>\n"
                        "  <boring name=\"B\"/>\n  <boring name=\"C\"/>\n  <boring name=\"D\"/>\n</project>\n");
    // Along the parallel 35°41′22″ N, 20″ of longitude apart (502.9 m); D 10″ north of
    // B's place; B hangs 2 m lower than A, C 1 m higher.
    Write({"A", {"35", "41", "22"}, {"139", "41", "0"}, "2", "12.00",
           {{"1.00", "盛土"}, {"4.00", "砂"}, {"9.00", "粘土"}, {"15.00", "泥岩"}}, {}});
    Write({"B", {"35", "41", "22"}, {"139", "41", "20"}, "2", "10.00",
           {{"2.00", "盛土"}, {"6.00", "砂"}, {"15.00", "泥岩"}}, {}});
    Write({"C", {"35", "41", "22"}, {"139", "41", "40"}, "2", "13.00",
           {{"1.50", "盛土"}, {"5.00", "細砂"}, {"8.00", "粘土"}, {"15.00", "泥岩"}}, {}});
    Write({"D", {"35", "41", "32"}, {"139", "41", "20"}, "2", "", {{"3.00", "砂"}, {"10.00", "粘土"}}, {}});
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const Bed& bed) { WriteText(dir_ / "bed" / (bed.name + ".XML"), bed.Xml()); }

  HostResult Section(std::vector<std::string> args) {
    args.insert(args.begin(), {"section", project_.string(), "--geology", (dir_ / "bed").string()});
    return RunHost(kHost, args, dir_);
  }

  fs::path dir_, project_;
};

TEST_F(HostSectionTest, DrawsTheBoreholesAtTheirDistancesAndTheScalesItStates) {
  const std::string pdf = (dir_ / "section.pdf").string();
  const HostResult drawn = Section({"--boring", "A", "--boring", "D", "--boring", "C", "-o", pdf, "--hscale", "5000",
                                    "--vscale", "200", "--paper", "A3", "--landscape", "--logs", "none",
                                    "--title", "第3工区"});
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  EXPECT_EQ(drawn.out, pdf + "\n");
  // D stands 10″ of latitude (308.2 m) north of the line: left of it, looking east.
  EXPECT_NE(drawn.err.find("ボーリング D は測線から左に 308.2 m 離れています"), std::string::npos) << drawn.err;
  EXPECT_NE(drawn.err.find("ボーリング D は孔口標高がないため、最も高い孔口に揃えました"), std::string::npos) << drawn.err;
  EXPECT_TRUE(std::regex_search(Poppler("pdfinfo '" + pdf + "'"), std::regex("Pages: +1\n")));

  const std::string text = Poppler("pdftotext '" + pdf + "' -");
  for (const char* shown : {"縮尺 横 1/5000 縦 1/200 (縦倍率 25 倍)", "断面: A – D – C", "現場: 第3工区",
                            "測線長 1005.73 m (JGD2011)", "D 502.87 m", "測線から左 308.2 m", "C 1005.73 m", "距離(m)",
                            "標高(m)", "孔口標高なし", "盛土", "細砂", "泥岩"}) {
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
  }

  // The drawn distances against the scales: the ruler's numbers along the bottom (the
  // row of 距離(m)), the elevations on the scale at the right end.
  const std::vector<Word> words = Words(pdf, 1);
  const auto caption = std::find_if(words.begin(), words.end(), [](const Word& w) { return w.text == "距離(m)"; });
  ASSERT_NE(caption, words.end());
  std::vector<Word> ruler, right;
  double rightmost = 0;
  // Above the ruler, the rightmost numbers are the elevation scale's.
  for (const Word& word : words) {
    if (!IsNumber(word.text)) continue;
    if (std::abs(word.Y() - caption->Y()) < 3) ruler.push_back(word);
    if (word.yMax < caption->yMin) rightmost = std::max(rightmost, word.xMin);
  }
  for (const Word& word : words) {
    if (IsNumber(word.text) && word.yMax < caption->yMin && std::abs(word.xMin - rightmost) < 1) right.push_back(word);
  }
  ASSERT_GE(ruler.size(), 3u);
  ASSERT_GE(right.size(), 3u);
  for (size_t i = 1; i < ruler.size(); ++i) {
    const double metres = std::stod(ruler[i].text) - std::stod(ruler[i - 1].text);
    EXPECT_NEAR(ruler[i].X() - ruler[i - 1].X(), metres * 1000 / 5000 * kPointsPerMm, 0.3) << ruler[i].text;
  }
  for (size_t i = 1; i < right.size(); ++i) {
    const double metres = std::stod(right[i - 1].text) - std::stod(right[i].text);
    EXPECT_NEAR(right[i].Y() - right[i - 1].Y(), metres * 1000 / 200 * kPointsPerMm, 0.3) << right[i].text;
  }

  // The plan beside the title block, at the scale it states: the boreholes where they
  // stand, north up.
  const auto plan = std::find_if(words.begin(), words.end(), [](const Word& w) { return w.text == "平面図"; });
  ASSERT_NE(plan, words.end());
  const auto inPlan = [&](const std::string& wanted) -> const Word* {
    for (const Word& word : words) {
      if (word.text == wanted && word.xMin > plan->xMin - 5 && word.xMin < plan->xMin + 60 * kPointsPerMm &&
          word.yMin > plan->yMin - 5 && word.yMin < plan->yMin + 35 * kPointsPerMm) {
        return &word;
      }
    }
    return nullptr;
  };
  ASSERT_NE(inPlan("1/25000"), nullptr);
  const Word *a = inPlan("A"), *d = inPlan("D"), *c = inPlan("C");
  ASSERT_TRUE(a != nullptr && d != nullptr && c != nullptr);
  const double perMetre = 1000.0 / 25000 * kPointsPerMm;
  EXPECT_NEAR(c->xMin - a->xMin, 1005.73 * perMetre, 0.3);
  EXPECT_NEAR(d->xMin - a->xMin, 502.87 * perMetre, 0.3);
  EXPECT_NEAR(a->yMin - d->yMin, 308.2 * perMetre, 0.3);
}

// The DXF read back by another program (Debian's python3-ezdxf): one line per layer
// ("layer NAME COUNT"), per line on 対比線 ("line LINETYPE X1 Y1 X2 Y2", millimetres), and
// every text ("text TEXT").
std::string ReadBack(const fs::path& dxf) {
  const std::string script =
      "import sys, collections, ezdxf\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "count = collections.Counter(e.dxf.layer for e in doc.modelspace())\n"
      "for layer in doc.layers: print('layer', layer.dxf.name, count[layer.dxf.name])\n"
      "for e in doc.modelspace().query('LINE[layer==\"対比線\"]'):\n"
      "  print('line', e.dxf.linetype, e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y)\n"
      "for e in doc.modelspace().query('TEXT'): print('text', e.dxf.text)\n";
  WriteText(dxf.parent_path() / "read.py", script);
  return Poppler("/usr/bin/python3 '" + (dxf.parent_path() / "read.py").string() + "' '" + dxf.string() + "' 2>&1");
}

TEST_F(HostSectionTest, WritesACadDrawingWithItsPartsOnNamedLayers) {
  const fs::path dxf = dir_ / "section.dxf";
  const HostResult drawn = Section({"--boring", "A", "--boring", "B", "--boring", "C", "-o", dxf.string(), "--hscale",
                                    "5000", "--vscale", "200", "--logs", "none"});
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  const std::string read = ReadBack(dxf);
  for (const char* layer : {"ボーリング", "地層境界", "対比線", "検層", "文字", "図枠"}) {
    const std::smatch found = [&] {
      std::smatch match;
      std::regex_search(read, match, std::regex(std::string("layer ") + layer + " ([0-9]+)"));
      return match;
    }();
    ASSERT_FALSE(found.empty()) << layer << "\n" << read;
    EXPECT_GT(std::stoi(found[1]), 0) << layer;
  }
  for (const char* text : {"text 盛土", "text 縮尺 横 1/5000 縦 1/200 (縦倍率 25 倍)"}) {
    EXPECT_NE(read.find(text), std::string::npos) << text;
  }
  // Between A and B (502.87 m apart, 100.57 mm at 1:5000) the lines run from A's panel's
  // right edge to B's left one: 88 mm of panel (the axis 26, the geology 57, the margin 5)
  // leave 12.57 mm. The sand's bottom lies at 8 m in A and 4 m in B: 20 mm lower at 1:200;
  // A's clay pinches out halfway, at its middle (5.5 m), from its top at 8 m.
  struct Line {
    std::string type;
    double x1, y1, x2, y2;
  };
  std::vector<Line> lines;
  std::istringstream in(read);
  for (std::string word; in >> word;) {
    if (word != "line") continue;
    Line line;
    in >> line.type >> line.x1 >> line.y1 >> line.x2 >> line.y2;
    lines.push_back(line);
  }
  const auto has = [&](const std::string& type, double dx, double dy) {
    return std::any_of(lines.begin(), lines.end(), [&](const Line& l) {
      return l.type == type && std::abs(l.x2 - l.x1 - dx) < 0.05 && std::abs(l.y2 - l.y1 - dy) < 0.05;
    });
  };
  EXPECT_TRUE(has("BYLAYER", 12.57, -20.0)) << read;
  EXPECT_TRUE(has("DASHED", 12.57 / 2, -12.5)) << read;
}

TEST_F(HostSectionTest, ContinuesOnFurtherSheetsWhatDoesNotFit) {
  const std::string pdf = (dir_ / "long.pdf").string();
  const HostResult drawn = Section({"--boring", "A", "--boring", "B", "--boring", "C", "-o", pdf, "--hscale", "1000",
                                    "--paper", "A4", "--landscape", "--logs", "none"});
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  // 1006 m at 1:1000 is a metre of paper: four sheets across, each whole borehole on one.
  const std::string info = Poppler("pdfinfo '" + pdf + "'");
  const std::smatch pages = [&] {
    std::smatch match;
    std::regex_search(info, match, std::regex("Pages: +([0-9]+)"));
    return match;
  }();
  ASSERT_FALSE(pages.empty()) << info;
  const int count = std::stoi(pages[1]);
  EXPECT_GE(count, 4);
  for (int page = 1; page <= count; ++page) {
    SCOPED_TRACE(page);
    const std::string text = Poppler("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' -");
    EXPECT_NE(text.find("ページ " + std::to_string(page) + " / " + std::to_string(count)), std::string::npos) << text;
    EXPECT_NE(text.find("縮尺 横 1/1000 縦 1/100 (縦倍率 10 倍)"), std::string::npos) << text;
  }
}

TEST_F(HostSectionTest, RefusesWhatItCannotDrawAndWritesNothing) {
  Write({"far", {"34", "41", "22"}, {"135", "30", "0"}, "2", "5.00", {{"10.00", "砂"}}, {}});
  Write({"partial", {"35", "", "22"}, {"139", "41", "30"}, "2", "5.00", {{"10.00", "砂"}}, {}});
  Write({"nowhere", {}, {}, "2", "", {{"10.00", "砂"}}, {}});
  Write({"remote", {"35", "41", "22"}, {"140", "1", "0"}, "2", "5.00", {{"10.00", "砂"}}, {}});  // 30.1 km east of A
  WriteText(project_, "<project><boring name=\"A\"/><boring name=\"B\"/><boring name=\"far\"/>"
                      "<boring name=\"partial\"/><boring name=\"nowhere\"/><boring name=\"remote\"/></project>\n");
  const std::string pdf = (dir_ / "out.pdf").string();
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"--boring", "A"}, 2, "2 本以上指定してください"},
      {{"--boring", "A", "--boring", "B", "--boring", "A"}, 2, "ボーリング A が 2 度指定されています"},
      {{"--boring", "A", "--boring", "B", "--hscale", "0"}, 2, "--hscale には 1 から 100000 の整数"},
      {{"--boring", "A", "--boring", "B", "--vscale", "0"}, 2, "--vscale には 1 から 10000 の整数"},
      {{"--boring", "A", "--boring", "B", "--logs", "all"}, 2, "--logs には none, resistivity, both"},
      {{"--boring", "A", "--boring", "X"}, 2, "X"},
      {{"--boring", "A", "--boring", "far"}, 1, "km 離れています"},
      {{"--boring", "A", "--boring", "partial"}, 1, "ボーリング partial の位置: 緯度の度・分・秒がそろっていません"},
      {{"--boring", "A", "--boring", "nowhere"}, 1, "--spacing"},
      {{"--boring", "A", "--boring", "B", "--vscale", "300"}, 1, "縦の縮尺 1/300 は使えません"},
      {{"--boring", "A", "--boring", "B", "--vscale", "1"}, 1, "用紙が小さすぎて断面図が収まりません"},
      {{"--boring", "A", "--boring", "B", "--hscale", "1", "--paper", "A4"}, 1, "用紙 500 枚を超えます"},
      {{"--boring", "A", "--boring", "B", "--paper", "B5"}, 1, "用紙 B5 は使えません"},
      {{"--boring", "A", "--boring", "remote", "--hscale", "1"}, 1,
       "ボーリング remote は横の縮尺 1/1 では図面の範囲を超えます。この測線で使える最も大きい横の縮尺は 1/3 です"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", pdf});
    SCOPED_TRACE(c.message);
    const HostResult result = Section(args);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(pdf));
  }
  const HostResult png = Section({"--boring", "A", "--boring", "B", "-o", (dir_ / "out.png").string()});
  EXPECT_EQ(png.status, 2);
  EXPECT_FALSE(fs::exists(dir_ / "out.png"));

  // Given a spacing, the borehole without a position stands that far after the one before.
  const HostResult spaced = Section({"--boring", "A", "--boring", "nowhere", "--spacing", "40", "-o", pdf});
  ASSERT_EQ(spaced.status, 0) << spaced.err;
  EXPECT_NE(spaced.err.find("ボーリング nowhere は位置がないため、前のボーリングから 40.0 m の所に置きました"),
            std::string::npos)
      << spaced.err;
  EXPECT_NE(Poppler("pdftotext '" + pdf + "' -").find("nowhere 40.00 m"), std::string::npos);
}

}  // namespace
