/*
 * Tests a JSON value tree. Scalars made by NewString, NewInteger and NewBoolean convert among
 * string, integer and boolean. Containers and bare TLxBasicJsonData refuse every conversion by
 * throwing false. Children are held by shared pointer, with Parent pointing back at their
 * container, and TLxJsonObject::Add refuses null, already-owned and cyclic children. The Get
 * functions look up a key exactly, take the first match and otherwise return the default. Errors
 * come in two forms, checked separately: EConvertError for unconvertible text, and a thrown false
 * for unsupported operations and bad arguments.
 */
#include "lib/Lxjsonio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "platform/rtl/Exceptions.h"

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// A container that is not a TLxJsonObject, like a plain array the host may build.
class TestArray : public TLxBasicJsonArray {
 public:
  // Kind 1 and an empty key are what the construction test below expects of it.
  TestArray() : TLxBasicJsonArray(1, u"") {}
  // Takes ownership of the raw pointer and sets Parent with no checks, so the tests can put null
  // handles and nested containers into it.
  bool Add(TLxBasicJsonObject* child) override {
    Children.emplace_back(child);
    child->Parent = this;
    return true;
  }
};

// Success when f raises the model's failure signal: a thrown bool whose value is false.
template <class F>
::testing::AssertionResult RaisesFalse(F f) {
  // Any other exception type leaves this helper uncaught, and the test reports it as a failure.
  try {
    f();
  } catch (bool b) {
    if (!b) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "raised the boolean true";
  }
  return ::testing::AssertionFailure() << "raised nothing";
}

struct ScalarCase {
  const char* name;
  std::shared_ptr<TLxBasicJsonObject> value;
  const char16_t* asString;
  std::optional<int32_t> asInteger;  // none: AsInteger raises EConvertError
  bool asBoolean;
};

// Text is true only for "true" in any letter case, with no trimming, and an integer is true when
// it is non-zero. AsInteger on text accepts a leading blank and a sign, but refuses decimals and
// values beyond int32.
TEST(JsonScalar, ConversionsFollowTheTable) {
  // Each New function returns a raw pointer. Wrapping it in a shared_ptr frees the value once the
  // table goes away.
  auto text = [](const char16_t* t) { return std::shared_ptr<TLxBasicJsonObject>(NewString(u"k", t)); };
  auto integer = [](int32_t v) { return std::shared_ptr<TLxBasicJsonObject>(NewInteger(u"k", v)); };
  auto boolean = [](bool v) { return std::shared_ptr<TLxBasicJsonObject>(NewBoolean(u"k", v)); };
  const ScalarCase cases[] = {
      {"TRUE", text(u"TRUE"), u"TRUE", std::nullopt, true},
      {"tRuE", text(u"tRuE"), u"tRuE", std::nullopt, true},
      {"leading blank", text(u" true"), u" true", std::nullopt, false},  // no trimming
      {"trailing blank", text(u"true "), u"true ", std::nullopt, false},
      {"full-width TRUE", text(u"\uFF34\uFF32\uFF35\uFF25"), u"\uFF34\uFF32\uFF35\uFF25",
       std::nullopt, false},
      {"empty text", text(u""), u"", std::nullopt, false},
      {"text 1", text(u"1"), u"1", 1, false},  // only "true" is true, not a non-zero number
      {"blank and sign", text(u" -42"), u" -42", -42, false},
      {"int32 minimum as text", text(u"-2147483648"), u"-2147483648", kMin, false},
      {"beyond int32 as text", text(u"2147483648"), u"2147483648", std::nullopt, false},
      {"decimal text", text(u"1.5"), u"1.5", std::nullopt, false},
      {"integer -5", integer(-5), u"-5", -5, true},
      {"integer 0", integer(0), u"0", 0, false},
      {"integer minimum", integer(kMin), u"-2147483648", kMin, true},
      {"integer maximum", integer(kMax), u"2147483647", kMax, true},
      {"boolean true", boolean(true), u"true", 1, true},
      {"boolean false", boolean(false), u"false", 0, false},
  };
  for (const ScalarCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value->AsString(), c.asString);
    if (c.asInteger) {
      EXPECT_EQ(c.value->AsInteger(), *c.asInteger);
    } else {
      EXPECT_THROW(c.value->AsInteger(), EConvertError);
    }
    EXPECT_EQ(c.value->AsBoolean(), c.asBoolean);
  }
}

