// Boring exchange data read into the model: small BED files written from the element
// names of each version, checked value by value; and the files that are refused.
#include "host/geology/BedReader.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/TempFolder.h"

namespace {

// text (UTF-8) in code page 932, as files from Windows carry it.
std::string Cp932(const std::string& text) {
  // Code page 932 never needs more bytes than UTF-8 for the same character, so twice the input
  // size leaves room. iconv answers (size_t)-1 on a character the code page lacks, and the unused
  // tail, toLeft bytes long, is cut off.
  iconv_t cd = iconv_open("CP932", "UTF-8");
  std::string in = text, out(text.size() * 2, '\0');
  char* from = in.data();
  char* to = out.data();
  size_t fromLeft = in.size(), toLeft = out.size();
  const size_t done = iconv(cd, &from, &fromLeft, &to, &toLeft);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) throw std::runtime_error("not in code page 932: " + text);
  out.resize(out.size() - toLeft);
  return out;
}

// 2.10, UTF-8: every value given, names with blanks around them as editors leave them.
const char* const kBed210 = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE ボーリング情報 SYSTEM "BED0210.DTD">
<ボーリング情報 DTD_version="2.10">
<標題情報>
 <調査基本情報><調査名>県道改良工事に伴う地質調査</調査名><ボーリング名> No.1 </ボーリング名></調査基本情報>
 <経度緯度情報><経度_度>139</経度_度><経度_分>41</経度_分><経度_秒>30.5</経度_秒>
  <緯度_度>35</緯度_度><緯度_分>41</緯度_分><緯度_秒>22.25</緯度_秒><測地系>1</測地系></経度緯度情報>
 <ボーリング基本情報><孔口標高>12.35</孔口標高><総掘進長>10.00</総掘進長></ボーリング基本情報>
</標題情報>
<コア情報>
 <土質岩種区分><土質岩種区分_下端深度>1.20</土質岩種区分_下端深度><土質岩種区分_土質岩種区分1>盛土</土質岩種区分_土質岩種区分1><土質岩種区分_土質岩種記号1>B</土質岩種区分_土質岩種記号1></土質岩種区分>
 <土質岩種区分><土質岩種区分_下端深度>4.50</土質岩種区分_下端深度><土質岩種区分_土質岩種区分1>シルト質粘土</土質岩種区分_土質岩種区分1><土質岩種区分_土質岩種区分2>砂質粘土</土質岩種区分_土質岩種区分2></土質岩種区分>
 <土質岩種区分><土質岩種区分_下端深度>10.00</土質岩種区分_下端深度><土質岩種区分_土質岩種区分1>砂礫</土質岩種区分_土質岩種区分1><土質岩種区分_土質岩種記号1>GS</土質岩種区分_土質岩種記号1></土質岩種区分>
 <色調><色調_下端深度>4.50</色調_下端深度><色調_色調名>暗灰</色調_色調名></色調>
 <色調><色調_下端深度>10.00</色調_下端深度><色調_色調名>黄褐</色調_色調名></色調>
 <標準貫入試験><標準貫入試験_開始深度>1.15</標準貫入試験_開始深度><標準貫入試験_0_10打撃回数>1</標準貫入試験_0_10打撃回数><標準貫入試験_0_10貫入量>10</標準貫入試験_0_10貫入量><標準貫入試験_10_20打撃回数>1</標準貫入試験_10_20打撃回数><標準貫入試験_10_20貫入量>10</標準貫入試験_10_20貫入量><標準貫入試験_20_30打撃回数>2</標準貫入試験_20_30打撃回数><標準貫入試験_20_30貫入量>10</標準貫入試験_20_30貫入量><標準貫入試験_合計打撃回数>4</標準貫入試験_合計打撃回数><標準貫入試験_合計貫入量>30</標準貫入試験_合計貫入量></標準貫入試験>
 <標準貫入試験><標準貫入試験_開始深度>2.15</標準貫入試験_開始深度><標準貫入試験_合計打撃回数>0</標準貫入試験_合計打撃回数><標準貫入試験_合計貫入量>45</標準貫入試験_合計貫入量></標準貫入試験>
 <孔内水位><孔内水位_測定年月日>2019-07-02</孔内水位_測定年月日><孔内水位_掘削状況コード>1</孔内水位_掘削状況コード><孔内水位_孔内水位>2.30</孔内水位_孔内水位></孔内水位>
</コア情報>
</ボーリング情報>
)";

