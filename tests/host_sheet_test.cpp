// The borehole sheet in the standard layout, printed as a user prints it: the columns of
// the geology on paper, read back with pdftotext, and the columns turned off.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/FileText.h"
#include "tests/HostRun.h"
#include "tests/PdfText.h"

namespace fs = std::filesystem;

namespace {

const std::string kHost = std::string(ADDON_DIR) + "/borehole-host";
constexpr double kPointsPerMm = 72 / 25.4;

// A BED file (2.10, UTF-8) with what the standard sheet shows: a collar elevation of
// 12.35 m, four layers, a description, relative densities, tests with their 10 cm (the
// last stopped at 26 cm: 50/26) and, when ps is set, PS logging.
std::string BedFile(const std::string& name, bool ps) {
  std::string core;
  for (const auto& [bottom, soil] : {std::pair{"1.20", "盛土"}, {"3.50", "礫混じり砂"}, {"6.00", "シルト質粘土"},
                                     {"12.00", "泥岩"}}) {
    core += std::string("<土質岩種区分><土質岩種区分_下端深度>") + bottom + "</土質岩種区分_下端深度><土質岩種区分_土質岩種区分1>" +
            soil + "</土質岩種区分_土質岩種区分1></土質岩種区分>\n";
  }
  core += "<観察記事><観察記事_上端深度>1.20</観察記事_上端深度><観察記事_下端深度>3.50</観察記事_下端深度>"
          "<観察記事_記事>含水多い。φ2〜20mmの亜円礫を混入する。</観察記事_記事></観察記事>\n"
          "<相対密度稠度><相対密度稠度_下端深度>3.50</相対密度稠度_下端深度><相対密度_状態>緩い</相対密度_状態></相対密度稠度>\n"
          "<相対密度稠度><相対密度稠度_下端深度>6.00</相対密度稠度_下端深度><相対稠度_状態>硬い</相対稠度_状態></相対密度稠度>\n";
  const auto test = [](const char* depth, const char* a, const char* b, const char* c, const char* total, const char* cm,
                       const char* lastCm) {
    return std::string("<標準貫入試験><標準貫入試験_開始深度>") + depth + "</標準貫入試験_開始深度>" +
           "<標準貫入試験_0_10打撃回数>" + a + "</標準貫入試験_0_10打撃回数><標準貫入試験_0_10貫入量>10</標準貫入試験_0_10貫入量>" +
           "<標準貫入試験_10_20打撃回数>" + b + "</標準貫入試験_10_20打撃回数><標準貫入試験_10_20貫入量>10</標準貫入試験_10_20貫入量>" +
           "<標準貫入試験_20_30打撃回数>" + c + "</標準貫入試験_20_30打撃回数><標準貫入試験_20_30貫入量>" + lastCm +
           "</標準貫入試験_20_30貫入量><標準貫入試験_合計打撃回数>" + total + "</標準貫入試験_合計打撃回数><標準貫入試験_合計貫入量>" +
           cm + "</標準貫入試験_合計貫入量></標準貫入試験>\n";
  };
  core += test("2.15", "3", "5", "9", "17", "30", "10") + test("9.15", "12", "18", "20", "50", "26", "6");
  if (ps) {
    core += "<P波試験><P波試験_上端深度>0</P波試験_上端深度><P波試験_下端深度>6</P波試験_下端深度><P波試験_速度>1.45</P波試験_速度></P波試験>\n"
            "<S波試験><S波試験_上端深度>0</S波試験_上端深度><S波試験_下端深度>6</S波試験_下端深度><S波試験_速度>0.21</S波試験_速度></S波試験>\n";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ボーリング情報 DTD_version=\"2.10\">\n<標題情報>\n"
         "<調査基本情報><ボーリング名>" + name + "</ボーリング名></調査基本情報>\n"
         "<ボーリング基本情報><孔口標高>12.35</孔口標高><総掘進長>12.00</総掘進長></ボーリング基本情報>\n</標題情報>\n"
         "<コア情報>\n" + core + "</コア情報>\n</ボーリング情報>\n";
}

class HostSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / (std::string("host_sheet_test_") + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bed");
    project_ = dir_ / "site.xml";
    WriteText(project_, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project>\n  <boring name=\"PS\"/>\n"
                        "  <boring name=\"Plain\"/>\n</project>\n");
    WriteText(dir_ / "bed" / "PS.XML", BedFile("PS", true));
    WriteText(dir_ / "bed" / "Plain.XML", BedFile("Plain", false));
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The text of the first page of the borehole's sheet printed with the arguments.
  HostResult Print(const std::string& boring, std::vector<std::string> args, std::string* text = nullptr) {
    const std::string pdf = (dir_ / "sheet.pdf").string();
    fs::remove(pdf);
    args.insert(args.begin(), {"print", project_.string(), "-o", pdf, "--boring", boring, "--geology",
                               (dir_ / "bed").string()});
    HostResult result = RunHost(kHost, args, dir_);
    if (text != nullptr) *text = Poppler("pdftotext -f 1 -l 1 '" + pdf + "' -");
    return result;
  }

  fs::path dir_, project_;
};

TEST_F(HostSheetTest, PrintsTheColumnsOfTheStandardSheetThatAreChosen) {
  const std::vector<std::string> all = {
      "標尺", "標高", "層厚", "深度", "柱状図", "土質名", "相対密度", "記事", "孔内水位", "打撃回数", "N値", "P波速度",
      "S波速度",
      "11.15",           // the fill's bottom as an elevation, 12.35 − 1.20
      "2.30",            // the sand's thickness
      "3.50",            // its bottom
      "緩い", "硬い",    // the relative density and consistency
      "含水多い",        // the description, wrapped within its depths
      "50/26",           // the last test, which stopped at 26 cm
      "1.45", "0.21",    // the velocities
  };
  const struct {
    const char* label;
    const char* boring;
    std::vector<std::string> args;
    std::vector<std::string> shown, left;
  } cases[] = {
      {"every column", "PS", {}, all, {}},
      {"no PS logging: no velocities", "Plain", {}, {"標尺", "層厚", "含水多い"}, {"P波速度", "S波速度"}},
      {"all but those", "PS", {"--columns", "-thickness,-description,-vp"},
       {"標尺", "標高", "S波速度", "0.21"}, {"層厚", "記事", "含水多い", "P波速度", "1.45"}},
      {"those alone, by key or caption", "PS", {"--columns", "scale,column,N値"},
       {"標尺", "柱状図", "N値"}, {"標高", "層厚", "土質名", "記事", "打撃回数", "17/30", "S波速度"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string text;
    const HostResult result = Print(c.boring, c.args, &text);
    ASSERT_EQ(result.status, 0) << result.err;
    for (const std::string& shown : c.shown) EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    for (const std::string& left : c.left) EXPECT_EQ(text.find(left), std::string::npos) << left << "\n" << text;
  }
}

// Each 10 cm's blows stand on the line of the test beside the whole test and its N value.
TEST_F(HostSheetTest, WritesTheBlowsOfEachTenCentimetresBesideTheNValue) {
  ASSERT_EQ(Print("Plain", {}).status, 0);
  const std::vector<Word> words = Words((dir_ / "sheet.pdf").string(), 1);
  const auto find = [&words](const std::string& text) {
    const auto found = std::find_if(words.begin(), words.end(), [&](const Word& word) { return word.text == text; });
    return found != words.end() ? *found : Word{};
  };
  // 2.15 m: 3, 5 and 9 blows, 17 in all over 30 cm; 9.15 m: 12, 18 and 20 over 6 cm.
  const std::vector<std::vector<std::string>> rows = {{"3", "5", "9", "17/30"}, {"12", "18", "20/6", "50/26"}};
  for (const std::vector<std::string>& row : rows) {
    SCOPED_TRACE(row.back());
    const Word last = find(row.back());
    ASSERT_FALSE(last.text.empty());
    for (size_t i = 0; i + 1 < row.size(); ++i) {
      const auto on = std::find_if(words.begin(), words.end(), [&](const Word& word) {
        return word.text == row[i] && std::abs(word.Y() - last.Y()) < 1 && word.X() < last.X();
      });
      EXPECT_NE(on, words.end()) << row[i];
    }
  }
  // The N scale's labels stand apart, 50 as clear of 40 as 10 of 0.
  const Word n = find("N値");
  ASSERT_FALSE(n.text.empty());
  std::vector<Word> scale;
  for (const Word& word : words) {
    const bool label = word.text == "0" || (word.text.size() == 2 && word.text[1] == '0' && word.text[0] <= '5');
    if (label && word.yMin > n.yMax && word.yMin < n.yMax + 10 * kPointsPerMm && std::abs(word.X() - n.X()) < 12 * kPointsPerMm) {
      scale.push_back(word);
    }
  }
  std::sort(scale.begin(), scale.end(), [](const Word& a, const Word& b) { return a.X() < b.X(); });
  ASSERT_EQ(scale.size(), 6u);
  for (size_t i = 1; i < scale.size(); ++i) {
    SCOPED_TRACE(scale[i].text);
    EXPECT_GT(scale[i].xMin - scale[i - 1].xMax, 1.2 * kPointsPerMm);
  }
}

TEST_F(HostSheetTest, RefusesAListOfColumnsItCannotUse) {
  for (const char* list : {"scale,colour,nothing", "scale,-n", ""}) {
    SCOPED_TRACE(list);
    const HostResult result = Print("PS", {"--columns", list});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("--columns"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(dir_ / "sheet.pdf"));
  }
}

}  // namespace
