// The project-file scanner: refuses every text that is not well-formed XML 1.0 with the
// place of its first fault, and reports elements, tag offsets and decoded texts of the rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/projectfile/XmlScanner.h"

namespace {

// Writes each event as a line; a start or end tag is followed by the input's bytes at its
// offsets, so a wrong offset shows. Texts split over several calls are joined.
class Recorder : public XmlHandler {
 public:
  // Holds a view of the input, which must outlive the recorder so tag offsets can be cut from it.
  explicit Recorder(std::string_view input) : input_(input) {}

  // Formats a start event as "S name x=[value] | raw tag", adding " (empty)" for a self-closing
  // tag. Values in brackets are the decoded ones, and the raw tag shows them as written.
  void StartElement(std::string_view name, const std::vector<XmlAttribute>& attributes, size_t tagBegin,
                    size_t tagEnd, bool selfClosing) override {
    std::string event = "S " + std::string(name);
    for (const XmlAttribute& a : attributes) event += " " + std::string(a.name) + "=[" + std::string(a.value) + "]";
    // tagEnd is one past the tag's last byte, so for "<a/>" the offsets 0 and 4 give back the
    // whole tag.
    event += " | " + std::string(input_.substr(tagBegin, tagEnd - tagBegin));
    if (selfClosing) event += " (empty)";
    events.push_back(event);
  }
  // For a self-closing element the end event carries the same offsets as the start, which is why
  // the cases expect "E a | <a/>".
  void EndElement(std::string_view name, size_t tagBegin, size_t tagEnd) override {
    events.push_back("E " + std::string(name) + " | " + std::string(input_.substr(tagBegin, tagEnd - tagBegin)));
  }
  void Text(std::string_view text) override {
    // Every text call must carry at least one byte.
    EXPECT_FALSE(text.empty());
    // A text that follows a text is merged: "T [x]" followed by "y" loses its closing bracket and
    // becomes "T [xy]". This keeps the cases independent of how the scanner splits a run around
    // comments, PIs or references.
    if (!events.empty() && events.back().starts_with("T ")) {
      events.back().pop_back();
      events.back() += std::string(text) + "]";
    } else {
      events.push_back("T [" + std::string(text) + "]");
    }
  }

  // One line per event, in the order the events arrived.
  std::vector<std::string> events;

 private:
  std::string_view input_;
};

// Counts events only, for the large documents.
class Counter : public XmlHandler {
 public:
  // Counts start tags and tracks nesting, keeping the deepest depth reached.
  void StartElement(std::string_view, const std::vector<XmlAttribute>&, size_t, size_t, bool) override {
    ++starts;
    ++depth;
    maxDepth = std::max(maxDepth, depth);
  }
  // Each end lowers the depth again, so a whole document returns it to 0.
  void EndElement(std::string_view, size_t, size_t) override {
    ++ends;
    --depth;
  }
  void Text(std::string_view) override { ++texts; }