// 3.00, Shift_JIS with ① (only code page 932 has it): no collar elevation, an SPT that
// stopped at 15 cm, and the 3.00 layer names with their nested rock codes.
const char* const kBed300 = R"(<?xml version="1.0" encoding="Shift_JIS"?>
<!DOCTYPE ボーリング情報 SYSTEM "BED0300.DTD">
<ボーリング情報 DTD_version="3.00">
<標題情報>
 <調査基本情報><調査名>河川堤防調査①</調査名><ボーリング名>Ｂ－１</ボーリング名></調査基本情報>
 <経度緯度情報><経度_度>135</経度_度><経度_分>30</経度_分><経度_秒>0</経度_秒>
  <緯度_度>34</緯度_度><緯度_分>40</緯度_分><緯度_秒>15.5</緯度_秒><測地系>0</測地系></経度緯度情報>
 <ボーリング基本情報><孔口標高></孔口標高><総掘進長>6.5</総掘進長></ボーリング基本情報>
</標題情報>
<コア情報>
 <岩石土区分><岩石土区分_下端深度>2.0</岩石土区分_下端深度><岩石土区分_岩石土名>砂質シルト①</岩石土区分_岩石土名><岩石土区分_岩石土記号>MS</岩石土区分_岩石土記号>
  <岩石土区分_岩石群><岩石土区分_岩石群コード>1</岩石土区分_岩石群コード><岩石土区分_岩石土コード><岩石土区分_岩石>999</岩石土区分_岩石></岩石土区分_岩石土コード></岩石土区分_岩石群></岩石土区分>
 <岩石土区分><岩石土区分_下端深度>6.5</岩石土区分_下端深度><岩石土区分_岩石土名>花崗岩</岩石土区分_岩石土名></岩石土区分>
 <標準貫入試験><標準貫入試験_開始深度>5.00</標準貫入試験_開始深度><標準貫入試験_合計打撃回数>50</標準貫入試験_合計打撃回数><標準貫入試験_合計貫入量>15</標準貫入試験_合計貫入量></標準貫入試験>
</コア情報>
</ボーリング情報>
)";

// 4.00, UTF-8: 総削孔長, penetrations in millimetres (the 10 cm's too), a layer out of order, a water level
// without a date, and the header elements the model does not take.
const char* const kBed400 = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE ボーリング情報 SYSTEM "BED0400.DTD">
<ボーリング情報 DTD_version="4.00">
<基礎情報><適用規格>1</適用規格></基礎情報>
<標題情報>
 <調査基本情報><調査名>橋梁基礎調査</調査名><ボーリング名>BH-2</ボーリング名></調査基本情報>
 <経度緯度情報><経度_度>130</経度_度><経度_分>5</経度_分><経度_秒>1.25</経度_秒>
  <緯度_度>33</緯度_度><緯度_分>35</緯度_分><緯度_秒>59.75</緯度_秒><測地系>02</測地系></経度緯度情報>
 <ボーリング基本情報><孔口標高>-1.5</孔口標高><総削孔長>8.00</総削孔長><柱状図様式>1</柱状図様式></ボーリング基本情報>
</標題情報>
<コア情報>
 <工学的地質区分名現場土質名><工学的地質区分名現場土質名_下端深度>3.00</工学的地質区分名現場土質名_下端深度><工学的地質区分名現場土質名_工学的地質区分名現場土質名>火山灰質粘性土</工学的地質区分名現場土質名_工学的地質区分名現場土質名><工学的地質区分名現場土質名_工学的地質区分名現場土質名記号>V</工学的地質区分名現場土質名_工学的地質区分名現場土質名記号></工学的地質区分名現場土質名>
 <工学的地質区分名現場土質名><工学的地質区分名現場土質名_下端深度>2.00</工学的地質区分名現場土質名_下端深度><工学的地質区分名現場土質名_工学的地質区分名現場土質名>礫混じり砂</工学的地質区分名現場土質名_工学的地質区分名現場土質名></工学的地質区分名現場土質名>
 <工学的地質区分名現場土質名><工学的地質区分名現場土質名_下端深度>8.00</工学的地質区分名現場土質名_下端深度><工学的地質区分名現場土質名_工学的地質区分名現場土質名>泥岩</工学的地質区分名現場土質名_工学的地質区分名現場土質名></工学的地質区分名現場土質名>
 <標準貫入試験><標準貫入試験_開始深度>3.00</標準貫入試験_開始深度><標準貫入試験_合計打撃回数>12</標準貫入試験_合計打撃回数><標準貫入試験_合計貫入量>300</標準貫入試験_合計貫入量></標準貫入試験>
 <標準貫入試験><標準貫入試験_開始深度>6.00</標準貫入試験_開始深度><標準貫入試験_0_100打撃回数>50</標準貫入試験_0_100打撃回数><標準貫入試験_0_100貫入量>100</標準貫入試験_0_100貫入量><標準貫入試験_合計打撃回数>50</標準貫入試験_合計打撃回数><標準貫入試験_合計貫入量>100</標準貫入試験_合計貫入量></標準貫入試験>
 <孔内水位><孔内水位_掘削状況コード>1</孔内水位_掘削状況コード><孔内水位_孔内水位>0.85</孔内水位_孔内水位></孔内水位>
