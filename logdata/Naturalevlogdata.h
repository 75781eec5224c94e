#pragma once

#include <vector>

#include "lib/Bordataobject.h"
#include "logdata/Basicadditionaldata.h"
#include "logdata/Layer.h"

// The spontaneous-potential log of one borehole: depth against whole millivolts
// (or NO_VALUE), in stored order.
class TNaturalEvLogData : public TBasicAdditionalData {
 public:
  TNaturalEvLogData(const String& name, uint32_t code);
  ~TNaturalEvLogData() override;

  std::vector<TDepthIntObject> Datas;
};
