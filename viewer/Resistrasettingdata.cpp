/*
 * Keeps the viewer's single settings record and moves its two fields to and from the host's JSON
 * array. Objects are matched by a "dll_name" equal to the viewer's name. GetSetting passes each
 * field's current value as the fallback when reading. BuildSetting appends one new object holding
 * the record as it stands.
 */
#include "viewer/Resistrasettingdata.h"

#include <memory>

#include "lib/Lxjsonio.h"

namespace {

constexpr const char16_t* kViewerName = u"RS_VIEWER_DLL";

std::unique_ptr<TResistraSettingData> settingData;  // released when the library unloads

}  // namespace

TResistraSettingData::~TResistraSettingData() = default;

TResistraSettingData* GetSettingData() {
  // Created on the first call with the class defaults: a logarithmic scale and 100 Ω-m.
  if (!settingData) settingData = std::make_unique<TResistraSettingData>();
  return settingData.get();
}

int32_t GetSetting(TLxBasicJsonArray* container) {
  TResistraSettingData* settings = GetSettingData();
  // Every matching object is applied in turn, so a later one overrides what an earlier one set.
  for (int32_t i = 0; i < Count(container); ++i) {
    const TLxJsonObject* object = GetObjectAt(container, i);
    // Null entries and other add-ons' objects are skipped.
    if (object == nullptr || GetString(object, u"dll_name", String()) != kViewerName) continue;
    settings->ShowLog = GetBoolean(object, u"show_log", settings->ShowLog);
    settings->MaxResistivity = GetInteger(object, u"max_resistivity", settings->MaxResistivity);
  }
  return 1;
}

int32_t BuildSetting(TLxBasicJsonArray* container) {
  const TResistraSettingData* settings = GetSettingData();
  auto object = std::make_unique<TLxJsonObject>(String());
  object->Add(NewString(u"dll_name", kViewerName));
  object->Add(NewBoolean(u"show_log", settings->ShowLog));
  object->Add(NewInteger(u"max_resistivity", settings->MaxResistivity));
  // Ownership passes to the container only after the object is filled, so a throw while adding
  // entries frees it.
  container->Add(object.release());
  return 1;
}