</コア情報>
</ボーリング情報>
)";

using Text = std::optional<std::string>;
using Number = std::optional<double>;

// Compares field by field so that each mismatch names its field. The counts of layers, colours,
// tests and levels are asserted, because the indexed loops below read got and want in step.
// Problems are compared only by count; callers check their text.
void ExpectSame(const BedBorehole& got, const BedBorehole& want) {
  EXPECT_EQ(got.version, want.version);
  EXPECT_EQ(got.boreholeName, want.boreholeName);
  EXPECT_EQ(got.surveyName, want.surveyName);
  // Longitude and latitude are paired, so one loop checks degrees, minutes and seconds for both.
  for (const auto& [gotAngle, wantAngle] : {std::pair{got.position.longitude, want.position.longitude},
                                            std::pair{got.position.latitude, want.position.latitude}}) {
    EXPECT_EQ(gotAngle.degrees, wantAngle.degrees);
    EXPECT_EQ(gotAngle.minutes, wantAngle.minutes);
    EXPECT_EQ(gotAngle.seconds, wantAngle.seconds);
  }
  EXPECT_EQ(got.position.geodeticSystem, want.position.geodeticSystem);
  EXPECT_EQ(got.collarElevation, want.collarElevation);
  EXPECT_EQ(got.totalLength, want.totalLength);
  ASSERT_EQ(got.layers.size(), want.layers.size());
  for (size_t i = 0; i < got.layers.size(); ++i) {
    SCOPED_TRACE("layer " + std::to_string(i));
    EXPECT_EQ(got.layers[i].top, want.layers[i].top);
    EXPECT_EQ(got.layers[i].bottom, want.layers[i].bottom);
    EXPECT_EQ(got.layers[i].name, want.layers[i].name);
    EXPECT_EQ(got.layers[i].symbol, want.layers[i].symbol);
    EXPECT_EQ(got.layers[i].secondName, want.layers[i].secondName);
  }
  ASSERT_EQ(got.colours.size(), want.colours.size());
  for (size_t i = 0; i < got.colours.size(); ++i) {
    EXPECT_EQ(got.colours[i].top, want.colours[i].top);
    EXPECT_EQ(got.colours[i].bottom, want.colours[i].bottom);
    EXPECT_EQ(got.colours[i].name, want.colours[i].name);
  }
  ASSERT_EQ(got.penetrationTests.size(), want.penetrationTests.size());
  for (size_t i = 0; i < got.penetrationTests.size(); ++i) {
    SCOPED_TRACE("test " + std::to_string(i));
    EXPECT_EQ(got.penetrationTests[i].depth, want.penetrationTests[i].depth);
    EXPECT_EQ(got.penetrationTests[i].blows, want.penetrationTests[i].blows);
    EXPECT_EQ(got.penetrationTests[i].penetrationCm, want.penetrationTests[i].penetrationCm);
    EXPECT_EQ(got.penetrationTests[i].nValue, want.penetrationTests[i].nValue);
    // All three increments are always compared: a wanted test written with fewer leaves the rest
    // defaulted, and the reader must leave the same ones empty.
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(got.penetrationTests[i].increments[k].blows, want.penetrationTests[i].increments[k].blows) << k;
      EXPECT_EQ(got.penetrationTests[i].increments[k].penetrationCm, want.penetrationTests[i].increments[k].penetrationCm)
          << k;
    }
  }
  ASSERT_EQ(got.waterLevels.size(), want.waterLevels.size());
  for (size_t i = 0; i < got.waterLevels.size(); ++i) {
    EXPECT_EQ(got.waterLevels[i].depth, want.waterLevels[i].depth);
    EXPECT_EQ(got.waterLevels[i].date, want.waterLevels[i].date);
  }
  EXPECT_EQ(got.problems.size(), want.problems.size());
}

// ExpectSame reads only the depth and date of a level, so the other fields keep their defaults
// here.
BedWaterLevel LevelAt(double depth, Text date = std::nullopt) {
  BedWaterLevel level;
  level.depth = depth;
  level.date = std::move(date);
  return level;
}

