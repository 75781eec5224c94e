// The data add-on as the host sees it: ResistraData.so loaded with dlopen, every call
// through its exports, trees built on the host's side.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "boundary/Addonexports.h"
#include "boundary/Handshake.h"
#include "host/addons/AddonLibrary.h"
#include "host/projectfile/CompactXml.h"
#include "host/projectfile/XmlBridge.h"
#include "lib/Bordataobject.h"
#include "logdata/Naturalevlogdata.h"
#include "logdata/Resistradatas.h"

namespace {

// Both the suite's shared library and the copy in the second-module test are loaded from this
// path.
const std::string kAddonPath = std::string(ADDON_DIR) + "/ResistraData.so";

// Binds each exported entry point of the library by name. The pointer types are taken from the
// boundary declarations, so a changed signature breaks the build here.
struct Exports {
  explicit Exports(const AddonLibrary& library) {
    library.Bind("init", init);
    library.Bind("get_additional_name", get_additional_name);
    library.Bind("get_data_count", get_data_count);
    library.Bind("get_data_name", get_data_name);
    library.Bind("create_data", create_data);
    library.Bind("destroy_data", destroy_data);
    library.Bind("get", get);
    library.Bind("build", build);
  }
  decltype(&::init) init = nullptr;
  decltype(&::get_additional_name) get_additional_name = nullptr;
  decltype(&::get_data_count) get_data_count = nullptr;
  decltype(&::get_data_name) get_data_name = nullptr;
  decltype(&::create_data) create_data = nullptr;
  decltype(&::destroy_data) destroy_data = nullptr;
  decltype(&::get) get = nullptr;
  decltype(&::build) build = nullptr;
};

// An element as the host hands it over, from XML text.
std::unique_ptr<TLxXmlNode> Element(const char* xml) {
  // The root stands for the element the host hands over, and the XML text's top element's children
  // become its children. A parse failure fails the test with fault.reason, but the node is still
  // returned.
  auto node = std::make_unique<TLxXmlNode>(u"element");
  XmlFault fault;
  EXPECT_TRUE(ReadLxTree(xml, *node, fault)) << fault.reason;
  return node;
}

// The element's children back as compact XML text.
std::string Xml(const TLxXmlNode& element) { return "<e>" + CompactContent(element, XmlLayout{}) + "</e>"; }

// The library is loaded once for the whole suite and shared by every test. Objects are tracked per
// test.
class DataAddonTest : public ::testing::Test {
 protected:
  // The exports are bound once, right after the library loads.
  static void SetUpTestSuite() {
    library_ = new AddonLibrary(kAddonPath);
    exports_ = new Exports(*library_);
  }
  // The exports are deleted before the library, as their pointers point into it.
  static void TearDownTestSuite() {
    delete exports_;
    delete library_;
  }

  // A new object of the kind, owned by the add-on until the test ends.
  TBasicAdditionalData* Create(uint32_t code) {
    TBasicAdditionalData* object = nullptr;
    // On success create_data answers with the same code it was given.
    EXPECT_EQ(api().create_data(code, &object), static_cast<int32_t>(code));
    objects_.push_back(object);
    return object;
  }
  // Every object created in the test is destroyed through the add-on that allocated it.
  void TearDown() override {
    for (TBasicAdditionalData*& object : objects_) api().destroy_data(&object);
  }
  static const Exports& api() { return *exports_; }