TEST(JsonValue, ContainersAndBareDataSupportNoConversion) {
  TLxJsonObject object(u"o");
  TestArray array;
  TLxBasicJsonData data(5, u"d");
  const TLxBasicJsonObject* values[] = {&object, &array, &data};
  for (const TLxBasicJsonObject* v : values) {
    // The traced Kind tells which of the three values failed.
    SCOPED_TRACE(v->Kind);
    EXPECT_TRUE(RaisesFalse([v] { v->AsString(); }));
    EXPECT_TRUE(RaisesFalse([v] { v->AsInteger(); }));
    EXPECT_TRUE(RaisesFalse([v] { v->AsBoolean(); }));
  }
}

TEST(JsonValue, ConstructionSetsDataFlagKindAndKeyWithoutParent) {
  struct Case {
    std::shared_ptr<TLxBasicJsonObject> value;
    bool isData;
    int32_t kind;
    const char16_t* key;
  };
  const Case cases[] = {
      {std::make_shared<TLxJsonObject>(), false, 2, u""},
      {std::make_shared<TLxJsonObject>(u"settings"), false, 2, u"settings"},
      {std::make_shared<TestArray>(), false, 1, u""},
      {std::make_shared<TLxBasicJsonData>(42, u"raw"), true, 42, u"raw"},
      {std::shared_ptr<TLxBasicJsonObject>(NewString(u"dll_name", u"RS_VIEWER_DLL")), true, 8, u"dll_name"},
      {std::shared_ptr<TLxBasicJsonObject>(NewInteger(u"max_resistivity", 100)), true, 9, u"max_resistivity"},
      {std::shared_ptr<TLxBasicJsonObject>(NewBoolean(u"show_log", true)), true, 11, u"show_log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(c.value->IsData, c.isData);
    EXPECT_EQ(c.value->Kind, c.kind);
    EXPECT_EQ(c.value->Key, c.key);
    // Parent is set only when a value is added to a container, never at construction.
    EXPECT_EQ(c.value->Parent, nullptr);
  }
}

TEST(JsonObject, AddAppendsInOrderWithoutCheckingKeys) {
  TLxJsonObject object;
  TLxBasicJsonArray& container = object;  // Add is reached through the virtual slot
  TLxBasicJsonObject* added[] = {NewInteger(u"a", 1), NewString(u"", u"no key"),
                                 NewBoolean(u"a", true)};
  // Add answers true for a duplicate key and for an empty key alike.
  for (TLxBasicJsonObject* v : added) EXPECT_TRUE(container.Add(v));

  ASSERT_EQ(Count(&object), 3);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(object.Children[i].get(), added[i]);
    EXPECT_EQ(added[i]->Parent, &object);
  }
}

// Departure from the text, which says Add checks nothing: these children would leave
// the tree owning a value twice or owning itself.
TEST(JsonObject, AddRefusesNullAlreadyAddedAndCyclicChildren) {
  TLxJsonObject root;
  // Allocated with new because root takes ownership once it is added.
  auto* middle = new TLxJsonObject(u"m");
  root.Add(middle);
  TLxJsonObject other;
  auto* member = NewInteger(u"x", 1);
  other.Add(member);

  // Every refused add throws false and leaves both trees as they were, which the counts and Parent
  // checks below confirm.
  EXPECT_TRUE(RaisesFalse([&] { root.Add(nullptr); }));
  EXPECT_TRUE(RaisesFalse([&] { root.Add(member); }));   // owned by other
  EXPECT_TRUE(RaisesFalse([&] { root.Add(&root); }));    // itself
  EXPECT_TRUE(RaisesFalse([&] { middle->Add(&root); }));  // its ancestor

  EXPECT_EQ(Count(&root), 1);
  EXPECT_EQ(Count(middle), 0);
  EXPECT_EQ(member->Parent, &other);
  EXPECT_EQ(root.Parent, nullptr);
}

