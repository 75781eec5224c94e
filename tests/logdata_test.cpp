/*
 * Tests two log-data classes, their copy and base-class assignment, and the XML mapping in which
 * GetAdditionalData fills an object from an element's children and BuildAdditionalData appends
 * children built from it. AddXml and Element build node trees from compact XML text, and Xml
 * prints children back in the same form, so expected trees can be compared as strings. Scaled and
 * the Describe overloads print raw stored integers, so the tests show the scaling: depth "1.00" is
 * held as 100000 and resistivity "125.0" as 1250. The dispatch tests show that the low byte of the
 * code picks the mapping, and that the object's class must match it.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "logdata/Logdataxml.h"
#include "logdata/Naturalevlogdata.h"
#include "logdata/Resistradatas.h"

namespace {

// Appends to parent the elements of a compact XML text such as
// "<data><depth>1.00</depth><ev/></data>": no attributes, no entities; text may stand
// only before an element's first child.
void AddXml(TLxXmlNode* parent, std::string_view& xml) {
  // Stops at end of input or at a closing tag, which belongs to the enclosing element; the caller
  // checks that tag's name after the recursive call.
  while (!xml.empty() && !xml.starts_with("</")) {
    const size_t close = xml.find('>');
    if (xml.front() != '<' || close == std::string_view::npos) throw std::invalid_argument(std::string(xml));
    std::string_view name = xml.substr(1, close - 1);
    xml.remove_prefix(close + 1);
    // A self-closing tag such as "<ev/>" is recognised by the slash left at the end of its name.
    // It gets no text and no children.
    const bool empty = name.ends_with('/');
    if (empty) name.remove_suffix(1);
    TLxXmlNode* child = parent->AddChild(FromUtf8(name));
    if (empty) continue;
    const size_t next = xml.find('<');
    if (next == std::string_view::npos) throw std::invalid_argument(std::string(name));
    // Only text up to the next '<' is kept, so text after a child element is never captured.
    child->Text = FromUtf8(xml.substr(0, next));
    xml.remove_prefix(next);
    // The recursion consumes all children and leaves xml at this element's closing tag, which must
    // match its name or parsing throws.
    AddXml(child, xml);
    const std::string end = "</" + std::string(name) + ">";
    if (!xml.starts_with(end)) throw std::invalid_argument(end);
    xml.remove_prefix(end.size());
  }
}

// A host element whose children are given as compact XML.
std::unique_ptr<TLxXmlNode> Element(std::string_view xml = "") {
  auto element = std::make_unique<TLxXmlNode>(u"element");
  AddXml(element.get(), xml);
  // Text left over here is a stray closing tag at top level, such as "</x>".
  if (!xml.empty()) throw std::invalid_argument(std::string(xml));
  return element;
}

// The children of node in the compact form that Element reads.
std::string Xml(const TLxXmlNode& node) {
  std::string out;
  for (const auto& child : node.Children) {
    const std::string name = ToUtf8(child->Name);
    // An element with neither text nor children prints as "<name/>", so "<ev></ev>" and "<ev/>"
    // read back to the same string.
    if (child->Text.empty() && child->Children.empty()) {
      out += "<" + name + "/>";
    } else {
      out += "<" + name + ">" + ToUtf8(child->Text) + Xml(*child) + "</" + name + ">";
    }
  }
  return out;
}

// Prints the raw stored integer, not a decimal; for example, depth 1.00 prints as 100000.
std::string Scaled(const TFixFloat& value) { return value.HasValue() ? std::to_string(value.Value) : "none"; }

// "depth=value ..." with scaled depths.
std::string Describe(const TNaturalEvLogData& data) {
  std::string out;
  for (const TDepthIntObject& entry : data.Datas) {
    if (!out.empty()) out += ' ';
    // A NO_VALUE ev prints as "none", matching how Scaled prints a missing fixed value.
    out += Scaled(entry.Depth) + "=" + (entry.Value == NO_VALUE ? "none" : std::to_string(entry.Value));
  }
  return out;
}

// "name{depth=resistivity ...} ..." with scaled values.
std::string Describe(const TResistraDatas& data) {
  std::string out;
  for (const TResistraData& log : data.Logs) {
    if (!out.empty()) out += ' ';
    out += ToUtf8(log.Name) + "{";
    for (size_t i = 0; i < log.Datas.size(); ++i) {
      out += (i > 0 ? " " : "") + Scaled(log.Datas[i].Depth) + "=" + Scaled(log.Datas[i].Resistivity);
    }
    out += "}";
  }
  return out;
}

// Sets the raw scaled values directly, so Entry(100000, 1) stands for depth 1.00.
TDepthIntObject Entry(int32_t depth, int32_t value) {
  TDepthIntObject entry;
  entry.Depth.Value = depth;
  entry.Value = value;
  return entry;
}

TResistraLog Reading(int32_t depth, int32_t resistivity) {
  TResistraLog reading;
  reading.Depth.Value = depth;
  reading.Resistivity.Value = resistivity;
  return reading;
}

TResistraData Log(const String& name, std::vector<TResistraLog> readings) {
  TResistraData log;
  log.Name = name;
  log.Datas = std::move(readings);
  return log;
}

// A subclass that is neither log class, used to show that a matching code alone does not select a
// mapping.
class TForeignData : public TBasicAdditionalData {
 public:
  using TBasicAdditionalData::TBasicAdditionalData;
};

// ------------------------------------------------------------------ classes

TEST(LogdataClasses, ResistraDatasAssignmentCopiesTagAndIndependentLogs) {
  TResistraDatas source(u"RS_LOGGING_DATA", 0x1000101);
  source.SetTag(7);
  // Two readings at the same depth are kept as separate entries.
  source.Logs = {Log(u"ショート", {Reading(100000, 1250), Reading(100000, 30)}), Log(u"ロング", {})};
  TResistraDatas target(u"OTHER", 0x1000100);
  target.SetTag(3);
  target.Logs = {Log(u"a", {}), Log(u"b", {Reading(1, 1)}), Log(u"c", {})};
  const std::string copied = Describe(source);

  // The later mutations of source check that the copied logs and readings do not share storage
  // with the source.
  target = source;
  EXPECT_EQ(target.GetName(), u"RS_LOGGING_DATA");
  EXPECT_EQ(target.GetCode(), 0x1000101u);
  EXPECT_EQ(target.GetTag(), 7);
  EXPECT_EQ(Describe(target), copied);

  source.SetTag(9);
  source.Logs[0].Name = u"changed";
  source.Logs[0].Datas[0].Resistivity.Value = 1;
  source.Logs[1].Datas.push_back(Reading(2, 2));
  source.Logs.push_back(Log(u"new", {}));
  EXPECT_EQ(target.GetTag(), 7);
  EXPECT_EQ(Describe(target), copied);

  // Self-assignment through a reference must leave the logs intact.
  const TResistraDatas& self = target;
  target = self;
  EXPECT_EQ(Describe(target), copied);
}

TEST(LogdataClasses, BaseAssignmentCopiesNameCodeAndTag) {
  TNaturalEvLogData source(u"NATURAL_EV_DATA", 0x1000100);
  source.SetTag(5);
  TNaturalEvLogData target(u"OTHER", 0x1000101);
  // Assigning through the base reference copies only name, code and tag.
  static_cast<TBasicAdditionalData&>(target) = source;
  EXPECT_EQ(target.GetName(), u"NATURAL_EV_DATA");
  EXPECT_EQ(target.GetCode(), 0x1000100u);
  EXPECT_EQ(target.GetTag(), 5);
}

TEST(LogdataClasses, NewReadingsAndLogsHoldNothing) {
  const TResistraLog reading;
  EXPECT_FALSE(reading.Depth.HasValue());
  EXPECT_FALSE(reading.Resistivity.HasValue());
  // New readings have no values, but they carry these default Decimals and Attr settings.
  EXPECT_EQ(reading.Resistivity.Decimals, 1);
  EXPECT_EQ(reading.Resistivity.Attr, 0x202);
  const TResistraData log;
  EXPECT_TRUE(log.Name.empty());
  EXPECT_TRUE(log.Datas.empty());
}

// ------------------------------------------------------------------ XML mapping

class LogdataXml : public testing::Test {
 protected:
  TNaturalEvLogData ev_{u"NATURAL_EV_DATA", 0x1000100};
  TResistraDatas rs_{u"RS_LOGGING_DATA", 0x1000101};
};

TEST_F(LogdataXml, ReadsNaturalEvEntriesInDocumentOrder) {
  auto element = Element(
      "<data><depth>1.00</depth><ev>-35</ev></data>"
      "<data><ev>12</ev><depth>2.5</depth></data>"
      "<data><depth>12.345</depth><ev/></data>"
      "<data><depth>abc</depth><ev>12.5</ev></data>"
      "<data><depth>5.-5</depth><ev>x</ev></data>"
      "<data><depth>1.00</depth><ev>7</ev></data>");
  // The count is the number of entries read. Child order inside "data" does not matter, and
  // duplicate depths stay as separate entries. An empty, non-numeric or malformed value is stored
  // as missing, and so is a non-integer ev such as "12.5".
  EXPECT_EQ(GetAdditionalData(element.get(), &ev_), 6);
  EXPECT_EQ(Describe(ev_), "100000=-35 250000=12 1234500=none none=none none=none 100000=7");
}

TEST_F(LogdataXml, ReadsOnlyDataElementsAndTheFirstOfEachField) {
  auto element = Element(
      "<other><depth>9</depth><ev>9</ev></other>"
      "<data>note<depth>1</depth><x/><ev>1</ev><depth>7</depth><ev>7</ev></data>"
      "<Data><depth>8</depth><ev>8</ev></Data>"
      "<data><depth>2</depth><ev>2</ev></data>");
  // "other" and "Data" are skipped because names are matched case-sensitively. Leading text and
  // the unknown "x" child are ignored, and the first "depth" and the first "ev" win over the later
  // 7s.
  EXPECT_EQ(GetAdditionalData(element.get(), &ev_), 2);
  EXPECT_EQ(Describe(ev_), "100000=1 200000=2");
}

TEST_F(LogdataXml, ReadsResistraLogsAndDropsIncompleteReadings) {
  auto element = Element(
      "<log><name>ショート</name><datas>"
      "<data><depth>1.00</depth><resistivity>125.0</resistivity></data>"
      "<data><resistivity>3.27</resistivity><depth>12.345</depth></data>"
      "<data><depth>3</depth></data>"
      "<data><resistivity>9</resistivity></data>"
      "<data><depth>4</depth><resistivity>abc</resistivity></data>"
      "<other><depth>5</depth><resistivity>5</resistivity></other>"
      "<data><depth>6</depth><resistivity>6</resistivity><depth>7</depth></data>"
      "</datas></log>"
      "<other><name>x</name></other>"
      "<log>note<datas/><name>ロング</name></log>"
      "<log><name/></log>");
  // Resistivity keeps one decimal and truncates, so "3.27" becomes 32. A reading missing either
  // element is dropped, but an unparsable value such as "abc" is kept as missing. Logs may list
  // "datas" before "name", and a log with an empty name and no "datas" still counts, giving 3
  // logs.
  EXPECT_EQ(GetAdditionalData(element.get(), &rs_), 3);
  EXPECT_EQ(Describe(rs_), "ショート{100000=1250 1234500=32 400000=none 600000=60} ロング{} {}");
}

// Every element's cursor stays where get's last lookup left it: on the child found last,
// past the end after a run of "data" or "log", reset after a lookup that failed.
TEST_F(LogdataXml, GetLeavesEachCursorWhereItsLastLookupStopped) {
  auto element = Element(
      "<log><name>A</name><datas>"
      "<data><resistivity>1</resistivity><x/><depth>1</depth><resistivity>2</resistivity></data>"
      "<data><resistivity>1</resistivity></data>"
      "<data><depth>1</depth></data>"
      "<other/></datas><x/></log>"
      "<log><datas/><name>B</name></log><other/>");
  ASSERT_EQ(GetAdditionalData(element.get(), &rs_), 2);
  // "reset" means BeforeFirst with Cursor one past the last child. Any other BeforeFirst state
  // prints "odd", so that state would fail every check.
  const auto cursor = [](const TLxXmlNode& node) {
    return node.BeforeFirst ? std::string(node.Cursor == node.Children.size() ? "reset" : "odd")
                            : std::to_string(node.Cursor);
  };
  const TLxXmlNode& a = *element->Children[0];
  const TLxXmlNode& datas = *a.Children[1];
  EXPECT_EQ(cursor(*element), "3");  // past the end: FindNext found no third "log"
  // Log A ends on "datas" at index 1 and log B on "datas" at index 0, so "name" is looked up
  // before "datas".
  EXPECT_EQ(cursor(a), "1");
  EXPECT_EQ(cursor(*element->Children[1]), "0");
  EXPECT_EQ(cursor(datas), "4");
  // "depth" is found at index 2 before "resistivity" is looked up from the start at index 0. This
  // also explains the 10 that is read, since the first "1" is scaled to one decimal.
  EXPECT_EQ(cursor(*datas.Children[0]), "0");  // the first "resistivity", not the one after "depth"
  // Both readings are missing one field, and each node shows the reset left by its failed lookup.
  EXPECT_EQ(cursor(*datas.Children[1]), "reset");
  EXPECT_EQ(cursor(*datas.Children[2]), "reset");
  EXPECT_EQ(Describe(rs_), "A{100000=10} B{}");

  auto entries = Element("<data><ev>1</ev><depth>1</depth></data><x/><data><depth>2</depth><ev>2</ev></data>");
  ASSERT_EQ(GetAdditionalData(entries.get(), &ev_), 2);
  EXPECT_EQ(cursor(*entries), "3");
  // Here "depth" is looked up before "ev", so the cursor ends on "ev": index 0 in the first entry
  // and index 1 in the second.
  EXPECT_EQ(cursor(*entries->Children[0]), "0");
  EXPECT_EQ(cursor(*entries->Children[2]), "1");
}

TEST_F(LogdataXml, NaturalEvDataWithoutDepthOrEvStopsWithZero) {
  const char* const cases[] = {
      "<data><depth>1</depth><ev>1</ev></data><data><ev>2</ev></data><data><depth>3</depth><ev>3</ev></data>",
      "<data><depth>1</depth><ev>1</ev></data><data><depth>2</depth></data><data><depth>3</depth><ev>3</ev></data>",
  };
  for (const char* xml : cases) {
    SCOPED_TRACE(xml);
    // The prefilled 9=9 entry shows that reading discards earlier contents even when it stops
    // early.
    ev_.Datas = {Entry(9, 9)};
    auto element = Element(xml);
    EXPECT_EQ(GetAdditionalData(element.get(), &ev_), 0);
    // Entries read before the incomplete one are kept, and the third entry is never reached.
    EXPECT_EQ(Describe(ev_), "100000=1");
  }
}

TEST_F(LogdataXml, ResistraLogWithoutNameStopsWithZero) {
  rs_.Logs = {Log(u"old", {})};
  auto element = Element(
      "<log><name>A</name><datas><data><depth>1</depth><resistivity>2</resistivity></data></datas></log>"
      "<log><datas><data><depth>1</depth><resistivity>2</resistivity></data></datas></log>"
      "<log><name>C</name></log>");
  // A log without "name" ends reading with 0, keeping only log A and dropping "old".
  EXPECT_EQ(GetAdditionalData(element.get(), &rs_), 0);
  EXPECT_EQ(Describe(rs_), "A{100000=20}");
}

TEST_F(LogdataXml, ReadingReplacesWhatTheObjectHeld) {
  ev_.Datas = {Entry(9, 9)};
  rs_.Logs = {Log(u"old", {Reading(9, 9)})};
  auto empty = Element();
  // An element with no children yields 0 and empties both objects.
  EXPECT_EQ(GetAdditionalData(empty.get(), &ev_), 0);
  EXPECT_EQ(GetAdditionalData(empty.get(), &rs_), 0);
  EXPECT_EQ(Describe(ev_), "");
  EXPECT_EQ(Describe(rs_), "");

  auto first = Element("<data><depth>1</depth><ev>1</ev></data><log><name>A</name></log>");
  auto second = Element("<data><depth>2</depth><ev>2</ev></data><log><name>B</name></log>");
  // One element serves both classes, because each reads only its own element name, "data" or
  // "log".
  EXPECT_EQ(GetAdditionalData(first.get(), &ev_), 1);
  EXPECT_EQ(GetAdditionalData(first.get(), &rs_), 1);
  EXPECT_EQ(GetAdditionalData(second.get(), &ev_), 1);
  EXPECT_EQ(GetAdditionalData(second.get(), &rs_), 1);
  EXPECT_EQ(Describe(ev_), "200000=2");
  EXPECT_EQ(Describe(rs_), "B{}");
}

TEST_F(LogdataXml, WritesNaturalEvEntries) {
  ev_.Datas = {Entry(1234567, -35), Entry(NO_VALUE, NO_VALUE), Entry(-50000, 0)};
  auto element = Element();
  // Depth is written with two decimals by truncation, so 1234567 gives "12.34", not "12.35".
  // NO_VALUE writes empty elements, and -50000 keeps its sign as "-0.50".
  EXPECT_EQ(BuildAdditionalData(element.get(), &ev_), 3);
  EXPECT_EQ(Xml(*element),
            "<data><depth>12.34</depth><ev>-35</ev></data>"
            "<data><depth/><ev/></data>"
            "<data><depth>-0.50</depth><ev>0</ev></data>");
}

TEST_F(LogdataXml, WritesResistraLogsWithDatasEvenWhenEmpty) {
  rs_.Logs = {Log(u"ショート", {Reading(100000, 1250), Reading(NO_VALUE, NO_VALUE)}), Log(u"", {})};
  auto element = Element();
  // A log with no readings still gets an empty "datas", and an empty name is written as "<name/>".
  EXPECT_EQ(BuildAdditionalData(element.get(), &rs_), 2);
  EXPECT_EQ(Xml(*element),
            "<log><name>ショート</name><datas>"
            "<data><depth>1.00</depth><resistivity>125.0</resistivity></data>"
            "<data><depth/><resistivity/></data>"
            "</datas></log>"
            "<log><name/><datas/></log>");
}

TEST_F(LogdataXml, WritingOnlyAppends) {
  ev_.Datas = {Entry(100000, 1)};
  rs_.Logs = {Log(u"A", {})};
  auto element = Element("<keep>x</keep>");
  EXPECT_EQ(BuildAdditionalData(element.get(), &ev_), 1);
  // Existing children are kept, and each call appends another copy rather than replacing earlier
  // output.
  EXPECT_EQ(BuildAdditionalData(element.get(), &ev_), 1);
  EXPECT_EQ(BuildAdditionalData(element.get(), &rs_), 1);
  EXPECT_EQ(BuildAdditionalData(element.get(), &rs_), 1);
  EXPECT_EQ(Xml(*element),
            "<keep>x</keep>"
            "<data><depth>1.00</depth><ev>1</ev></data><data><depth>1.00</depth><ev>1</ev></data>"
            "<log><name>A</name><datas/></log><log><name>A</name><datas/></log>");

  ev_.Datas.clear();
  rs_.Logs.clear();
  auto empty = Element();
  // With nothing to write, 0 is returned and the element gets no children.
  EXPECT_EQ(BuildAdditionalData(empty.get(), &ev_), 0);
  EXPECT_EQ(BuildAdditionalData(empty.get(), &rs_), 0);
  EXPECT_TRUE(empty->Children.empty());
}

TEST_F(LogdataXml, RoundTripTruncatesAndKeepsEmptyValues) {
  const struct {
    TBasicAdditionalData* data;
    const char* in;
    const char* out;
  } cases[] = {
      {&ev_, "<data><ev/><depth>12.345</depth></data><data><depth>1.23999</depth><ev>-35</ev></data>",
       "<data><depth>12.34</depth><ev/></data><data><depth>1.23</depth><ev>-35</ev></data>"},
      {&rs_,
       "<log><name>A</name><datas><data><depth>12.345</depth><resistivity>3.27</resistivity></data></datas></log>"
       "<log><name>B</name></log>",
       "<log><name>A</name><datas><data><depth>12.34</depth><resistivity>3.2</resistivity></data></datas></log>"
       "<log><name>B</name><datas/></log>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto in = Element(c.in);
    auto out = Element();
    EXPECT_EQ(GetAdditionalData(in.get(), c.data), 2);
    EXPECT_EQ(BuildAdditionalData(out.get(), c.data), 2);
    EXPECT_EQ(Xml(*out), c.out);
  }
}

TEST(LogdataDispatch, NullOrTheWrongClassGivesZeroAndChangesNothing) {
  const char* const xml = "<data><depth>1</depth><ev>1</ev></data><log><name>A</name></log>";
  TResistraDatas resistraAsKind0(u"RS_LOGGING_DATA", 0x1000100);
  resistraAsKind0.Logs = {Log(u"kept", {})};
  TNaturalEvLogData naturalEvAsKind1(u"NATURAL_EV_DATA", 0x1000101);
  naturalEvAsKind1.Datas = {Entry(9, 9)};
  TNaturalEvLogData kind2(u"NATURAL_EV_DATA", 0x1000102);
  kind2.Datas = {Entry(9, 9)};
  TForeignData foreign0(u"OTHER", 0x1000100);
  TForeignData foreign1(u"OTHER", 0x1000101);

  auto element = Element(xml);
  // Code low byte 0x00 expects the natural EV class and 0x01 the resistivity class. A mismatched
  // class, an unknown low byte or null gives 0 for both calls.
  for (TBasicAdditionalData* data : std::initializer_list<TBasicAdditionalData*>{
           nullptr, &resistraAsKind0, &naturalEvAsKind1, &kind2, &foreign0, &foreign1}) {
    SCOPED_TRACE(data == nullptr ? std::string("null") : std::to_string(data->GetCode()));
    EXPECT_EQ(GetAdditionalData(element.get(), data), 0);
    EXPECT_EQ(BuildAdditionalData(element.get(), data), 0);
    // The build calls append nothing, so the element prints unchanged.
    EXPECT_EQ(Xml(*element), xml);
  }
  // The failed reads left each object's earlier contents in place.
  EXPECT_EQ(Describe(resistraAsKind0), "kept{}");
  EXPECT_EQ(Describe(naturalEvAsKind1), "9=9");
  EXPECT_EQ(Describe(kind2), "9=9");
}

TEST(LogdataDispatch, OnlyTheLowByteOfTheCodeCounts) {
  // The low bytes of these codes are 0x00 and 0x01, so they map like 0x1000100 and 0x1000101
  // despite the other bits.
  TNaturalEvLogData naturalEv(u"NATURAL_EV_DATA", 0x2000200);
  TResistraDatas resistra(u"RS_LOGGING_DATA", 0xFF000001);
  auto element = Element("<data><depth>1</depth><ev>1</ev></data><log><name>A</name></log>");
  EXPECT_EQ(GetAdditionalData(element.get(), &naturalEv), 1);
  EXPECT_EQ(GetAdditionalData(element.get(), &resistra), 1);
  auto out = Element();
  EXPECT_EQ(BuildAdditionalData(out.get(), &naturalEv), 1);
  EXPECT_EQ(BuildAdditionalData(out.get(), &resistra), 1);
  EXPECT_EQ(Xml(*out), "<data><depth>1.00</depth><ev>1</ev></data><log><name>A</name><datas/></log>");
}

}  // namespace
