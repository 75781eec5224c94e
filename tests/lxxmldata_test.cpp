/*
 * Tests TLxXmlNode's child cursor and tree ownership. The cursor consists of BeforeFirst and
 * Cursor, an index into Children. Next steps through the children. FindFirst searches by exact
 * name, and FindNext looks further on for the name of the current child. AddChild appends a child
 * linked to its parent and must keep a cursor that is part-way through on the same child, while
 * leaving a reset or exhausted cursor reset. Destruction is checked on trees a hundred thousand
 * and a million levels deep, and with a subtree still owned elsewhere.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "lib/Lxxmldata.h"

namespace {

void AddChildren(TLxXmlNode& node, std::initializer_list<const char16_t*> names) {
  for (const char16_t* name : names) node.AddChild(name);
}

// at() throws on a bad index, so a wrong position fails the test instead of reading past the end.
TLxXmlNode* ChildAt(const TLxXmlNode& node, size_t index) { return node.Children.at(index).get(); }

// Reset means BeforeFirst is set and Cursor equals the child count. AddChild must move Cursor
// along with the count for this to keep holding.
bool IsReset(const TLxXmlNode& node) { return node.BeforeFirst && node.Cursor == node.Children.size(); }

TEST(XmlNodeNext, WalksTheChildrenThenKeepsAnsweringNull) {
  TLxXmlNode node(u"root");
  AddChildren(node, {u"a", u"b"});
  EXPECT_EQ(node.Next(), ChildAt(node, 0));
  EXPECT_EQ(node.Next(), ChildAt(node, 1));
  EXPECT_EQ(node.Next(), nullptr);
  EXPECT_EQ(node.Next(), nullptr);
  node.ResetCursor();
  EXPECT_TRUE(IsReset(node));
  EXPECT_EQ(node.Next(), ChildAt(node, 0));
}

TEST(XmlNodeNext, OnAChildlessNodeAnswersNullAndStaysReset) {
  TLxXmlNode node(u"root");
  EXPECT_TRUE(IsReset(node));
  EXPECT_EQ(node.Next(), nullptr);
  EXPECT_TRUE(IsReset(node));
  TLxXmlNode* child = node.AddChild(u"a");
  EXPECT_EQ(node.Next(), child);
}

TEST(XmlNodeFind, FindNextFollowsTheNameOfTheCurrentChild) {
  TLxXmlNode node(u"root");
  AddChildren(node, {u"a", u"b", u"a"});
  EXPECT_EQ(node.FindFirst(u"a"), ChildAt(node, 0));
  // FindNext searches for the current child's name, "a", and skips the "b" at index 1.
  EXPECT_EQ(node.FindNext(), ChildAt(node, 2));
  EXPECT_EQ(node.FindNext(), nullptr);
  EXPECT_EQ(node.FindNext(), nullptr);

  EXPECT_EQ(node.FindFirst(u"b"), ChildAt(node, 1));
  EXPECT_EQ(node.FindNext(), nullptr);

  node.ResetCursor();
  EXPECT_EQ(node.FindNext(), nullptr);  // no current child
  EXPECT_EQ(node.Next(), ChildAt(node, 0));
  EXPECT_EQ(node.FindNext(), ChildAt(node, 2));  // a child reached by Next counts as well
}

TEST(XmlNodeFind, MissingNameLeavesTheCursorReset) {
  TLxXmlNode node(u"root");
  AddChildren(node, {u"a", u"b"});
  node.Next();
  node.Next();
  // A failed FindFirst resets even a cursor that had reached the end, so Next starts again from
  // the first child.
  EXPECT_EQ(node.FindFirst(u"c"), nullptr);
  EXPECT_TRUE(IsReset(node));
  EXPECT_EQ(node.Next(), ChildAt(node, 0));
}

TEST(XmlNodeFind, NamesMatchWithCase) {
  TLxXmlNode node(u"root");
  AddChildren(node, {u"data", u"Data"});
  EXPECT_EQ(node.FindFirst(u"DATA"), nullptr);
  EXPECT_EQ(node.FindFirst(u"Data"), ChildAt(node, 1));
  // FindFirst always searches from the first child, whatever the cursor pointed at before.
  EXPECT_EQ(node.FindFirst(u"data"), ChildAt(node, 0));
  EXPECT_EQ(node.FindNext(), nullptr);
}

TEST(XmlNodeAddChild, AppendsAnEmptyResetChildUnderThisNode) {
  TLxXmlNode root(u"root");
  root.AddChild(u"first");
  TLxXmlNode* child = root.AddChild(u"深度");
  ASSERT_EQ(root.Children.size(), 2u);
  EXPECT_EQ(child, ChildAt(root, 1));
  EXPECT_EQ(child->Parent, &root);
  EXPECT_EQ(child->Name, u"深度");
  EXPECT_TRUE(child->Text.empty());
  EXPECT_TRUE(child->Attribute.Text.empty());
  EXPECT_TRUE(child->Children.empty());
  // Reserved starts at zero in every new child.
  EXPECT_EQ(child->Reserved, 0);
  EXPECT_TRUE(IsReset(*child));
}

TEST(XmlNodeAddChild, KeepsTheCurrentChildWhileTheArrayGrows) {
  TLxXmlNode node(u"root");
  AddChildren(node, {u"a", u"b", u"c"});
  node.Next();
  TLxXmlNode* second = node.Next();
  // Forty appends grow the array well past its first three children, while the cursor stays on the
  // second child.
  for (int i = 0; i < 40; ++i) node.AddChild(u"x");
  EXPECT_FALSE(node.BeforeFirst);
  EXPECT_EQ(ChildAt(node, node.Cursor), second);
  EXPECT_EQ(node.Next(), ChildAt(node, 2));

  EXPECT_EQ(node.FindFirst(u"a"), ChildAt(node, 0));
  TLxXmlNode* added = node.AddChild(u"a");
  // The new "a" lies after the current match, so FindNext reaches it.
  EXPECT_EQ(node.FindNext(), added);
}

TEST(XmlNodeAddChild, LeavesAResetOrExhaustedCursorReset) {
  TLxXmlNode reset(u"reset");
  AddChildren(reset, {u"a", u"b"});
  TLxXmlNode exhausted(u"exhausted");
  AddChildren(exhausted, {u"a", u"b"});
  while (exhausted.Next() != nullptr) {
  }
  for (TLxXmlNode* node : {&reset, &exhausted}) {
    SCOPED_TRACE(node->Name == u"reset" ? "reset" : "exhausted");
    node->AddChild(u"c");
    EXPECT_TRUE(IsReset(*node));
    EXPECT_EQ(node->Next(), ChildAt(*node, 0));
  }
}

TEST(XmlNodeDestruction, TakesApartATreeNestedAMillionDeep) {
  // Found by fuzzing: destroying such a tree by recursion overflowed the stack.
  auto root = std::make_unique<TLxXmlNode>(u"root");
  TLxXmlNode* node = root.get();
  std::weak_ptr<TLxXmlNode> deepest;
  for (int i = 0; i < 1000000; ++i) {
    node = node->AddChild(u"a");
    // Taken from the parent's Children, so the handle observes the newest node without keeping it
    // alive.
    deepest = node->Parent->Children.back();
  }
  root.reset();
  EXPECT_TRUE(deepest.expired());
}

TEST(XmlNodeDestructor, DropsADeeplyNestedTreeWithoutRecursing) {
  constexpr int kDepth = 100000;  // far beyond what a stack frame per level survives
  std::weak_ptr<TLxXmlNode> deepest, sibling;
  {
    TLxXmlNode root(u"root");
    TLxXmlNode* node = &root;
    for (int i = 0; i < kDepth; ++i) {
      // Siblings before and after the path downward mean teardown must free branches as well as a
      // single chain.
      if (i % 2 == 0) node->AddChild(u"leaf");  // siblings before and after the way down
      TLxXmlNode* level = node->AddChild(u"level");
      deepest = node->Children.back();
      if (i % 3 == 0) node->AddChild(u"leaf")->AddChild(u"inner");
      // A leaf from the middle depth, expected to be freed together with the rest of the tree.
      if (i == kDepth / 2) sibling = node->Children.front();
      node = level;
    }
    node->AddChild(u"bottom");
  }
  EXPECT_TRUE(deepest.expired());
  EXPECT_TRUE(sibling.expired());
}

TEST(XmlNodeDestructor, ASubtreeHeldElsewhereOutlivesItsTree) {
  std::shared_ptr<TLxXmlNode> kept;
  {
    TLxXmlNode root(u"root");
    root.AddChild(u"before");
    root.AddChild(u"a")->AddChild(u"b")->AddChild(u"c");
    root.AddChild(u"after")->AddChild(u"x");
    // A second owner of the "a" subtree, which keeps it alive after root is destroyed.
    kept = root.Children[1];
  }
  ASSERT_EQ(kept->Children.size(), 1u);
  const TLxXmlNode& b = *kept->Children[0];
  EXPECT_EQ(b.Name, u"b");
  // Parent links inside the kept subtree still point at live nodes after the tree around it has
  // gone.
  EXPECT_EQ(b.Parent, kept.get());
  ASSERT_EQ(b.Children.size(), 1u);
  EXPECT_EQ(b.Children[0]->Name, u"c");
  EXPECT_EQ(b.Children[0]->Parent, &b);
}

}  // namespace