  size_t starts = 0, ends = 0, texts = 0, depth = 0, maxDepth = 0;
};

// One refused input: where its fault is expected, as a 1-based line and column, and a fragment of
// the message.
struct Malformed {
  const char* what;
  std::string input;
  int line, column;
  const char* reason;  // a part of the message that names the fault
};

TEST(XmlScannerTest, RefusesMalformedDocumentsAtTheirFirstFault) {
  // Columns count characters, not bytes. In "duplicate attribute" the second x is the 10th
  // character. In "column counts characters" each of the three CJK characters after "<a>" counts
  // as one, putting & at column 7. A BOM takes no column, CR LF and a lone CR each end one line,
  // and even a reference after the root is reported as text after the root.
  const std::vector<Malformed> cases = {
      {"duplicate attribute", R"(<a x="1" x="2"/>)", 1, 10, "属性 x が重複しています"},
      {"duplicate attribute, other quotes", "<a\n y='1'\n y=\"1\"/>", 3, 2, "重複"},
      {"second root", "<a/>\n<b/>", 2, 1, "ルート要素の後に別の要素"},
      {"second root after a comment", "<a></a><!-- c --><a></a>", 1, 18, "ルート要素の後に別の要素"},
      {"text after the root", "<a/>\n  x", 2, 3, "ルート要素の後に文字"},
      {"text before the root", "<?xml version=\"1.0\"?> x<a/>", 1, 23, "ルート要素の前に文字"},
      {"reference outside the root", "<a/>&amp;", 1, 5, "ルート要素の後に文字"},
      {"bare ampersand", "<a>fish & chips</a>", 1, 9, "&amp;"},
      {"ampersand at the end of an attribute", R"(<a x="R&"/>)", 1, 8, "&amp;"},
      {"reference without semicolon", "<a>&lt</a>", 1, 4, "; で終わっていません"},
      {"< in an attribute value", R"(<a x="1<2"/>)", 1, 8, "< は使えません"},
      {"undefined entity", "<a>&nbsp;</a>", 1, 4, "実体 nbsp が定義されていません"},
      {"undefined entity in an attribute", R"(<a x="&e;"/>)", 1, 7, "定義されていません"},
      {"declared entity used", "<!DOCTYPE a [<!ENTITY e \"x\">]>\n<a>&e;</a>", 2, 4, "&e; には対応していません"},
      {"parameter entity is not a general one", "<!DOCTYPE a [<!ENTITY % e \"x\">]><a>&e;</a>", 1, 36,
       "定義されていません"},
      {"raw control character", std::string("<a>x\x01</a>"), 1, 5, "U+0001"},
      {"raw NUL in an attribute", std::string("<a x=\"\0\"/>", 10), 1, 7, "U+0000"},
      {"control character in a comment", "<!-- \x1B --><a/>", 1, 6, "U+001B"},
      {"control character as a reference", "<a>&#1;</a>", 1, 4, "&#1; は XML で使えない文字"},
      {"NUL as a hex reference", "<a>&#x0;</a>", 1, 4, "使えない文字"},
      {"surrogate as a reference", "<a x='&#xD800;'/>", 1, 7, "使えない文字"},
      {"reference beyond Unicode", "<a>&#1114112;</a>", 1, 4, "使えない文字"},
      {"huge reference", "<a>&#x1000000000000000041;</a>", 1, 4, "使えない文字"},
      {"U+FFFE as a reference", "<a>&#xFFFE;</a>", 1, 4, "使えない文字"},
      {"reference without digits", "<a>&#x;</a>", 1, 4, "文字参照が正しくありません"},
      {"decimal reference with a hex digit", "<a>&#1a;</a>", 1, 4, "文字参照が正しくありません"},
      {"lone continuation byte", "<a>\x80</a>", 1, 4, "0x80"},
      {"overlong two-byte form", "<a>\xC0\xAF</a>", 1, 4, "0xC0"},
      {"overlong three-byte form", "<a>\xE0\x80\xAF</a>", 1, 4, "UTF-8"},
      {"overlong four-byte form", "<a>\xF0\x8F\xBF\xBF</a>", 1, 4, "UTF-8"},
      {"encoded surrogate", "<a>\xED\xA0\x80</a>", 1, 4, "UTF-8"},
      {"beyond U+10FFFF", "<a>\xF4\x90\x80\x80</a>", 1, 4, "UTF-8"},
      {"F5 lead byte", "<a>\xF5\x80\x80\x80</a>", 1, 4, "UTF-8"},
      {"truncated sequence", "<a>\xE6\x97</a>", 1, 4, "UTF-8"},
      {"truncated at the very end", "<a/>\n\xE6", 2, 1, "ルート要素の後に文字"},
      {"invalid UTF-8 in a name", "<a\xFF/>", 1, 3, "0xFF"},
      {"invalid UTF-8 in an attribute value", "<a x='\xC3('/>", 1, 7, "0xC3"},
      {"U+FFFF as a character", "<a>\xEF\xBF\xBF</a>", 1, 4, "U+FFFF"},
      {"unclosed element", "<a>\n<b>\n</b>", 3, 5, "要素 <a> (1 行目) が閉じられていません"},
      {"unclosed start tag", "<a x='1'", 1, 1, "タグ <a が閉じられていません"},
      {"unclosed attribute value", "<a x='1>", 1, 6, "値が閉じられていません"},
      {"mismatched end tag", "<a><b></a>", 1, 7, "</a> が開始タグ <b> と対応していません"},
      {"end tag longer than the open name", "<a></ab>", 1, 4, "</ab> が開始タグ <a> と対応していません"},
      {"end tag shorter than the open name", "<ab></a>\n", 1, 5, "</a> が開始タグ <ab> と対応していません"},
      {"long names differing in their last byte", "<resistivity_values_x></resistivity_values_y>\n", 1, 23,
       "対応していません"},
      {"eight-byte names differing in their last byte", "<r><abcdefgh></abcdefgi></r>", 1, 14, "対応していません"},
      {"end tag without start", "</a>", 1, 1, "対応する開始タグがありません"},
      {"space before the end tag's name", "<a></ a>", 1, 6, "要素名が正しくありません"},
      {"attribute in an end tag", "<a></a x='1'>", 1, 8, "> で閉じられていません"},
      {"]]> in text", "<a>x]]>y</a>", 1, 5, "]]> は使えません"},
      {"]]> after more brackets", "<a>]]]></a>", 1, 5, "]]> は使えません"},
      {"-- in a comment", "<!-- a -- b --><a/>", 1, 8, "-- は使えません"},
      {"comment ending in --->", "<a><!-- a ---></a>", 1, 11, "-- は使えません"},
      {"unclosed comment", "<a/><!-- a", 1, 5, "コメントが閉じられていません"},
      {"declaration after a newline", "\n<?xml version=\"1.0\"?><a/>", 2, 1, "XML 宣言は文書の先頭"},
      {"declaration after a comment", "<!-- c --><?xml version=\"1.0\"?><a/>", 1, 11, "XML 宣言は文書の先頭"},
      {"declaration inside the root", "<a><?xml version=\"1.0\"?></a>", 1, 4, "XML 宣言は文書の先頭"},
      {"PI target XML in other case", "<a><?XmL x?></a>", 1, 6, "処理命令名 XmL は使えません"},
      {"PI without a space after its target", "<?pi?x?><a/>", 1, 5, "空白が必要"},
      {"unclosed PI", "<a/><?pi x", 1, 5, "処理命令が閉じられていません"},
      {"declaration without version", "<?xml encoding=\"UTF-8\"?><a/>", 1, 7, "version がありません"},
      {"declaration with version 2.0", "<?xml version=\"2.0\"?><a/>", 1, 16, "version が正しくありません"},
      {"declaration out of order", "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"UTF-8\"?><a/>", 1, 38,
       "XML 宣言が正しくありません"},
      {"standalone maybe", "<?xml version='1.0' standalone='maybe'?><a/>", 1, 33, "standalone は yes か no"},
      {"encoding starting with a digit", "<?xml version='1.0' encoding='8bit'?><a/>", 1, 31, "encoding"},
      {"declaration without a space", "<?xml version='1.0'encoding='UTF-8'?><a/>", 1, 20, "XML 宣言が正しくありません"},
      {"element name starting with a digit", "<1a/>", 1, 2, "要素名が正しくありません"},
      {"element name starting with a dash", "<-a/>", 1, 2, "要素名が正しくありません"},
      {"attribute name starting with a digit", "<a 1b='x'/>", 1, 4, "属性名として正しくない"},
      {"multiplication sign in a name", "<a\xC3\x97/>", 1, 3, "属性名として正しくない"},
      {"combining mark starting a name", "<\xCC\x80" "a/>", 1, 2, "要素名が正しくありません"},
      {"space after <", "< a/>", 1, 2, "要素名が正しくありません"},
      {"no space between attributes", R"(<a x="1"y="2"/>)", 1, 9, "空白が必要"},
      {"attribute without =", R"(<a x "1"/>)", 1, 6, "= がありません"},
      {"unquoted attribute value", "<a x=1/>", 1, 6, "引用符で囲まれていません"},
      {"slash inside a tag", "<a / >", 1, 4, "> がありません"},
      {"CDATA before the root", "<![CDATA[x]]><a/>", 1, 1, "CDATA セクションはルート要素の中"},
      {"CDATA after the root", "<a/><![CDATA[x]]>", 1, 5, "CDATA セクションはルート要素の中"},
      {"unclosed CDATA", "<a><![CDATA[x]]</a>", 1, 4, "CDATA セクションが閉じられていません"},
      {"unknown <! markup", "<a><!ELEMENT a ANY></a>", 1, 4, "<! の後が正しくありません"},
      {"lone <", "<a/><", 1, 5, "< の後に何もありません"},
      {"DOCTYPE after the root", "<a/><!DOCTYPE a>", 1, 5, "DOCTYPE はルート要素の前"},
      {"second DOCTYPE", "<!DOCTYPE a><!DOCTYPE a><a/>", 1, 13, "DOCTYPE が2つあります"},
      {"unclosed DOCTYPE", "<!DOCTYPE a [<!ELEMENT a ANY>", 1, 1, "DOCTYPE が閉じられていません"},
      {"junk in the internal subset", "<!DOCTYPE a [ x ]><a/>", 1, 15, "内部サブセット"},
      {"< inside a declaration", "<!DOCTYPE a [<!ATTLIST a b CDATA <x>]><a/>", 1, 34, "宣言の中に <"},
      {"parameter entity in an entity value", "<!DOCTYPE a [<!ENTITY e \"%p;\">]><a/>", 1, 26,
       "パラメータ実体を参照できません"},
      {"bare & in an entity value", "<!DOCTYPE a [<!ENTITY e \"a & b\">]><a/>", 1, 28, "参照になっていません"},
      {"bad character reference in an entity value", "<!DOCTYPE a [<!ENTITY e \"&#0;\">]><a/>", 1, 26,
       "使えない文字"},
      {"bad character in a public identifier", "<!DOCTYPE a PUBLIC \"a{b\" \"c\"><a/>", 1, 22, "公開識別子"},
      {"PUBLIC without a system literal", "<!DOCTYPE a PUBLIC \"ab\"><a/>", 1, 24, "システム識別子"},
      {"empty document", "", 1, 1, "ルート要素がありません"},
      {"only a prolog", "<?xml version='1.0'?>\n<!-- c -->\n", 3, 1, "ルート要素がありません"},
      {"BOM only", "\xEF\xBB\xBF", 1, 1, "ルート要素がありません"},
      // Line ends: CR LF is one, a lone CR is one; columns count characters.
      {"line after CR LF", "<a>\r\n\r\n  &bad;</a>", 3, 3, "bad"},
      {"line after lone CRs", "<a>\r\r&bad;</a>", 3, 1, "bad"},
      {"column counts characters", "<a>日本語&bad;</a>", 1, 7, "bad"},
      {"column after a BOM", "\xEF\xBB\xBF<a>&bad;</a>", 1, 4, "bad"},
      {"column after a four-byte character", "<a>\xF0\x9F\x98\x80&bad;</a>", 1, 5, "bad"},
  };
  // Every input must be refused at the expected place, with a message containing the expected
  // fragment.
  for (const Malformed& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder recorder(c.input);
    XmlFault fault;
    EXPECT_FALSE(ScanXml(c.input, recorder, fault));
    EXPECT_EQ(fault.line, c.line);
    EXPECT_EQ(fault.column, c.column);
    EXPECT_NE(fault.reason.find(c.reason), std::string::npos) << fault.reason;
    // The offset may equal the input's size but never go beyond it. For the empty document both
    // are 0.
    EXPECT_LE(fault.offset, c.input.size());
  }
}

// One accepted input and the events the Recorder must write for it, in order.
struct WellFormed {
  const char* what;
  std::string input;
  std::vector<std::string> events;
};

TEST(XmlScannerTest, ReportsElementsOffsetsAndDecodedTextsOfWellFormedDocuments) {
  // The first case shows that the prolog adds nothing: the declaration, comments, PIs and the
  // whole DOCTYPE yield no events. In attribute b the CR LF becomes one space while the &#x9;
  // reference stays a tab. In text, CR LF becomes LF. CDATA content passes as written, and
  // "</project >" may end with a space.
  const std::vector<WellFormed> cases = {
      {"everything a prolog may hold, CR LF line ends",
       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone='yes'?>\r\n"
       "<!-- head -->\r\n"
       "<?style href=\"a.css\"?>\r\n"
       "<!DOCTYPE project PUBLIC \"-//Resistra//Project 1.0//JA\" \"project.dtd\" [\r\n"
       "  <!ELEMENT project (boring)*>\r\n"
       "  <!ATTLIST boring name CDATA \"]>\" kind (a|b) 'a'>\r\n"
       "  <!ENTITY company \"&#x682A; &amp; <b>x</b> ]>\">\r\n"
       "  <!ENTITY % local SYSTEM \"local.ent\">\r\n"
       "  %local;\r\n"
       "  <!ENTITY logo SYSTEM \"logo.png\" NDATA png>\r\n"
       "  <!NOTATION png PUBLIC \"image/png\">\r\n"
       "  <!-- ] > -->\r\n"
       "  <?note ]> ?>\r\n"
       "]>\r\n"
       "<project a='1 &lt; 2' b=\"x&#x9;y\r\nz\">\r\n"
       "  <boring name=\"No.1\">深度<![CDATA[<raw> & ]] ]>]]>&amp;&#26085;</boring>\r\n"
       "  <地点 名前=\"東\"/>\r\n"
       "</project >\r\n"
       "<!-- tail --><?done?>\n",
       {"S project a=[1 < 2] b=[x\ty z] | <project a='1 &lt; 2' b=\"x&#x9;y\r\nz\">", "T [\n  ]",
        "S boring name=[No.1] | <boring name=\"No.1\">", "T [深度<raw> & ]] ]>&日]", "E boring | </boring>",
        "T [\n  ]", "S 地点 名前=[東] | <地点 名前=\"東\"/> (empty)", "E 地点 | <地点 名前=\"東\"/>", "T [\n]",
        "E project | </project >"}},
      {"empty root", "<a/>", {"S a | <a/> (empty)", "E a | <a/>"}},
      {"whitespace-only texts are reported",
       "<a> <b>\t</b>\n</a>",
       {"S a | <a>", "T [ ]", "S b | <b>", "T [\t]", "E b | </b>", "T [\n]", "E a | </a>"}},
      {"lone CR in text and attribute, tab and LF in an attribute",
       "<a x='1\r2\t3\n4\r\n5'>x\ry\r</a>",
       {"S a x=[1 2 3 4 5] | <a x='1\r2\t3\n4\r\n5'>", "T [x\ny\n]", "E a | </a>"}},
      {"character references keep their white space in attributes",
       "<a x='&#10;&#13;&#9;'/>",
       {"S a x=[\n\r\t] | <a x='&#10;&#13;&#9;'/> (empty)", "E a | <a x='&#10;&#13;&#9;'/>"}},
      {"the five predefined entities and a supplementary character",
       "<a>&lt;&gt;&amp;&apos;&quot;&#x1F600;</a>",
       {"S a | <a>", "T [<>&'\"\xF0\x9F\x98\x80]", "E a | </a>"}},
      {"quotes of the other kind inside values, > in a value",
       R"(<a x='say "hi"' y="it's" z="a>b"/>)",
       {R"(S a x=[say "hi"] y=[it's] z=[a>b] | <a x='say "hi"' y="it's" z="a>b"/> (empty))",
        R"(E a | <a x='say "hi"' y="it's" z="a>b"/>)"}},
      {"names from the wider ranges",
       "<データ:x-1.2 _\xC2\xB7y='1'><ÿ\xCC\x80/></データ:x-1.2>",
       {"S データ:x-1.2 _\xC2\xB7y=[1] | <データ:x-1.2 _\xC2\xB7y='1'>", "S ÿ\xCC\x80 | <ÿ\xCC\x80/> (empty)",
        "E ÿ\xCC\x80 | <ÿ\xCC\x80/>", "E データ:x-1.2 | </データ:x-1.2>"}},
      {"comments, PIs and CDATA inside the root; text split around them",
       "<a>x<!---->y<!-- - -->z<?pi?>w<![CDATA[]]>v<?xml-stylesheet href='s'?></a>",
       {"S a | <a>", "T [xyzwv]", "E a | </a>"}},
      {"end tags of names of many lengths",
       "<resistivity_values_x><abcdefgh><abcdefghi></abcdefghi></abcdefgh></resistivity_values_x>",
       {"S resistivity_values_x | <resistivity_values_x>", "S abcdefgh | <abcdefgh>", "S abcdefghi | <abcdefghi>",
        "E abcdefghi | </abcdefghi>", "E abcdefgh | </abcdefgh>", "E resistivity_values_x | </resistivity_values_x>"}},
      {"single brackets in text", "<a>]] >]</a>", {"S a | <a>", "T []] >]]", "E a | </a>"}},
      {"DOCTYPE without subset, white space around the root",
       "<!DOCTYPE a SYSTEM 'a.dtd'>\n\n<a\n\tx = \"1\"\n/>\n\n",
       {"S a x=[1] | <a\n\tx = \"1\"\n/> (empty)", "E a | <a\n\tx = \"1\"\n/>"}},
      {"U+FFFD and C1 controls are XML characters",
       "<a>\xEF\xBF\xBD\xC2\x85\x7F</a>",
       {"S a | <a>", "T [\xEF\xBF\xBD\xC2\x85\x7F]", "E a | </a>"}},
  };
  // Each case is scanned alone with a fresh recorder whose offsets refer to that case's input.
  for (const WellFormed& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder recorder(c.input);
    XmlFault fault;
    // On a wrong refusal the place and reason are printed, so the failure shows where the scanner
    // stopped.
    EXPECT_TRUE(ScanXml(c.input, recorder, fault)) << fault.line << ":" << fault.column << " " << fault.reason;
    EXPECT_EQ(recorder.events, c.events);
  }
}

std::string Subset(std::string_view declarations) { return "<!DOCTYPE a [" + std::string(declarations) + "]><a/>"; }

// One refused subset. The fault's place is given as text to search for rather than as a number.
struct MalformedSubset {
  const char* what;
  std::string input;
  const char* at;      // the input from the fault's place on, unique in it
  const char* reason;  // a part of the message that names the fault
};

TEST(XmlScannerTest, RefusesMalformedInternalSubsetsWhereTheyGoWrong) {
  // In "ELEMENT without a content model" the fault is at ">]", the > right after the name, where a
  // space was needed. In "| and , in nested groups" the mix inside the inner group passes, but the
  // outer group is refused at "|e". A parameter entity reference is refused inside a declaration,
  // yet the accepting test below takes it between declarations.
  const std::vector<MalformedSubset> cases = {
      {"ELEMENT without a content model", Subset("<!ELEMENT a>"), ">]", "<!ELEMENT a の後に空白が必要です"},
      {"ELEMENT glued to its name", Subset("<!ELEMENTa ANY>"), "a ANY", "<!ELEMENT の後に空白"},
      {"ELEMENT with a group for a name", Subset("<!ELEMENT (a) ANY>"), "(a)", "要素名が正しくありません"},
      {"content model in lower case", Subset("<!ELEMENT a empty>"), "empty", "要素 a の内容モデルが正しくありません"},
      {"two content models", Subset("<!ELEMENT a EMPTY ANY>"), "ANY>", "> で閉じられていません"},
      {"empty group", Subset("<!ELEMENT a ()>"), ")>", "要素名か ( が必要です"},
      {"choice ending in |", Subset("<!ELEMENT a (b|)>"), ")>", "要素名か ( が必要です"},
      {"| and , in one group", Subset("<!ELEMENT a (b|c,d)>"), ",d", "| と , は混ぜられません"},
      {"| and , in nested groups are fine, in the outer one not", Subset("<!ELEMENT a ((b|c),d|e)>"), "|e",
       "| と , は混ぜられません"},
      {"group left open", Subset("<!ELEMENT a ((b)>"), ">]", "| か , か ) が必要です"},
      {"one parenthesis too many", Subset("<!ELEMENT a (b))>"), ")>", "> で閉じられていません"},
      {"space before an occurrence", Subset("<!ELEMENT a (b *)>"), "*)", "| か , か ) が必要です"},
      {"space before the group's occurrence", Subset("<!ELEMENT a (b) *>"), "*>", "> で閉じられていません"},
      {"two occurrences", Subset("<!ELEMENT a (b?+)>"), "+)", "| か , か ) が必要です"},
      {"#PCDATA after a name", Subset("<!ELEMENT a (b|#PCDATA)*>"), "#PCDATA", "#PCDATA は内容モデルの先頭"},
      {"#PCDATA in a nested group", Subset("<!ELEMENT a ((#PCDATA))>"), "#PCDATA", "#PCDATA は内容モデルの先頭"},
      {"mixed content without *", Subset("<!ELEMENT a (#PCDATA|b)>"), ">]", ")* で閉じます"},
      {"mixed content with +", Subset("<!ELEMENT a (#PCDATA|b)+>"), "+>", ")* で閉じます"},
      {"mixed content in a sequence", Subset("<!ELEMENT a (#PCDATA,b)*>"), ",b", "#PCDATA の後に | か )"},
      {"mixed content with a group", Subset("<!ELEMENT a (#PCDATA|(b))*>"), "(b)", "| の後に要素名が必要です"},
      {"comment inside ELEMENT", Subset("<!ELEMENT a -- note -- ANY>"), "-- note", "宣言の中にはコメントを書けません"},
      {"comment markup inside ATTLIST", Subset("<!ATTLIST a <!-- x --> b CDATA #IMPLIED>"), "<!-- x",
       "宣言の中にはコメントを書けません"},
      {"parameter entity as a content model", Subset("<!ENTITY % m '(b)'><!ELEMENT a %m;>"), "%m;>",
       "宣言の中ではパラメータ実体を参照できません"},
      {"parameter entity inside a group", Subset("<!ELEMENT a (b|%c;)>"), "%c;", "パラメータ実体を参照できません"},
      {"parameter entity as attribute definitions", Subset("<!ATTLIST a %atts;>"), "%atts;",
       "パラメータ実体を参照できません"},
      {"parameter entity as an entity's name", Subset("<!ENTITY %e; 'x'>"), "e; 'x'", "<!ENTITY % の後に空白"},
      {"attribute without a type", Subset("<!ATTLIST a b>"), ">]", "属性 b の後に空白が必要です"},
      {"attribute without a default", Subset("<!ATTLIST a b CDATA>"), ">]", "属性 b の型の後に空白が必要です"},
      {"unknown attribute type", Subset("<!ATTLIST a b STRING #IMPLIED>"), "STRING", "属性 b の型が正しくありません"},
      {"type in lower case", Subset("<!ATTLIST a b cdata #IMPLIED>"), "cdata", "属性 b の型が正しくありません"},
      {"unknown default keyword", Subset("<!ATTLIST a b CDATA #DEFAULT>"), "#DEFAULT", "属性 b の既定値が正しくありません"},
      {"unquoted default", Subset("<!ATTLIST a b CDATA x>"), "x>", "属性 b の既定値が正しくありません"},
      {"#FIXED without a value", Subset("<!ATTLIST a b CDATA #FIXED>"), ">]", "#FIXED の後に空白が必要です"},
      {"#FIXED glued to its value", Subset("<!ATTLIST a b CDATA #FIXED'x'>"), "'x'", "#FIXED の後に空白"},
      {"definitions without space between", Subset("<!ATTLIST a b CDATA 'x'c CDATA #IMPLIED>"), "c CDATA",
       "<!ATTLIST a の属性定義の前に空白が必要です"},
      {"ATTLIST left open", Subset("<!ATTLIST a b CDATA #IMPLIED"), "]>", "> で閉じられていません"},
      {"empty enumeration value", Subset("<!ATTLIST a b (x|) 'x'>"), ")", "属性 b の列挙する値が正しくありません"},
      {"enumeration without |", Subset("<!ATTLIST a b (x y) 'x'>"), "y)", "属性 b の列挙に | か ) が必要です"},
      {"NOTATION glued to its group", Subset("<!ATTLIST a b NOTATION(n) #IMPLIED>"), "(n)", "NOTATION の後に空白"},
      {"NOTATION without a group", Subset("<!ATTLIST a b NOTATION n #IMPLIED>"), "n #", "NOTATION の後に ( が必要"},
      {"notation that is no name", Subset("<!ATTLIST a b NOTATION (1n) #IMPLIED>"), "1n", "列挙する値が正しくありません"},
      {"< in a default", Subset("<!ATTLIST a b CDATA 'x<y'>"), "<y", "属性 b の既定値に < は使えません"},
      {"bare & in a default", Subset("<!ATTLIST a b CDATA 'a & b'>"), "& b", "& の後に参照の名前がありません"},
      {"undeclared entity in a default", Subset("<!ATTLIST a b CDATA '&e;'>"), "&e;", "実体 e が定義されていません"},
      {"entity declared after the default", Subset("<!ATTLIST a b CDATA '&e;'><!ENTITY e 'x'>"), "&e;'>",
       "実体 e が定義されていません"},
      {"parameter entity is no general one in a default", Subset("<!ENTITY % e 'x'><!ATTLIST a b CDATA '&e;'>"),
       "&e;'>", "実体 e が定義されていません"},
      {"declared entity in a default", Subset("<!ENTITY e 'x'><!ATTLIST a b CDATA '&e;'>"), "&e;'>",
       "実体参照 &e; には対応していません"},
      {"bad character reference in a default", Subset("<!ATTLIST a b CDATA '&#xFFFF;'>"), "&#xFFFF;", "使えない文字"},
      {"control character in a default", Subset("<!ATTLIST a b CDATA '\x01'>"), "\x01", "U+0001"},
      {"default left open", "<!DOCTYPE a [<!ATTLIST a b CDATA 'x>]>", "'x>", "既定値が閉じられていません"},
      {"NOTATION without an identifier", Subset("<!NOTATION n>"), ">]", "<!NOTATION n の後に空白が必要です"},
      {"NOTATION with a bare literal", Subset("<!NOTATION n 'x'>"), "'x'", "記法 n には SYSTEM か PUBLIC が必要です"},
      {"SYSTEM notation without its literal", Subset("<!NOTATION n SYSTEM>"), ">]", "SYSTEM や PUBLIC の後に空白"},
      {"public identifier with a brace", Subset("<!NOTATION n PUBLIC 'a{b'>"), "{b", "公開識別子に使えない文字"},
      {"literals without space between", Subset("<!NOTATION n PUBLIC 'p''s'>"), "'s'", "公開識別子の後に空白"},
      {"NDATA on a notation", Subset("<!NOTATION n SYSTEM 's' NDATA m>"), "NDATA", "> で閉じられていません"},
      {"NDATA on a parameter entity", Subset("<!ENTITY % p SYSTEM 'p' NDATA n>"), "NDATA", "パラメータ実体に NDATA"},
      {"NDATA glued to the literal", Subset("<!ENTITY e SYSTEM 'x'NDATA n>"), "NDATA", "NDATA の前に空白"},
      {"NDATA without a notation", Subset("<!ENTITY e SYSTEM 'x' NDATA>"), ">]", "NDATA の後に空白"},
      {"entity with two values", Subset("<!ENTITY e 'x' 'y'>"), "'y'", "> で閉じられていません"},
      {"entity without a value", Subset("<!ENTITY e>"), ">]", "実体名 e の後に空白が必要です"},
      {"entity with an unquoted value", Subset("<!ENTITY e x>"), "x>", "実体 e の値が正しくありません"},
      {"parameter entity reference without ;", Subset("<!ELEMENT a ANY>%p <!ELEMENT b ANY>"), "%p ",
       "パラメータ実体参照が正しくありません"},
      {"conditional section", Subset("<![INCLUDE[<!ELEMENT a ANY>]]>"), "<![", "内部サブセットに正しくない記述"},
      {"declaration in lower case", Subset("<!element a ANY>"), "<!element", "内部サブセットに正しくない記述"},
      {"XML declaration in the subset", Subset("<?xml version='1.0'?>"), "<?xml", "XML 宣言は文書の先頭"},
      {"undeclared parameter entity in a standalone document",
       "<?xml version='1.0' standalone='yes'?><!DOCTYPE a [%p;<!ENTITY % p ''>]><a/>", "%p;",
       "パラメータ実体 %p; が定義されていません"},
      {"declaration cut off by the end", "<!DOCTYPE a [<!ATTLIST a b (x|y)", "<!ATTLIST", "宣言が閉じられていません"},
  };
  for (const MalformedSubset& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder recorder(c.input);
    XmlFault fault;
    EXPECT_FALSE(ScanXml(c.input, recorder, fault));
    // Finds where the fault text starts. The second search from at + 1 makes sure it occurs only
    // once, since otherwise the expected offset would be ambiguous.
    const size_t at = c.input.find(c.at);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(c.input.find(c.at, at + 1), std::string::npos) << "ambiguous place " << c.at;
    EXPECT_EQ(fault.offset, at);
    // Every input is on one line and all bytes before the fault are single-byte, so the column is
    // the offset plus one.
    EXPECT_EQ(fault.line, 1);
    EXPECT_EQ(fault.column, static_cast<int>(at) + 1);
    EXPECT_NE(fault.reason.find(c.reason), std::string::npos) << fault.reason;
    // Every fault lies before the root, so no event may have been reported.
    EXPECT_TRUE(recorder.events.empty());
  }
}

// Each accepted subset still yields only the empty root's two events, since declarations report
// nothing.
TEST(XmlScannerTest, AcceptsWellFormedInternalSubsets) {
  // "references in defaults" accepts &lt;, &amp; and character references, and takes %p; and > as
  // plain characters in a default. "parameter entity references between declarations" accepts %p;
  // although p is never declared, whereas a standalone document is refused for that in the list
  // above and needs the declaration first.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"EMPTY, ANY and mixed content",
       Subset("<!ELEMENT a EMPTY><!ELEMENT b ANY><!ELEMENT c (#PCDATA)><!ELEMENT d (#PCDATA)*>"
              "<!ELEMENT e ( #PCDATA | a | b )*>")},
      {"nested choices and sequences with occurrences",
       Subset("<!ELEMENT a ((b|c)*,d?,(e,f)+,(g))><!ELEMENT h (i)?><!ELEMENT j (k|l|(m,n))+>")},
      {"white space wherever it may stand",
       Subset("\n<!ELEMENT\n a\r\n (\tb\n |\n c+ )*\n>\n<!ATTLIST\ta\n\tx\tCDATA\t#IMPLIED\n>\n")},
      {"every attribute type and default",
       Subset("<!ATTLIST a b CDATA #REQUIRED c ID #IMPLIED d IDREF #IMPLIED e IDREFS #IMPLIED f ENTITY #IMPLIED "
              "g ENTITIES #IMPLIED h NMTOKEN #IMPLIED i NMTOKENS ' x  y ' j (x|y|1|-.) 'x' "
              "k NOTATION ( n | m ) #FIXED \"n\"><!ATTLIST a><!ATTLIST a b CDATA 'again'>")},
      {"references in defaults: the predefined entities and characters; % and > are plain characters",
       Subset("<!ATTLIST a b CDATA '&lt;&amp;&#60;&#x3C;\"%p;>'>")},
      {"names and tokens beyond ASCII", Subset("<!ELEMENT 要素 (子|孫)*><!ATTLIST 要素 属性 (値|\xC2\xB7x) '値'>")},
      {"notations and unparsed entities",
       Subset("<!NOTATION n PUBLIC 'p'><!NOTATION m PUBLIC 'p' 's'><!NOTATION o SYSTEM 's' >"
              "<!ENTITY e SYSTEM 'x' NDATA n><!ENTITY f PUBLIC 'p' 's' NDATA\tm >")},
      {"parameter entity references between declarations",
       Subset("%p;<!ENTITY % q 'x'> %q; <!ELEMENT a ANY>%q;")},
      {"declared parameter entity in a standalone document",
       "<?xml version='1.0' standalone='yes'?><!DOCTYPE a [<!ENTITY % p ''>%p;]><a/>"},
      {"comments and PIs between declarations, > and ] in literals",
       Subset("<!-- <!ELEMENT x> --><?pi <!ELEMENT?><!ENTITY e ']>'><!ATTLIST a b CDATA ']]>'>")},
  };
  for (const auto& [what, input] : cases) {
    SCOPED_TRACE(what);
    Recorder recorder(input);
    XmlFault fault;
    EXPECT_TRUE(ScanXml(input, recorder, fault)) << fault.line << ":" << fault.column << " " << fault.reason;
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"S a | <a/> (empty)", "E a | <a/>"}));
  }
}

