#pragma once

#include <vector>

#include "lib/Bordataobject.h"
#include "logdata/Basicadditionaldata.h"
#include "logdata/Layer.h"

// One apparent-resistivity reading: Ω-m with one decimal.
class TResistraLog : public TBasicDepthDataObject {
 public:
  TFixFloat Resistivity{1, NO_VALUE, 0x202};
};

// One named resistivity log; the name labels the curve.
class TResistraData {
 public:
  TResistraData() = default;
  TResistraData(const TResistraData& other) = default;
  TResistraData(TResistraData&& other) noexcept = default;
  virtual TResistraData& operator=(const TResistraData& other);
  virtual ~TResistraData();

  String Name;
  std::vector<TResistraLog> Datas;
};

// The resistivity logs of one borehole, in stored order.
class TResistraDatas : public TBasicAdditionalData {
 public:
  TResistraDatas(const String& name, uint32_t code);
  ~TResistraDatas() override;
  // Copies Name, Code, Tag and every log with its readings.
  virtual TResistraDatas& operator=(const TResistraDatas& other);

  std::vector<TResistraData> Logs;
};