// problemMentions is null exactly in the cases that want no problems, where the loop that searches
// for it has nothing to visit.
struct ReadCase {
  const char* label;
  std::string bytes;
  BedBorehole want;
  const char* problemMentions;  // a text each problem must hold, when there are any
};

std::vector<ReadCase> ReadCases() {
  std::vector<ReadCase> cases;

  BedBorehole b210;
  b210.version = "2.10";
  b210.boreholeName = "No.1";
  b210.surveyName = "県道改良工事に伴う地質調査";
  // Degrees, minutes and seconds are kept as the file gives them, unconverted, and the geodetic
  // system is kept as text.
  b210.position = {{139, 41, 30.5}, {35, 41, 22.25}, "1"};
  b210.collarElevation = 12.35;
  b210.totalLength = 10.0;
  // A layer's top is the bottom of the layer before it, and the first starts at 0. The file's
  // bottoms 1.20, 4.50 and 10.00 give 0–1.2, 1.2–4.5 and 4.5–10.0.
  b210.layers = {{0, 1.2, "盛土", "B", std::nullopt},
                 {1.2, 4.5, "シルト質粘土", std::nullopt, "砂質粘土"},  // 2.10's second name
                 {4.5, 10.0, "砂礫", "GS", std::nullopt}};
  b210.colours = {{0, 4.5, "暗灰"}, {4.5, 10.0, "黄褐"}};
  // Self-weight sinking: no blow over 45 cm is an N value of 0, not a missing one.
  b210.penetrationTests = {{1.15, 4, 30.0, 4.0, {{{1, 10.0}, {1, 10.0}, {2, 10.0}}}}, {2.15, 0, 45.0, 0.0}};
  b210.waterLevels = {LevelAt(2.3, "2019-07-02")};
  cases.push_back({"2.10 UTF-8", kBed210, b210, nullptr});

  BedBorehole b300;
  b300.version = "3.00";
  // Full-width characters come back as written; the reader does not fold them to ASCII.
  b300.boreholeName = "Ｂ－１";
  b300.surveyName = "河川堤防調査①";
  b300.position = {{135, 30, 0}, {34, 40, 15.5}, "0"};
  b300.totalLength = 6.5;  // and no elevation: missing, not zero
  b300.layers = {{0, 2.0, "砂質シルト①", "MS", std::nullopt}, {2.0, 6.5, "花崗岩", std::nullopt, std::nullopt}};
  b300.penetrationTests = {{5.0, 50, 15.0, 100.0}};  // 50 blows for 15 cm: 100 for 30 cm
  // The text is converted before parsing, because its declaration says Shift_JIS and ① exists only
  // in code page 932.
  cases.push_back({"3.00 Shift_JIS", Cp932(kBed300), b300, nullptr});

  BedBorehole b400;
  b400.version = "4.00";
  b400.boreholeName = "BH-2";
  b400.surveyName = "橋梁基礎調査";
  // "02" keeps its leading zero, because the geodetic system is text, not a number.
  b400.position = {{130, 5, 1.25}, {33, 35, 59.75}, "02"};
  b400.collarElevation = -1.5;
  b400.totalLength = 8.0;
  // The layer ending at 2.00 m below one ending at 3.00 m is left out and reported.
  b400.layers = {{0, 3.0, "火山灰質粘性土", "V", std::nullopt}, {3.0, 8.0, "泥岩", std::nullopt, std::nullopt}};
  // 4.00 gives millimetres, divided by ten here. 300 mm is 30 cm, so 12 blows give N 12. The 0–100
  // increment of 100 mm is 10 cm, so 50 blows scale to 50 × 30 / 10 = 150.
  b400.penetrationTests = {{3.0, 12, 30.0, 12.0}, {6.0, 50, 10.0, 150.0, {{{50, 10.0}}}}};
  // The file gives no date, so the date stays missing rather than becoming an empty string.
  b400.waterLevels = {LevelAt(0.85)};
  // ExpectSame compares only the number of problems, so this text merely sets the count to one.
  b400.problems = {"the layer ending at 2.00 m"};
  // The one problem must name the dropped record by its position and its layer name.
  cases.push_back({"4.00 UTF-8", kBed400, b400, "2 番目 (礫混じり砂)"});
  return cases;
}

TEST(BedReader, ReadsEachVersionValueByValue) {
  for (const ReadCase& c : ReadCases()) {
    SCOPED_TRACE(c.label);
    // Parses bytes held in memory; the name passed is the one that messages use.
    const BedBorehole got = ParseBed(c.bytes, "BED.XML");
    ExpectSame(got, c.want);
    for (const std::string& problem : got.problems)
      EXPECT_NE(problem.find(c.problemMentions), std::string::npos) << problem;
  }
}

