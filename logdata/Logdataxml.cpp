#include "logdata/Logdataxml.h"

#include <utility>

#include "lib/Boriohelper.h"
#include "logdata/Datakinds.h"
#include "logdata/Naturalevlogdata.h"
#include "logdata/Resistradatas.h"

namespace {

const String kNone;  // every move passes an empty message

int32_t ReadNaturalEv(TLxXmlNode* element, TBasicAdditionalData* data) {
  auto* log = dynamic_cast<TNaturalEvLogData*>(data);
  if (log == nullptr) return 0;
  log->Datas.clear();
  TElementReader reader(element, false);
  while (reader.MoveNext(u"data", kNone)) {
    TDepthIntObject entry;
    TElementReader item(reader.Current, false);
    if (!item.MoveTo(u"depth", kNone)) return 0;
    entry.Depth = ReadDepth(item);
    if (!item.MoveTo(u"ev", kNone)) return 0;
    entry.Value = item.CurrentInt(NO_VALUE);
    log->Datas.push_back(entry);
  }
  return static_cast<int32_t>(log->Datas.size());
}

int32_t ReadResistra(TLxXmlNode* element, TBasicAdditionalData* data) {
  auto* logs = dynamic_cast<TResistraDatas*>(data);
  if (logs == nullptr) return 0;
  logs->Logs.clear();
  TElementReader reader(element, false);
  while (reader.MoveNext(u"log", kNone)) {
    TResistraData log;
    TElementReader item(reader.Current, false);
    if (!item.MoveTo(u"name", kNone)) return 0;
    log.Name = item.CurrentText();
    if (item.MoveTo(u"datas", kNone)) {
      TElementReader readings(item.Current, false);
      while (readings.MoveNext(u"data", kNone)) {
        TElementReader field(readings.Current, false);
        TResistraLog reading;
        if (!field.MoveTo(u"depth", kNone)) continue;  // incomplete readings are dropped
        reading.Depth = ReadDepth(field);
        if (!field.MoveTo(u"resistivity", kNone)) continue;
        reading.Resistivity = ReadFixFloat(field, 1);
        log.Datas.push_back(reading);
      }
    }
    logs->Logs.push_back(std::move(log));
  }
  return static_cast<int32_t>(logs->Logs.size());
}

int32_t WriteNaturalEv(TLxXmlNode* element, TBasicAdditionalData* data) {
  auto* log = dynamic_cast<TNaturalEvLogData*>(data);
  if (log == nullptr) return 0;
  for (const TDepthIntObject& entry : log->Datas) {
    TLxXmlNode* node = element->AddChild(u"data");
    AddTextChild(node, u"depth", entry.Depth.GetText());
    AddTextChild(node, u"ev", IntValueText(entry.Value));
  }
  return static_cast<int32_t>(log->Datas.size());
}

int32_t WriteResistra(TLxXmlNode* element, TBasicAdditionalData* data) {
  auto* logs = dynamic_cast<TResistraDatas*>(data);
  if (logs == nullptr) return 0;
  for (const TResistraData& log : logs->Logs) {
    TLxXmlNode* node = element->AddChild(u"log");
    AddTextChild(node, u"name", log.Name);
    TLxXmlNode* datas = node->AddChild(u"datas");
    for (const TResistraLog& reading : log.Datas) {
      TLxXmlNode* item = datas->AddChild(u"data");
      AddTextChild(item, u"depth", reading.Depth.GetText());
      AddTextChild(item, u"resistivity", reading.Resistivity.GetText());
    }
  }
  return static_cast<int32_t>(logs->Logs.size());
}

using Operation = int32_t (*)(TLxXmlNode*, TBasicAdditionalData*);

int32_t Dispatch(TLxXmlNode* element, TBasicAdditionalData* data, Operation naturalEv, Operation resistra) {
  if (data == nullptr) return 0;
  switch (data->GetCode() & 0xFF) {
    case kNaturalEvKind:
      return naturalEv(element, data);
    case kResistraKind:
      return resistra(element, data);
    default:
      return 0;
  }
}

}  // namespace

int32_t GetAdditionalData(TLxXmlNode* element, TBasicAdditionalData* data) {
  return Dispatch(element, data, ReadNaturalEv, ReadResistra);
}

int32_t BuildAdditionalData(TLxXmlNode* element, TBasicAdditionalData* data) {
  return Dispatch(element, data, WriteNaturalEv, WriteResistra);
}