// Content models nest on a heap stack: a hundred thousand groups need no deeper stack.
TEST(XmlScannerTest, ChecksDeeplyNestedContentModelsWithoutRecursion) {
  // Number of nested groups in the content model.
  constexpr size_t kDepth = 100000;
  const std::string open(kDepth, '('), close(kDepth, ')');
  Counter counter;
  XmlFault fault;
  // 100000 opening parentheses, b, 100000 closing ones and a final * form one balanced model.
  EXPECT_TRUE(ScanXml(Subset("<!ELEMENT a " + open + "b" + close + "*>"), counter, fault)) << fault.reason;

  // Dropping one closing parenthesis leaves the outermost group open when the > arrives.
  const std::string unbalanced = Subset("<!ELEMENT a " + open + "b" + close.substr(1) + ">");
  // The counter is reused, because only the fault matters here.
  EXPECT_FALSE(ScanXml(unbalanced, counter, fault));
  // The subset's prefix holds no >, so the first > in the string is the one closing the
  // declaration, which is where the fault is expected.
  EXPECT_EQ(fault.offset, unbalanced.find('>'));
  EXPECT_NE(fault.reason.find("| か , か ) が必要です"), std::string::npos) << fault.reason;
}

// The element stack lives on the heap: a million levels scan under the default stack.
TEST(XmlScannerTest, ScansAMillionNestedElementsWithoutRecursion) {
  constexpr size_t kDepth = 1000000;
  std::string text;
  // Each level takes 7 bytes, "<a>" plus "</a>", so 8 bytes per level cover the whole text,
  // including the "x", in one allocation.
  text.reserve(kDepth * 8);
  for (size_t i = 0; i < kDepth; ++i) text += "<a>";
  text += "x";
  for (size_t i = 0; i < kDepth; ++i) text += "</a>";
  Counter counter;
  XmlFault fault;
  ASSERT_TRUE(ScanXml(text, counter, fault)) << fault.reason;
  // Every start and end is reported. Since all starts come before any end, the deepest depth
  // equals the number of levels.
  EXPECT_EQ(counter.starts, kDepth);
  EXPECT_EQ(counter.ends, kDepth);
  EXPECT_EQ(counter.maxDepth, kDepth);
  // The single "x" in the middle arrives as one text.
  EXPECT_EQ(counter.texts, 1u);

  text.resize(text.size() - 4);  // the root is left open
  EXPECT_FALSE(ScanXml(text, counter, fault));
  EXPECT_NE(fault.reason.find("要素 <a> (1 行目) が閉じられていません"), std::string::npos) << fault.reason;
}