  std::vector<TBasicAdditionalData*> objects_;
  static AddonLibrary* library_;
  static Exports* exports_;
};
AddonLibrary* DataAddonTest::library_ = nullptr;
Exports* DataAddonTest::exports_ = nullptr;

// For each challenge the check word comes from handshake::MakeCheckWord. The first init must take
// at least 32 ms, both answers must be genuine, and the low 16 bits of the two answers must agree.
TEST_F(DataAddonTest, AnswersValidChallengesGenuinelyAfterTheDelay) {
  for (const uint32_t challenge : {0u, 0x12345678u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(challenge);
    const uint32_t check = handshake::MakeCheckWord(challenge, 0xBEEF);
    const auto start = std::chrono::steady_clock::now();
    const uint32_t first = api().init(challenge, check);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(32));
    const uint32_t second = api().init(challenge, check);
    EXPECT_TRUE(handshake::IsGenuineAnswer(challenge, check, first));
    EXPECT_TRUE(handshake::IsGenuineAnswer(challenge, check, second));
    // The bytes that come from the challenge alone stay; the random part may change.
    EXPECT_EQ(first & 0xFFFF, second & 0xFFFF);
  }
  // The library's own handshake with this init must go through without throwing.
  EXPECT_NO_THROW(library_->Handshake(api().init));
}

// Wrong check words are made by flipping bits of a valid one. The add-on must take at least 64 ms
// and answer with something that fails handshake::IsGenuineAnswer.
TEST_F(DataAddonTest, AnswersInvalidChallengesWithADecoyAfterAFurtherDelay) {
  // A wrong first check byte, a wrong second one (an add-on that looked at the first
  // byte only would answer it genuinely), and both wrong.
  const struct {
    uint32_t challenge;
    uint32_t flip;
  } cases[] = {{0u, 0x0001}, {0x12345678u, 0x0100}, {0xCAFEBABEu, 0x8000}, {0xCAFEBABEu, 0x0101}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.challenge << " ^ " << c.flip);
    // A flip of 0x0101, for example, changes one bit in each of the two low bytes.
    const uint32_t wrong = handshake::MakeCheckWord(c.challenge, 0) ^ c.flip;
    // The helper must itself call the word invalid, otherwise the case would test nothing.
    ASSERT_FALSE(handshake::IsValidChallenge(c.challenge, wrong));
    const auto start = std::chrono::steady_clock::now();
    const uint32_t answer = api().init(c.challenge, wrong);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(64));
    EXPECT_FALSE(handshake::IsGenuineAnswer(c.challenge, wrong, answer));
  }
}

// The version doubles as the code of the first kind. The kind at index i has code version + i, and
// its object must report the name get_data_name gives for i.
TEST_F(DataAddonTest, NamesItselfAndItsKinds) {
  String name = u"old";
  uint32_t version = 0;
  EXPECT_EQ(api().get_additional_name(&name, &version), 1);
  EXPECT_EQ(name, u"RS_DATA_DLL");
  EXPECT_EQ(version, 0x1000100u);
  ASSERT_EQ(api().get_data_count(), 2);
  for (uint32_t index = 0; index < 2; ++index) {
    String kind;
    EXPECT_TRUE(api().get_data_name(index, &kind));
    EXPECT_EQ(Create(version + index)->GetName(), kind);
  }
  // Indexes past the end, including the largest value, must fail and leave the output string
  // untouched.
  for (const uint32_t index : {2u, 0xFFFFFFFFu}) {
    String kept = u"kept";
    EXPECT_FALSE(api().get_data_name(index, &kept));
    EXPECT_EQ(kept, u"kept");
  }
}