TEST(BedReader, ReadsFromDiskAndNamesAFileItCannotOpen) {
  TempFolder folder;
  // Reading from disk gives the same result as parsing the converted bytes. A missing file must be
  // named by its full path in the thrown BedError.
  const std::string path = folder.Write("BED0001.XML", Cp932(kBed300));
  EXPECT_EQ(ReadBedFile(path).layers.at(0).name, "砂質シルト①");
  try {
    ReadBedFile(folder.PathOf("BED0002.XML"));
    ADD_FAILURE() << "a missing file was read";
  } catch (const BedError& error) {
    EXPECT_NE(std::string(error.what()).find(folder.PathOf("BED0002.XML")), std::string::npos) << error.what();
  }
}

// What a value the file gives but cannot be used turns into: a note, and no value.
TEST(BedReader, NotesValuesThatAreNoNumbersAndLeavesThemMissing) {
  // Each edit spoils one value. The elevation gets a decimal comma. The brackets make ">4<" match
  // the first test's total blows rather than a digit elsewhere, which becomes -4. The water level
  // depth becomes empty.
  std::string text = kBed210;
  text.replace(text.find("12.35"), 5, "12,35");
  text.replace(text.find(">4<"), 3, ">-4<");
  text.replace(text.find(">2.30<"), 6, "><");
  const BedBorehole got = ParseBed(text, "BED.XML");
  EXPECT_EQ(got.collarElevation, std::nullopt);
  // A blow count that cannot be used takes the N value with it, but the penetration of 30 cm
  // stays.
  EXPECT_EQ(got.penetrationTests.at(0).blows, std::nullopt);
  EXPECT_EQ(got.penetrationTests.at(0).nValue, std::nullopt);
  EXPECT_EQ(got.penetrationTests.at(0).penetrationCm, 30.0);
  // A level with no usable depth is dropped whole rather than kept without a depth.
  EXPECT_TRUE(got.waterLevels.empty());
  // There is one problem for each spoilt value, and the first quotes the elevation exactly as
  // written.
  ASSERT_EQ(got.problems.size(), 3u);
  EXPECT_NE(got.problems[0].find("12,35"), std::string::npos) << got.problems[0];
}

struct RefusedCase {
  const char* label;
  std::string bytes;
  const char* mentions;  // besides the file's name
};

TEST(BedReader, RefusesWhatIsNoBoringExchangeDataNamingTheFile) {
  // Erases every 4.00 layer record, from each opening tag to just past its closing tag, so the
  // file keeps its version but has no layers.
  std::string noLayers = kBed400;
  for (size_t at; (at = noLayers.find("<工学的地質区分名現場土質名>")) != std::string::npos;) {
    noLayers.erase(at, noLayers.find("</工学的地質区分名現場土質名>", at) +
                           std::string("</工学的地質区分名現場土質名>").size() - at);
  }
  std::string layersOfAnotherVersion = kBed210;
  // Only the version attribute changes, so the 2.10 layer elements no longer match what 3.00
  // reads. The file then has no layers, and the message names the element 3.00 expected.
  layersOfAnotherVersion.replace(layersOfAnotherVersion.find("\"2.10\""), 6, "\"3.00\"");
  std::string unknownVersion = kBed400;
  unknownVersion.replace(unknownVersion.find("\"4.00\""), 6, "\"5.00\"");
  std::string noVersion = kBed400;
  // The removed text is 19 bytes: a space, the 11-byte attribute name, the equals sign and the
  // 6-byte quoted value.
  noVersion.replace(noVersion.find(" DTD_version=\"4.00\""), 19, "");
  // Truncating at 400 bytes leaves elements unclosed, and the message must locate the error by
  // line.
  const std::vector<RefusedCase> cases = {
      {"a project file", "<project><boring name=\"No.1\"/></project>", "ボーリング交換用データではありません"},
      {"not well-formed", std::string(kBed210).substr(0, 400), "行"},
      // The declaration's line is 43 bytes long: the bad lead byte is the third of line 2.
      {"bytes not in the declared encoding", Cp932(kBed300).insert(45, "\x81 "),
       "の 2 行目、行頭から 3 バイト目が Shift_JIS として正しくありません"},
      {"no layers", noLayers, "工学的地質区分名現場土質名"},
      {"layers named as another version names them", layersOfAnotherVersion, "岩石土区分"},
      {"unknown version", unknownVersion, "5.00"},
      {"no version", noVersion, "DTD_version"},
  };
  // Every case must throw BedError naming the path exactly as passed, relative here, and the
  // case's own text.
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      ParseBed(c.bytes, "現場/BED0009.XML");
      ADD_FAILURE() << "read";
    } catch (const BedError& error) {
      const std::string what = error.what();
      EXPECT_NE(what.find("現場/BED0009.XML"), std::string::npos) << what;
      EXPECT_NE(what.find(c.mentions), std::string::npos) << what;
    }
  }
}