// Ten entities each refer ten times to the one before, so full expansion would give 10^9 copies.
// The declarations themselves are expected to pass, and the scan is expected to stop at the first
// reference in the document body without expanding anything.
TEST(XmlScannerTest, RefusesBillionLaughsAtTheFirstReferenceWithoutExpanding) {
  const std::string text =
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE lolz [\n"
      " <!ENTITY lol \"lol\">\n"
      " <!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
      " <!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">\n"
      " <!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n"
      " <!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">\n"
      " <!ENTITY lol5 \"&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;\">\n"
      " <!ENTITY lol6 \"&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;\">\n"
      " <!ENTITY lol7 \"&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;\">\n"
      " <!ENTITY lol8 \"&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;\">\n"
      " <!ENTITY lol9 \"&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;\">\n"
      "]>\n"
      "<lolz a=\"&lol9;\">&lol9;</lolz>\n";
  Recorder recorder(text);
  XmlFault fault;
  EXPECT_FALSE(ScanXml(text, recorder, fault));
  EXPECT_EQ(fault.offset, text.find("&lol9;\">"));
  EXPECT_EQ(fault.line, 14);
  EXPECT_EQ(fault.column, 10);
  EXPECT_EQ(fault.reason, "実体参照 &lol9; には対応していません");
  // The fault is inside the root's start tag, so no start event may come before it.
  EXPECT_TRUE(recorder.events.empty());
}

// Duplicate detection switches to a hash set for long tags; both ways must find the pair.
TEST(XmlScannerTest, FindsDuplicateAttributesInLongTags) {
  // Tags from 3 to 5000 attributes, so both ways of finding duplicates are exercised.
  for (const int count : {3, 15, 16, 17, 5000}) {
    SCOPED_TRACE(count);
    std::string text = "<a";
    // Attributes n0 to n(count − 1), each with its own index as the value.
    for (int i = 0; i < count; ++i) text += " n" + std::to_string(i) + "='" + std::to_string(i) + "'";
    Counter counter;
    XmlFault fault;
    // Closed as it stands, the tag holds no duplicate and must be accepted.
    EXPECT_TRUE(ScanXml(text + "/>", counter, fault)) << fault.reason;

    // The appended text starts with a space, so the duplicate's name begins one past the current
    // end. With 3 attributes the text is 23 bytes long and the second n1 starts at offset 24.
    const size_t duplicate = text.size() + 1;
    // Repeats the middle attribute's name, count / 2, with a different value. The value does not
    // matter for a duplicate.
    text += " n" + std::to_string(count / 2) + "='x'/>";
    EXPECT_FALSE(ScanXml(text, counter, fault));
    EXPECT_EQ(fault.offset, duplicate);
    // The message must name the duplicated attribute exactly.
    EXPECT_EQ(fault.reason, "属性 n" + std::to_string(count / 2) + " が重複しています");
  }
}

// Text, attribute values and names that need no decoding are views into the input.
TEST(XmlScannerTest, PassesPlainTextsAsViewsIntoTheInput) {
  // Nothing in this input needs decoding: it has no references, no CR and no entity.
  const std::string text = "<a x='v'>plain</a>";
  struct Views : XmlHandler {
    const std::string* input;
    bool inside = true;
    void Check(std::string_view v) {
      // A decoded text would live in a buffer of its own, outside this range, and would turn
      // inside false for the rest of the scan.
      inside = inside && v.data() >= input->data() && v.data() + v.size() <= input->data() + input->size();
    }
    void StartElement(std::string_view name, const std::vector<XmlAttribute>& attributes, size_t, size_t,
                      bool) override {
      Check(name);
      for (const XmlAttribute& a : attributes) {
        Check(a.name);
        Check(a.value);
      }
    }
    void EndElement(std::string_view name, size_t, size_t) override { Check(name); }
    void Text(std::string_view t) override { Check(t); }
  } views;
  views.input = &text;
  XmlFault fault;
  ASSERT_TRUE(ScanXml(text, views, fault));
  // inside stays true only if every name, value and text fell within the input.
  EXPECT_TRUE(views.inside);
}

}  // namespace