// Only the two kinds' codes make objects. Nearby codes, and codes that differ only in the high or
// low part, are all refused with -1.
TEST_F(DataAddonTest, CreatesOnlyItsKindsAndDestroysOnce) {
  struct Case {
    uint32_t code;
    int32_t result;
    const char16_t* name;
  };
  const Case cases[] = {
      {0x1000100, 0x1000100, u"NATURAL_EV_DATA"},
      {0x1000101, 0x1000101, u"RS_LOGGING_DATA"},
      {0x1000102, -1, nullptr},
      {0x10001FF, -1, nullptr},
      {0x2000200, -1, nullptr},
      {0x2000101, -1, nullptr},
      {0x0000001, -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // A non-null value that a refusal must leave unchanged, showing create_data writes nothing on
    // failure.
    auto* const sentinel = reinterpret_cast<TBasicAdditionalData*>(0x1234);
    TBasicAdditionalData* object = sentinel;
    ASSERT_EQ(api().create_data(c.code, &object), c.result);
    if (c.result == -1) {
      EXPECT_EQ(object, sentinel);
      continue;
    }
    EXPECT_EQ(object->GetName(), c.name);
    EXPECT_EQ(object->GetCode(), c.code);
    EXPECT_EQ(object->GetTag(), 0);
    object->SetTag(7);
    EXPECT_EQ(object->GetTag(), 7);
    // Destroying returns the code, nulls the pointer, and a second destroy of the nulled pointer
    // returns -1.
    EXPECT_EQ(api().destroy_data(&object), c.result);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(api().destroy_data(&object), -1);
  }
}

// Text nodes and unknown elements such as <other/> are skipped, and depth and ev may come in
// either order. An empty ev or an unreadable depth still counts as a reading, without a value.
TEST_F(DataAddonTest, ReadsAndWritesThePotentialLog) {
  auto* log = dynamic_cast<TNaturalEvLogData*>(Create(0x1000100));
  ASSERT_NE(log, nullptr) << "an object of the add-on is recognised as its class here";
  auto element = Element(
      "<e>text<data><ev>-35</ev><depth>12.345</depth></data><other/>"
      "<data><depth>1.2</depth><ev></ev></data><data><depth>x</depth><ev>4.2</ev></data></e>");
  EXPECT_EQ(api().get(element.get(), log), 3);
  ASSERT_EQ(log->Datas.size(), 3u);
  // 12.345 m is stored as 1234500, i.e. metres times 100000.
  EXPECT_EQ(log->Datas[0].Depth.Value, 1234500);
  EXPECT_EQ(log->Datas[0].Value, -35);
  EXPECT_EQ(log->Datas[1].Value, NO_VALUE);
  EXPECT_FALSE(log->Datas[2].Depth.HasValue());
  EXPECT_EQ(log->Datas[2].Value, NO_VALUE);

  TLxXmlNode out(u"out");
  EXPECT_EQ(api().build(&out, log), 3);
  // Depth is written with two decimals, so the stored 1234500 reads back as 12.34. Missing values
  // are written as empty elements.
  EXPECT_EQ(Xml(out),
            "<e><data><depth>12.34</depth><ev>-35</ev></data><data><depth>1.20</depth><ev/></data>"
            "<data><depth/><ev/></data></e>");
}

// Resistivity is stored in tenths, so 3.27 becomes 32 and is written back as 3.2. A reading
// lacking a depth or resistivity element is dropped, while an unreadable one ("abc") is kept
// without a value. The name may follow datas, and a log with an empty name and no readings is
// still kept.
TEST_F(DataAddonTest, ReadsAndWritesTheResistivityLogs) {
  auto* logs = dynamic_cast<TResistraDatas*>(Create(0x1000101));
  ASSERT_NE(logs, nullptr);
  auto element = Element(
      "<e><log><datas><data><depth>1</depth><resistivity>3.27</resistivity></data>"
      "<data><depth>2</depth></data><data><resistivity>5</resistivity></data>"
      "<data><depth>3</depth><depth>9</depth><resistivity>abc</resistivity></data></datas>"
      "<name>ショート</name></log><log><name/></log></e>");
  EXPECT_EQ(api().get(element.get(), logs), 2);
  ASSERT_EQ(logs->Logs.size(), 2u);
  EXPECT_EQ(logs->Logs[0].Name, u"ショート");
  ASSERT_EQ(logs->Logs[0].Datas.size(), 2u);  // readings without depth or resistivity are dropped
  EXPECT_EQ(logs->Logs[0].Datas[0].Resistivity.Value, 32);
  EXPECT_EQ(logs->Logs[0].Datas[1].Depth.Value, 300000);  // the first depth wins
  EXPECT_FALSE(logs->Logs[0].Datas[1].Resistivity.HasValue());
  EXPECT_TRUE(logs->Logs[1].Datas.empty());

  TLxXmlNode out(u"out");
  EXPECT_EQ(api().build(&out, logs), 2);
  EXPECT_EQ(Xml(out),
            "<e><log><name>ショート</name><datas><data><depth>1.00</depth><resistivity>3.2</resistivity></data>"
            "<data><depth>3.00</depth><resistivity/></data></datas></log>"
            "<log><name/><datas/></log></e>");
  // Writing only appends.
  EXPECT_EQ(api().build(&out, logs), 2);
  EXPECT_EQ(out.Children.size(), 4u);
}

// get answers 0 when an item lacks a required element, here a depth, an ev or a name, but keeps
// the items read before it. An element with no items also answers 0.
TEST_F(DataAddonTest, StopsAtAnIncompleteItemKeepingWhatCameBefore) {
  struct Case {
    uint32_t code;
    const char* xml;
    size_t kept;
  };
  const Case cases[] = {
      {0x1000100, "<e><data><depth>1</depth><ev>1</ev></data><data><ev>2</ev></data><data/></e>", 1},
      {0x1000100, "<e><data><depth>1</depth><ev>1</ev></data><data><depth>2</depth></data></e>", 1},
      {0x1000101, "<e><log><name>a</name></log><log><datas/></log><log><name>c</name></log></e>", 1},
      {0x1000100, "<e/>", 0},
      {0x1000101, "<e><Log><name>a</name></Log></e>", 0},  // names are case-sensitive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    TBasicAdditionalData* object = Create(c.code);
    auto element = Element(c.xml);
    EXPECT_EQ(api().get(element.get(), object), 0);
    // The class decides which list is checked. Any object that is not a potential log is taken as
    // resistivity logs.
    if (auto* log = dynamic_cast<TNaturalEvLogData*>(object)) {
      EXPECT_EQ(log->Datas.size(), c.kept);
    } else {
      EXPECT_EQ(dynamic_cast<TResistraDatas*>(object)->Logs.size(), c.kept);
    }
  }
}

// A second read replaces the first. After reading two readings and then one, only the reading with
// value 5 remains.
TEST_F(DataAddonTest, ReadingReplacesWhatTheObjectHeld) {
  TBasicAdditionalData* object = Create(0x1000100);
  auto two = Element("<e><data><depth>1</depth><ev>1</ev></data><data><depth>2</depth><ev>2</ev></data></e>");
  auto one = Element("<e><data><depth>5</depth><ev>5</ev></data></e>");
  EXPECT_EQ(api().get(two.get(), object), 2);
  EXPECT_EQ(api().get(one.get(), object), 1);
  ASSERT_EQ(dynamic_cast<TNaturalEvLogData*>(object)->Datas.size(), 1u);
  EXPECT_EQ(dynamic_cast<TNaturalEvLogData*>(object)->Datas[0].Value, 5);
}

// A class of another module that claims a data-kind code.
class ForeignData : public TBasicAdditionalData {
 public:
  // Carries the potential kind's name and code, but is not the add-on's class.
  ForeignData() : TBasicAdditionalData(u"NATURAL_EV_DATA", 0x1000100) {}
};

// get and build answer 0 both for a foreign class and for null. The element still has its single
// child afterwards, so build appended nothing.
TEST_F(DataAddonTest, RefusesObjectsOfOtherClassesAndNull) {
  ForeignData foreign;
  auto element = Element("<e><data><depth>1</depth><ev>1</ev></data></e>");
  EXPECT_EQ(api().get(element.get(), &foreign), 0);
  EXPECT_EQ(api().build(element.get(), &foreign), 0);
  EXPECT_EQ(api().get(element.get(), nullptr), 0);
  EXPECT_EQ(api().build(element.get(), nullptr), 0);
  EXPECT_EQ(element->Children.size(), 1u);

  // The kind is chosen by the low byte of the code: a resistivity object whose code
  // says potential is of the wrong class for that reader.
  TResistraDatas mislabelled(u"RS_LOGGING_DATA", 0x7000100);
  EXPECT_EQ(api().build(element.get(), &mislabelled), 0);
}

// The copy's get must be a different function from the first module's. An object created by the
// first module is then read and written by the second and destroyed by the one that made it.
TEST(DataAddonModules, AnObjectFromOneModuleIsRecognisedByAnother) {
  // A copy under another name loads as a second module with its own code.
  const auto folder = std::filesystem::temp_directory_path() / "dataaddon_test_second";
  std::filesystem::create_directories(folder);
  const auto copy = folder / "ResistraDataCopy.so";
  std::filesystem::copy_file(kAddonPath, copy, std::filesystem::copy_options::overwrite_existing);
  {
    AddonLibrary first(kAddonPath);
    AddonLibrary second(copy.string());
    const Exports a(first), b(second);
    ASSERT_NE(a.get, b.get);

    TBasicAdditionalData* object = nullptr;
    ASSERT_EQ(a.create_data(0x1000101, &object), 0x1000101);
    auto element = Element("<e><log><name>ロング</name><datas><data><depth>1</depth>"
                           "<resistivity>85</resistivity></data></datas></log></e>");
    EXPECT_EQ(b.get(element.get(), object), 1);
    TLxXmlNode out(u"out");
    EXPECT_EQ(b.build(&out, object), 1);
    EXPECT_EQ(a.destroy_data(&object), 0x1000101);
  }
  // The libraries were closed at the end of the block above, before their folder is deleted.
  std::filesystem::remove_all(folder);
}

}  // namespace