// The DOCTYPE names a DTD that is nowhere: it is never looked for, and an external
// entity it might bring is never expanded.
TEST(BedReader, NeverReadsTheDtdOrExternalEntities) {
  std::string text = kBed210;
  // The 14 bytes replaced are the quoted DTD name and the closing bracket. Three layers still come
  // back, which shows that neither the named DTD nor the entity's target is opened while parsing.
  text.replace(text.find("\"BED0210.DTD\">"), 14, "\"/nonexistent/BED0210.DTD\" [<!ENTITY x SYSTEM \"/etc/passwd\">]>");
  EXPECT_EQ(ParseBed(text, "BED.XML").layers.size(), 3u);
  // 盛土 is two three-byte UTF-8 characters, 6 bytes in all. Putting &x; there makes the document
  // need the entity, and the reader must throw instead of expanding it.
  text.replace(text.find("盛土"), 6, "&x;");
  EXPECT_THROW(ParseBed(text, "BED.XML"), BedError);
}

// A 2.10 file of one layer, 0 to 10 m, with the records given after it.
std::string Bed210With(const std::string& records) {
  // The single layer has a bottom but no name, which is enough for the file to be accepted, so
  // only the added records vary between cases.
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<ボーリング情報 DTD_version="2.10"><標題情報><調査基本情報><ボーリング名>No.1</ボーリング名></調査基本情報></標題情報>
<コア情報><土質岩種区分><土質岩種区分_下端深度>10</土質岩種区分_下端深度></土質岩種区分>)" +
         records + "</コア情報></ボーリング情報>";
}

// Only total blows and total penetration are given, so the N value comes from those two alone.
std::string SptRecord(const std::string& depth, const std::string& blows, const std::string& cm) {
  return "<標準貫入試験><標準貫入試験_開始深度>" + depth + "</標準貫入試験_開始深度><標準貫入試験_合計打撃回数>" + blows +
         "</標準貫入試験_合計打撃回数><標準貫入試験_合計貫入量>" + cm + "</標準貫入試験_合計貫入量></標準貫入試験>";
}

// The date is always present, and the fields are placed before the depth element, so each case
// varies only the depth and the fields.
std::string LevelRecord(const std::string& depth, const std::string& fields) {
  return "<孔内水位><孔内水位_測定年月日>2020-01-01</孔内水位_測定年月日>" + fields + "<孔内水位_孔内水位>" + depth +
         "</孔内水位_孔内水位></孔内水位>";
}

