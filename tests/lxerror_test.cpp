/*
 * Checks that AddError appends a TLxErrorInfo holding copies of its three texts to the shared
 * ErrorLog, in call order, and returns false even for empty texts.
 */
#include <gtest/gtest.h>

#include "lib/Lxerror.h"

namespace {

TEST(AddErrorTest, AppendsCopiesInOrderAndAnswersFalse) {
  // ErrorLog persists across tests, so positions are taken relative to its size before these
  // calls.
  const size_t start = ErrorLog().size();
  EXPECT_FALSE(AddError(u"", u"", u""));
  String message = u"depthがありません";
  EXPECT_FALSE(AddError(message, u"log 2", u"data 5"));
  message = u"changed";  // the entry keeps its own copy

  ASSERT_EQ(ErrorLog().size(), start + 2);
  const TLxErrorInfo& empty = ErrorLog()[start];
  EXPECT_TRUE(empty.Message.empty());
  EXPECT_TRUE(empty.Info1.empty());
  EXPECT_TRUE(empty.Info2.empty());
  const TLxErrorInfo& second = ErrorLog()[start + 1];
  EXPECT_EQ(second.Message, u"depthがありません");
  EXPECT_EQ(second.Info1, u"log 2");
  EXPECT_EQ(second.Info2, u"data 5");
}

}  // namespace