TEST(JsonObject, DestroyingTheRootDestroysTheWholeTree) {
  auto root = std::make_unique<TLxJsonObject>();
  auto* inner = new TLxJsonObject(u"inner");
  root->Add(inner);
  inner->Add(NewString(u"s", u"text"));
  root->Add(NewBoolean(u"kept", true));
  // The weak handles observe the children without keeping them alive, so expiry shows they were
  // freed.
  const std::weak_ptr<TLxBasicJsonObject> innerHandle = root->Children[0];
  const std::weak_ptr<TLxBasicJsonObject> leafHandle = inner->Children[0];
  // A second owning reference, which keeps this child alive after its container is destroyed.
  const std::shared_ptr<TLxBasicJsonObject> kept = root->Children[1];

  std::unique_ptr<TLxBasicJsonObject> asBase(root.release());  // the host's view
  asBase.reset();

  EXPECT_TRUE(innerHandle.expired());
  EXPECT_TRUE(leafHandle.expired());
  // A child still held elsewhere survives and no longer points at its dead container.
  EXPECT_EQ(kept.use_count(), 1);
  EXPECT_EQ(kept->Parent, nullptr);
}

TEST(JsonLookup, AnswersFromTheFirstMemberWithTheExactKey) {
  TLxJsonObject object;
  object.Add(NewInteger(u"max_resistivity", 200));
  object.Add(NewInteger(u"max_resistivity", 300));
  object.Add(NewString(u"show_log", u"True"));
  object.Add(NewString(u"dll_name", u"RS_VIEWER_DLL"));

  // Two members share the key. The first, 200, answers, and the second is never read.
  EXPECT_EQ(GetInteger(&object, u"max_resistivity", 7), 200);
  EXPECT_EQ(GetString(&object, u"max_resistivity", u""), u"200");
  // "True" counts as true, because text compares with "true" regardless of letter case.
  EXPECT_TRUE(GetBoolean(&object, u"show_log", false));
  EXPECT_EQ(GetString(&object, u"dll_name", u""), u"RS_VIEWER_DLL");
  // Keys compare exactly: other case or blanks do not match, and the default answers.
  EXPECT_EQ(GetInteger(&object, u"Max_resistivity", 7), 7);
  EXPECT_EQ(GetString(&object, u"dll_name ", u"none"), u"none");
  EXPECT_TRUE(GetBoolean(&object, u"missing", true));
  EXPECT_FALSE(GetBoolean(&object, u"missing", false));

  const TLxJsonObject empty;
  EXPECT_EQ(GetInteger(&empty, u"max_resistivity", 100), 100);
}

TEST(JsonLookup, ConvertsAMemberOfTheWrongTypeAndPassesItsError) {
  TLxJsonObject object;
  object.Add(new TLxJsonObject(u"show_log"));
  object.Add(NewBoolean(u"show_log", true));  // never reached: the first match is used
  object.Add(NewString(u"max_resistivity", u"abc"));

  // The matching member is a container, so its conversion throws false, and that error reaches the
  // caller instead of the default.
  EXPECT_TRUE(RaisesFalse([&] { GetBoolean(&object, u"show_log", true); }));
  EXPECT_TRUE(RaisesFalse([&] { GetString(&object, u"show_log", u""); }));
  // "abc" cannot become an integer, and the EConvertError passes through instead of the default
  // 100.
  EXPECT_THROW(GetInteger(&object, u"max_resistivity", 100), EConvertError);
  EXPECT_TRUE(GetBoolean(&object, u"other", true));
}