// Tests and water levels as the archive's files hold them, and values no borehole has.
TEST(BedReader, ReadsTestsAndLevelsAsTheFieldWritesThemAndBoundsTheRest) {
  struct Case {
    const char* label;
    std::string records;
    std::vector<Number> nValues;
    std::vector<double> levels;
    size_t problems;
  };
  // 50 blows for 26 cm scale to 50 × 30 / 26 ≈ 57.7. For 0 cm there is no finite ratio, and
  // kMaxNValue stands in without a problem.
  const std::vector<Case> cases = {
      {"50 blows for 26 cm, and for 0 cm", SptRecord("3.15", "50", "26") + SptRecord("4.15", "50", "0"),
       {50 * 30 / 26.0, kMaxNValue}, {}, 0},
      {"no blow and no penetration is no value", SptRecord("3.15", "0", "0"), {std::nullopt}, {}, 0},
      {"fractional blow counts", SptRecord("1.15", "4.3", "30"), {4.3}, {}, 0},
      {"a million blows for 1e-303 cm: bounded and reported", SptRecord("1.15", "1000000", "1e-303"), {kMaxNValue}, {}, 1},
      {"a million blows over 30 cm: bounded and reported", SptRecord("1.15", "1000000", "30"), {kMaxNValue}, {}, 1},
      {"more blows than a million: none, reported", SptRecord("1.15", "1e7", "30"), {std::nullopt}, {}, 1},
      {"levels at the surface and above it", LevelRecord("0", "") + LevelRecord("-0.20", ""), {}, {0, -0.2}, 0},
      {"depths no borehole has: left out and reported",
       SptRecord("1e300", "5", "30") + LevelRecord("1e300", "") + LevelRecord("-1e300", "") +
           "<土質岩種区分><土質岩種区分_下端深度>1e300</土質岩種区分_下端深度></土質岩種区分>",
       {}, {}, 4},
      {"numbers that are none: 1e999, NaN, a decimal comma",
       SptRecord("1e999", "5", "30") + LevelRecord("NaN", "") +
           "<土質岩種区分><土質岩種区分_下端深度>12,35</土質岩種区分_下端深度></土質岩種区分>",
       {}, {}, 3},
      {"-0 is the surface", SptRecord("-0", "5", "30"), {5.0}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const BedBorehole got = ParseBed(Bed210With(c.records), "BED.XML");
    std::vector<Number> nValues;
    for (const BedPenetrationTest& test : got.penetrationTests) nValues.push_back(test.nValue);
    EXPECT_EQ(nValues, c.nValues);
    std::vector<double> levels;
    for (const BedWaterLevel& level : got.waterLevels) levels.push_back(level.depth);
    EXPECT_EQ(levels, c.levels);
    // One line for each entry left out or value bounded, naming it.
    EXPECT_EQ(got.problems.size(), c.problems);
    // Every problem locates its record by its position in the file.
    for (const std::string& problem : got.problems) EXPECT_NE(problem.find("番目"), std::string::npos) << problem;
  }
}

// How far the drilling was, the kind of level and 自噴, by the names of each version.
TEST(BedReader, ReadsWhatAWaterLevelWasMeasuredAt) {
  // The first two levels use the two different element names for the drilling state, and both land
  // in the same field. 自噴 anywhere in the type remark sets flowing. The third gives a type code
  // and a remark together.
  const std::string text = Bed210With(
      LevelRecord("1.5", "<孔内水位_掘削状況コード>2</孔内水位_掘削状況コード><孔内水位_掘削状況>掘削終了後</孔内水位_掘削状況>") +
      LevelRecord("-0.3", "<孔内水位_削孔状況コード>2</孔内水位_削孔状況コード><孔内水位_削孔状況>削孔完了後</孔内水位_削孔状況>"
                    "<孔内水位_水位種別備考>被圧水位、自噴</孔内水位_水位種別備考>") +
      LevelRecord("2.0", "<孔内水位_水位種別コード>1</孔内水位_水位種別コード><孔内水位_水位種別備考>自然水位</孔内水位_水位種別備考>"));
  const BedBorehole got = ParseBed(text, "BED.XML");
  ASSERT_EQ(got.waterLevels.size(), 3u);
  EXPECT_EQ(got.waterLevels[0].drilling, "掘削終了後");
  EXPECT_EQ(got.waterLevels[0].kind, std::nullopt);
  EXPECT_FALSE(got.waterLevels[0].flowing);
  EXPECT_EQ(got.waterLevels[1].drilling, "削孔完了後");
  EXPECT_EQ(got.waterLevels[1].kind, "被圧水位、自噴");
  EXPECT_TRUE(got.waterLevels[1].flowing);
  EXPECT_EQ(got.waterLevels[2].kind, "1");  // the code before the remark
  EXPECT_FALSE(got.waterLevels[2].flowing);
}

// What the files also hold, kept for the columnar section to come.
TEST(BedReader, KeepsWhatTheFilesAlsoHold) {
  // The 観察記事 record with its top at 5 and bottom at 4 is the one that gets dropped. 相対密度稠度 gives
  // only bottoms, so tops follow from the previous bottom. Its density and consistency states both
  // become the interval's text.
  const std::string text = Bed210With(
      "<地層岩体区分><地層岩体区分_上端深度>0</地層岩体区分_上端深度><地層岩体区分_下端深度>4</地層岩体区分_下端深度>"
      "<地層岩体区分_地層岩体名>沖積層</地層岩体区分_地層岩体名></地層岩体区分>"
      "<地層岩体区分><地層岩体区分_上端深度>4</地層岩体区分_上端深度><地層岩体区分_下端深度>10</地層岩体区分_下端深度>"
      "<地層岩体区分_地層岩体名>洪積層</地層岩体区分_地層岩体名></地層岩体区分>"
      "<観察記事><観察記事_上端深度>1.2</観察記事_上端深度><観察記事_下端深度>3.5</観察記事_下端深度>"
      "<観察記事_記事>細粒分を含む。含水多い。</観察記事_記事></観察記事>"
      "<観察記事><観察記事_上端深度>5</観察記事_上端深度><観察記事_下端深度>4</観察記事_下端深度></観察記事>"
      "<相対密度稠度><相対密度稠度_下端深度>3</相対密度稠度_下端深度><相対密度_状態>緩い</相対密度_状態></相対密度稠度>"
      "<相対密度稠度><相対密度稠度_下端深度>10</相対密度稠度_下端深度><相対稠度_状態>硬い</相対稠度_状態></相対密度稠度>"
      "<岩級区分><岩級区分_下端深度>10</岩級区分_下端深度><岩級区分_岩級区分>CM</岩級区分_岩級区分></岩級区分>"
      "<RQD><RQD_下端深度>10</RQD_下端深度><RQD_RQD>45</RQD_RQD></RQD>"
      "<コア採取率><コア採取率_下端深度>10</コア採取率_下端深度><コア採取率_採取率>98</コア採取率_採取率></コア採取率>"
      "<P波試験><P波試験_上端深度>2</P波試験_上端深度><P波試験_下端深度>6</P波試験_下端深度><P波試験_速度>1.45</P波試験_速度></P波試験>"
      "<S波試験><S波試験_上端深度>2</S波試験_上端深度><S波試験_下端深度>6</S波試験_下端深度><S波試験_速度>0.21</S波試験_速度></S波試験>");
  const BedBorehole got = ParseBed(text, "BED.XML");
  // Renders each interval as top-bottom, then text, then value, with blanks for missing ones.
  // "0-10  45" is therefore an interval with a value and no text.
  const auto describe = [](const std::vector<BedInterval>& intervals) {
    std::vector<std::string> out;
    for (const BedInterval& each : intervals) {
      std::ostringstream line;
      line << each.top << "-" << each.bottom << " " << each.text.value_or("") << " ";
      if (each.value) line << *each.value;
      out.push_back(line.str());
    }
    return out;
  };
  using Lines = std::vector<std::string>;
  // The tops given in the file are used as written, 0 and 4, not derived from the previous bottom.
  EXPECT_EQ(describe(got.stratigraphicUnits), (Lines{"0-4 沖積層 ", "4-10 洪積層 "}));
  EXPECT_EQ(describe(got.descriptions), (Lines{"1.2-3.5 細粒分を含む。含水多い。 "}));
  EXPECT_EQ(describe(got.relativeDensities), (Lines{"0-3 緩い ", "3-10 硬い "}));
  EXPECT_EQ(describe(got.rockClasses), (Lines{"0-10 CM "}));
  // RQD, core recovery and wave speeds are numbers with no text, hence the two spaces in each
  // line.
  EXPECT_EQ(describe(got.rqd), (Lines{"0-10  45"}));
  EXPECT_EQ(describe(got.coreRecovery), (Lines{"0-10  98"}));
  EXPECT_EQ(describe(got.pWaveVelocities), (Lines{"2-6  1.45"}));
  EXPECT_EQ(describe(got.sWaveVelocities), (Lines{"2-6  0.21"}));
  // The description whose top lies below its bottom is left out, and said.
  ASSERT_EQ(got.problems.size(), 1u);
  EXPECT_NE(got.problems[0].find("観察記事 の 2 番目は上端深度 5 m が下端深度 4 m より深い"), std::string::npos)
      << got.problems[0];
}

}  // namespace

