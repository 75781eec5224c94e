/*
 * Checks the XML reading helpers. TElementReader walks the named children of a TLxXmlNode either
 * by lookup or in sequence; in sequential mode a missing required child is logged. ErrorLogTest
 * notes the size of the shared error log at setup, so each test sees only its own reports. Further
 * tests cover IsNumericText, ReadFixFloat, ReadDepth and CurrentInt on odd texts, and show that
 * the quick and general reading paths agree. AddTextChild builds every test tree.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

#include "lib/Boriohelper.h"
#include "lib/Lxerror.h"
#include "tests/NumberTexts.h"
#include "tests/Printers.h"

namespace {

using testing::ElementsAre;

// kMax is 214748364.7 at 1 decimal and 21474.83647 at the five decimals of a depth.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
// Passing kNone gives no message of its own, so a missing child is reported with the reader's
// default text.
const String kNone;

auto HoldsValue(int32_t scaled) { return testing::Field("Value", &TFixFloat::Value, scaled); }

void AddTexts(TLxXmlNode& node, std::initializer_list<std::pair<const char16_t*, const char16_t*>> children) {
  for (const auto& [name, text] : children) AddTextChild(&node, name, text);
}

// A lookup reader standing on a child that carries the text.
struct ReaderOn {
  // found tells whether MoveTo reached the child; tests assert on it before reading through the
  // reader.
  explicit ReaderOn(const String& text) {
    AddTextChild(&node, u"value", text);
    found = reader.MoveTo(u"value", kNone);
  }
  TLxXmlNode node{u"parent"};
  // node is declared before reader, so it is fully built when the reader is constructed over its
  // address.
  TElementReader reader{&node, false};
  bool found = false;
};

// Messages the error log gained since the fixture was set up.
class ErrorLogTest : public testing::Test {
 protected:
  std::vector<String> NewErrors() const {
    std::vector<String> messages;
    for (size_t i = start_; i < ErrorLog().size(); ++i) messages.push_back(ErrorLog()[i].Message);
    return messages;
  }

 private:
  // start_ is set when the fixture is constructed, before the test body runs, so log entries left
  // by earlier tests are excluded.
  size_t start_ = ErrorLog().size();
};

class ElementReaderLookup : public ErrorLogTest {
 protected:
  // data repeats with other between its copies, so the lookups have to skip a child of another
  // name.
  ElementReaderLookup() { AddTexts(node_, {{u"data", u"1"}, {u"data", u"2"}, {u"other", u"x"}, {u"data", u"4"}}); }
  TLxXmlNode node_{u"element"};
};

TEST_F(ElementReaderLookup, MoveNextVisitsEveryChildOfTheNameInOrder) {
  TElementReader reader(&node_, false);
  std::vector<String> seen;
  while (reader.MoveNext(u"data", kNone)) seen.push_back(reader.CurrentText());
  EXPECT_THAT(seen, ElementsAre(u"1", u"2", u"4"));
  EXPECT_FALSE(reader.MoveNext(u"data", kNone));
  EXPECT_EQ(reader.CurrentText(), u"4");  // a failed move keeps the last child found
  EXPECT_TRUE(NewErrors().empty());
}

// Names are compared exactly, so Data misses. A failed MoveTo leaves Current and CurrentName on
// the first data child found before.
TEST_F(ElementReaderLookup, MoveToFindsTheFirstOfTheNameAndKeepsCurrentWhenMissing) {
  TElementReader reader(&node_, false);
  EXPECT_TRUE(reader.MoveTo(u"other", kNone));
  EXPECT_EQ(reader.CurrentText(), u"x");
  EXPECT_TRUE(reader.MoveTo(u"data", kNone));
  EXPECT_EQ(reader.CurrentText(), u"1");
  EXPECT_FALSE(reader.MoveTo(u"missing", kNone));
  EXPECT_FALSE(reader.MoveTo(u"Data", kNone));
  EXPECT_EQ(reader.Current, node_.Children[0].get());
  EXPECT_EQ(reader.CurrentName, u"data");
  EXPECT_TRUE(NewErrors().empty());
}

// A MoveTo, even a failed one, or a MoveNext for another name restarts the MoveNext sequence at
// the first data child.
TEST_F(ElementReaderLookup, MoveToOrAnotherNameStartsMoveNextAgain) {
  TElementReader reader(&node_, false);
  ASSERT_TRUE(reader.MoveNext(u"data", kNone));
  ASSERT_TRUE(reader.MoveNext(u"data", kNone));
  EXPECT_TRUE(reader.MoveTo(u"other", kNone));
  ASSERT_TRUE(reader.MoveNext(u"data", kNone));
  EXPECT_EQ(reader.CurrentText(), u"1");

  ASSERT_TRUE(reader.MoveNext(u"data", kNone));
  EXPECT_FALSE(reader.MoveTo(u"missing", kNone));
  ASSERT_TRUE(reader.MoveNext(u"data", kNone));
  EXPECT_EQ(reader.CurrentText(), u"1");

  ASSERT_TRUE(reader.MoveNext(u"data", kNone));
  ASSERT_TRUE(reader.MoveNext(u"other", kNone));
  ASSERT_TRUE(reader.MoveNext(u"data", kNone));
  EXPECT_EQ(reader.CurrentText(), u"1");
}

class ElementReaderSequential : public ErrorLogTest {};

TEST_F(ElementReaderSequential, ChildrenInOrderPassAndAMissingOneIsReported) {
  TLxXmlNode node(u"element");
  AddTexts(node, {{u"a", u"1"}, {u"b", u"2"}, {u"c", u"3"}});
  node.Next();
  node.Next();  // the reader starts at the first child wherever the cursor stood
  TElementReader reader(&node, true);
  EXPECT_TRUE(reader.MoveTo(u"a", kNone));
  EXPECT_TRUE(reader.MoveTo(u"b", kNone));
  EXPECT_TRUE(reader.MoveTo(u"c", kNone));
  EXPECT_EQ(reader.CurrentText(), u"3");
  EXPECT_FALSE(reader.MoveTo(u"d", kNone));
  EXPECT_THAT(NewErrors(), ElementsAre(u"dがありません"));
}

// A child that did not match is not used up, so c can still be found after b misses. Each miss is
// logged again, and a given message replaces the default one.
TEST_F(ElementReaderSequential, AChildThatDidNotMatchIsOfferedAgain) {
  TLxXmlNode node(u"element");
  AddTexts(node, {{u"a", u"1"}, {u"c", u"3"}});
  TElementReader reader(&node, true);
  EXPECT_TRUE(reader.MoveTo(u"a", kNone));
  EXPECT_FALSE(reader.MoveTo(u"b", kNone));
  EXPECT_FALSE(reader.MoveTo(u"b", u"bの値が読めません"));
  EXPECT_TRUE(reader.MoveTo(u"c", kNone));
  EXPECT_EQ(reader.CurrentText(), u"3");
  EXPECT_THAT(NewErrors(), ElementsAre(u"bがありません", u"bの値が読めません"));
  EXPECT_TRUE(ErrorLog().back().Info1.empty());
  EXPECT_TRUE(ErrorLog().back().Info2.empty());
}

// In sequential mode a MoveNext that finds no child of its name returns false without logging and
// without using up the child it stands on.
TEST_F(ElementReaderSequential, MoveNextIsOptionalAndReportsNothing) {
  TLxXmlNode node(u"element");
  AddTexts(node, {{u"data", u"1"}, {u"data", u"2"}, {u"end", u""}});
  TElementReader reader(&node, true);
  EXPECT_FALSE(reader.MoveNext(u"head", kNone));
  EXPECT_TRUE(reader.MoveNext(u"data", kNone));
  EXPECT_TRUE(reader.MoveNext(u"data", kNone));
  EXPECT_EQ(reader.CurrentText(), u"2");
  EXPECT_FALSE(reader.MoveNext(u"data", kNone));
  EXPECT_TRUE(reader.MoveTo(u"end", kNone));
  EXPECT_FALSE(reader.MoveNext(u"data", kNone));  // after the last child
  EXPECT_TRUE(NewErrors().empty());
}

// A true third argument marks the element optional and suppresses the report; false logs the
// default message or the given one. Only a non-null node with the exact name passes.
TEST_F(ErrorLogTest, CheckElementReportsOnlyARequiredMissingElement) {
  TLxXmlNode depth(u"depth");
  EXPECT_TRUE(CheckElement(&depth, u"depth", false, kNone));
  EXPECT_FALSE(CheckElement(&depth, u"Depth", true, kNone));
  EXPECT_FALSE(CheckElement(nullptr, u"ev", true, kNone));
  EXPECT_TRUE(NewErrors().empty());
  EXPECT_FALSE(CheckElement(nullptr, u"ev", false, kNone));
  EXPECT_FALSE(CheckElement(&depth, u"ev", false, u"電位がない"));
  EXPECT_THAT(NewErrors(), ElementsAre(u"evがありません", u"電位がない"));
}

// Each side of the point seems to go through an int32 conversion, which accepts a sign or a
// leading blank; that is why 5.-5 passes. 23456789012 and 2147483648 overflow int32, and
// -2147483640 is NO_VALUE.
TEST(IsNumericTextTest, AcceptsIntegersAroundOnePoint) {
  const struct {
    const char16_t* text;
    bool numeric;
  } cases[] = {
      {u"0", true},           {u"-12", true},          {u"+7", true},          {u" 5", true},
      {u"12.5", true},        {u"-0.5", true},         {u"007.010", true},     {u"5.-5", true},
      {u"5.+5", true},        {u"5. 5", true},         {u"2147483647", true},
      {u"", false},           {u"5 ", false},          {u"abc", false},        {u"1e3", false},
      {u".5", false},         {u"5.", false},          {u".", false},          {u"-", false},
      {u"1.2.3", false},      {u"1,5", false},         {u"1.23456789012", false},
      {u"2147483648", false}, {u"-2147483640", false},  // the reserved NO_VALUE
      {u"1.-2147483640", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    EXPECT_EQ(IsNumericText(c.text), c.numeric);
  }
}

// Values are read at the given decimals and cut like SetText. Any failure gives NO_VALUE instead
// of raising: 2147483647 passes IsNumericText but at 1 decimal scales past kMax.
TEST(ReadFixFloatTest, ReadsPlainNumbersAndGivesNoValueForAnythingElse) {
  const struct {
    const char16_t* text;
    int32_t value;
  } cases[] = {
      {u"12.5", 125},
      {u"12.55", 125},
      {u"-0.5", -5},
      {u"42", 420},
      {u" 3.2", 32},
      {u"214748364.7", kMax},
      {u"", NO_VALUE},
      {u"abc", NO_VALUE},
      {u".5", NO_VALUE},
      {u"5.", NO_VALUE},
      {u"1e3", NO_VALUE},
      {u"1.23456789012", NO_VALUE},
      {u"5.-5", NO_VALUE},
      {u"5.+5", NO_VALUE},
      {u"5. 5", NO_VALUE},
      {u"214748364.8", NO_VALUE},
      {u"2147483647", NO_VALUE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    ReaderOn on(c.text);
    ASSERT_TRUE(on.found);
    const TFixFloat value = ReadFixFloat(on.reader, 1);
    EXPECT_THAT(value, HoldsValue(c.value));
    EXPECT_EQ(value.Decimals, 1);
    EXPECT_EQ(value.Attr, 0x202);
  }
  ReaderOn three(u"1.23456");
  // 1.23456 at 3 decimals is cut to 1234.
  EXPECT_THAT(ReadFixFloat(three.reader, 3), HoldsValue(1234));
}

// ReadDepth gives NO_VALUE where SetText on a depth raises, as with 30000. It also refuses 5.-5
// even though IsNumericText accepts it.
TEST(ReadDepthTest, ReadsPlainNumbersAndGivesNoValueForAnythingElse) {
  const struct {
    const char16_t* text;
    int32_t value;
    const char16_t* written;
  } cases[] = {
      {u"10.25", 1025000, u"10.25"},
      {u"10.257", 1025700, u"10.25"},
      {u"-0.5", -50000, u"-0.50"},
      {u"21474.83647", kMax, u"21474.83"},
      {u"5.-5", NO_VALUE, u""},  // not 4.95
      {u"5.+5", NO_VALUE, u""},
      {u"30000", NO_VALUE, u""},
      {u"abc", NO_VALUE, u""},
      {u"", NO_VALUE, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    ReaderOn on(c.text);
    ASSERT_TRUE(on.found);
    const TDepth depth = ReadDepth(on.reader);
    EXPECT_THAT(depth, HoldsValue(c.value));
    EXPECT_EQ(depth.GetText(), c.written);
    EXPECT_EQ(depth.Decimals, 5);
    EXPECT_EQ(depth.Attr, 0x11202);
  }
}

// Plain texts are read without the general checks. A blank in front is skipped by the
// integer conversion behind IsNumericText and trimmed by SetText, but keeps the text off
// the short way, so both ways must give the same value for every text.
TEST(ReadNumberTest, PlainAndGeneralReadingAgreeOnOddTexts) {
  int values = 0;
  for (const String& text : NumberTexts()) {
    SCOPED_TRACE(testing::Message() << "\"" << ToUtf8(text) << "\"");
    ReaderOn plain(text), general(u" " + text);
    ASSERT_TRUE(plain.found && general.found);
    const int32_t depth = ReadDepth(plain.reader).Value;
    EXPECT_EQ(depth, ReadDepth(general.reader).Value);
    EXPECT_EQ(ReadFixFloat(plain.reader, 1).Value, ReadFixFloat(general.reader, 1).Value);
    EXPECT_EQ(ReadFixFloat(plain.reader, 8).Value, ReadFixFloat(general.reader, 8).Value);
    if (depth != NO_VALUE) ++values;
  }
  EXPECT_GT(values, 100);  // the table reaches the readable texts as well
}

// Running the cases with two different defaults shows that a failed conversion returns the
// caller's default rather than a fixed value.
TEST(CurrentIntTest, ConvertsWholeNumbersAndGivesTheDefaultOtherwise) {
  const struct {
    const char16_t* text;
    bool converts;
    int32_t value;
  } cases[] = {
      {u"42", true, 42},  {u"-35", true, -35}, {u" 7", true, 7},   {u"+0", true, 0},
      {u"", false, 0},    {u"4.2", false, 0},  {u"abc", false, 0}, {u"7 ", false, 0},
      {u"2147483648", false, 0},
  };
  for (const int32_t def : {NO_VALUE, -1}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "\"" << ToUtf8(c.text) << "\", default " << def);
      ReaderOn on(c.text);
      ASSERT_TRUE(on.found);
      EXPECT_EQ(on.reader.CurrentInt(def), c.converts ? c.value : def);
    }
  }
}

// The new child goes after any existing children, is returned, and has its Parent set to the node
// it was added to.
TEST(AddTextChildTest, AppendsANamedChildWithItsText) {
  TLxXmlNode node(u"data");
  node.AddChild(u"first");
  TLxXmlNode* child = AddTextChild(&node, u"ev", u"-35");
  ASSERT_EQ(node.Children.size(), 2u);
  EXPECT_EQ(node.Children[1].get(), child);
  EXPECT_EQ(child->Name, u"ev");
  EXPECT_EQ(child->Text, u"-35");
  EXPECT_EQ(child->Parent, &node);
}

}  // namespace