TEST(JsonContainer, GetObjectAtAnswersOnlyObjects) {
  TestArray array;
  auto* object = new TLxJsonObject(u"o");
  array.Add(object);
  array.Add(NewString(u"s", u"text"));
  // A nested container of another type. GetObjectAt skips it because it is not a TLxJsonObject.
  array.Add(new TestArray);
  array.Children.emplace_back();  // a null handle, as a host filling Children by hand might

  ASSERT_EQ(Count(&array), 4);
  // Only the TLxJsonObject comes back. The scalar, the TestArray and the null handle all give
  // nullptr.
  EXPECT_EQ(GetObjectAt(&array, 0), object);
  EXPECT_EQ(GetObjectAt(&array, 1), nullptr);
  EXPECT_EQ(GetObjectAt(&array, 2), nullptr);
  EXPECT_EQ(GetObjectAt(&array, 3), nullptr);
}

// Departure from the text, which leaves these unchecked.
TEST(JsonContainer, InvalidArgumentsRaiseFalse) {
  TLxJsonObject object;
  object.Add(new TLxJsonObject);
  // Both sides of the valid range are checked, including the most negative index.
  EXPECT_TRUE(RaisesFalse([&] { GetObjectAt(&object, -1); }));
  EXPECT_TRUE(RaisesFalse([&] { GetObjectAt(&object, 1); }));
  EXPECT_TRUE(RaisesFalse([&] { GetObjectAt(&object, kMin); }));
  EXPECT_TRUE(RaisesFalse([] { GetObjectAt(nullptr, 0); }));
  EXPECT_TRUE(RaisesFalse([] { Count(nullptr); }));
  EXPECT_TRUE(RaisesFalse([] { GetString(nullptr, u"k", u""); }));
  EXPECT_TRUE(RaisesFalse([] { GetInteger(nullptr, u"k", 0); }));
  EXPECT_TRUE(RaisesFalse([] { GetBoolean(nullptr, u"k", false); }));
}

// The settings exchange of the viewer runs on these operations alone: the
// viewer appends its object to the host's container and reads the objects back.
TEST(JsonSettings, ViewerObjectsTravelThroughAHostContainer) {
  TestArray host;
  TLxBasicJsonArray* container = &host;
  auto* data = new TLxJsonObject;
  data->Add(NewString(u"dll_name", u"RS_DATA_DLL"));
  data->Add(NewBoolean(u"show_log", false));
  container->Add(data);
  // Two viewer objects. Each read uses the previous value as its default, so the later object's
  // values are the ones kept.
  for (int32_t max : {200, 300}) {
    auto* viewer = new TLxJsonObject;
    viewer->Add(NewString(u"dll_name", u"RS_VIEWER_DLL"));
    viewer->Add(NewBoolean(u"show_log", true));
    viewer->Add(NewInteger(u"max_resistivity", max));
    container->Add(viewer);
  }
  container->Add(NewString(u"stray", u"not an object"));

  bool showLog = false;
  int32_t maxResistivity = 100;
  int32_t viewerObjects = 0;
  for (int32_t i = 0; i < Count(container); ++i) {
    const TLxJsonObject* object = GetObjectAt(container, i);
    // Skips the scalar at the end and the object whose dll_name is different.
    if (object == nullptr || GetString(object, u"dll_name", u"") != u"RS_VIEWER_DLL") continue;
    ++viewerObjects;
    ASSERT_EQ(Count(object), 3);
    // Children keep insertion order, so index 1 is the show_log member added second.
    EXPECT_EQ(object->Children[1]->Kind, JSON_KIND_BOOLEAN);
    showLog = GetBoolean(object, u"show_log", showLog);
    maxResistivity = GetInteger(object, u"max_resistivity", maxResistivity);
  }
  EXPECT_EQ(viewerObjects, 2);
  EXPECT_TRUE(showLog);
  EXPECT_EQ(maxResistivity, 300);
}

}  // namespace