namespace {

// Many files write a line break in free text as the two characters \n, some with the
// yen sign a Shift_JIS backslash became; either is a line break, other backslashes stay.
TEST(BedReader, TakesBackslashNInFreeTextAsALineBreak) {
  const struct {
    const char* written;
    const char* read;
  } cases[] = {
      {R"(細粒分を含む。\n含水多い。)", "細粒分を含む。\n含水多い。"},
      {"細粒分を含む。\xC2\xA5n含水多い。", "細粒分を含む。\n含水多い。"},
      {R"(\n頭と末尾\n)", "\n頭と末尾\n"},
      {R"(C:\data は \ のまま)", R"(C:\data は \ のまま)"},
  };
  // Only a backslash or yen sign followed by n becomes a line break, at the very start and end
  // too, with no trimming. A backslash before any other character stays as written.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    const BedBorehole got = ParseBed(
        Bed210With(std::string("<観察記事><観察記事_上端深度>1</観察記事_上端深度><観察記事_下端深度>2</観察記事_下端深度>"
                               "<観察記事_記事>") +
                   c.written + "</観察記事_記事></観察記事>"),
        "BED.XML");
    ASSERT_EQ(got.descriptions.size(), 1u);
    // A missing text would read as empty here and fail every case, because each written text is
    // non-empty.
    EXPECT_EQ(got.descriptions[0].text.value_or(""), c.read);
  }
}

}  // namespace
