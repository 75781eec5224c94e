/*
 * Checks the exported pair that makes and frees additional-data objects by code. For each of the
 * two codes used, creation returns the code and an empty object of the matching derived type with
 * that code, tag 0 and a fixed name. Destruction returns the code and nulls the pointer, and a
 * second destroy returns -1. Every other code tried returns -1 without touching the caller's
 * pointer.
 */
#include <gtest/gtest.h>

#include "boundary/Initadditionaldll.h"
#include "logdata/Naturalevlogdata.h"
#include "logdata/Resistradatas.h"

namespace {

TEST(CreateAdditionalDataTest, MakesAnEmptyObjectOfEachKindAndDestroysIt) {
  for (const uint32_t code : {0x1000100u, 0x1000101u}) {
    SCOPED_TRACE(code);
    TBasicAdditionalData* data = nullptr;
    EXPECT_EQ(CreateAdditionalData(code, &data), static_cast<int32_t>(code));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetCode(), code);
    EXPECT_EQ(data->GetTag(), 0);
    if (code == 0x1000101u) {
      EXPECT_EQ(data->GetName(), u"RS_LOGGING_DATA");
      auto* logs = dynamic_cast<TResistraDatas*>(data);
      ASSERT_NE(logs, nullptr);
      EXPECT_TRUE(logs->Logs.empty());
    } else {
      EXPECT_EQ(data->GetName(), u"NATURAL_EV_DATA");
      auto* series = dynamic_cast<TNaturalEvLogData*>(data);
      ASSERT_NE(series, nullptr);
      EXPECT_TRUE(series->Datas.empty());
    }
    EXPECT_EQ(DestroyAdditionalData(&data), static_cast<int32_t>(code));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(DestroyAdditionalData(&data), -1);
    EXPECT_EQ(data, nullptr);
  }
}

TEST(CreateAdditionalDataTest, OtherCodesGiveMinusOneAndLeaveTheTargetAlone) {
  TNaturalEvLogData previous(u"NATURAL_EV_DATA", 0x1000100);
  for (const uint32_t code : {0x1000102u, 0x10001FFu, 0x2000200u, 0x2000201u, 0x1000001u, 0x1000000u, 0u,
                              0xFFFFFFFFu}) {
    SCOPED_TRACE(code);
    // Pointing at a live object lets the check below see that a refused code leaves the target as
    // it was.
    TBasicAdditionalData* data = &previous;
    EXPECT_EQ(CreateAdditionalData(code, &data), -1);
    EXPECT_EQ(data, &previous);
  }
}

}  // namespace
