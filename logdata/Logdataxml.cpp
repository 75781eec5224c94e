/*
 * Reads and writes the two additional-data kinds as children of a host XML element. The public
 * pair passes Dispatch one function per kind, either the two readers or the two writers. Dispatch
 * picks one by the low byte of the object's code, and the picked function checks the object's
 * class with dynamic_cast before it touches it. Readers clear the object before filling it.
 * Writers only append children under the element and leave the children already there in place.
 */
#include "logdata/Logdataxml.h"

#include <utility>

#include "lib/Boriohelper.h"
#include "logdata/Datakinds.h"
#include "logdata/Naturalevlogdata.h"
#include "logdata/Resistradatas.h"

namespace {

const String kNone;  // every move passes an empty message
// Element names made once, not for every move.
const String kData(u"data");
const String kDepth(u"depth");
const String kEv(u"ev");
const String kLog(u"log");
const String kName(u"name");
const String kDatas(u"datas");
const String kResistivity(u"resistivity");

int32_t ReadNaturalEv(TLxXmlNode* element, TBasicAdditionalData* data) {
  auto* log = dynamic_cast<TNaturalEvLogData*>(data);
  if (log == nullptr) return 0;
  // Clearing first means the result holds only this element's entries. A missing depth or ev stops
  // the read with 0, and the entries pushed so far stay in Datas.
  log->Datas.clear();
  TElementReader reader(element, false);
  while (reader.MoveNext(kData, kNone)) {
    TDepthIntObject entry;
    TElementReader item(reader.Current, false);
    if (!item.MoveTo(kDepth, kNone)) return 0;
    entry.Depth = ReadDepth(item);
    if (!item.MoveTo(kEv, kNone)) return 0;
    entry.Value = item.CurrentInt(NO_VALUE);
    log->Datas.push_back(entry);
  }
  return static_cast<int32_t>(log->Datas.size());
}

int32_t ReadResistra(TLxXmlNode* element, TBasicAdditionalData* data) {
  auto* logs = dynamic_cast<TResistraDatas*>(data);
  if (logs == nullptr) return 0;
  // As with the other kind, the object is emptied before reading. A log without a name stops the
  // whole read with 0, and the logs pushed before it stay.
  logs->Logs.clear();
  TElementReader reader(element, false);
  while (reader.MoveNext(kLog, kNone)) {
    TResistraData log;
    TElementReader item(reader.Current, false);
    if (!item.MoveTo(kName, kNone)) return 0;
    log.Name = item.CurrentText();
    // A log with no datas child is still kept, with an empty reading list.
    if (item.MoveTo(kDatas, kNone)) {
      TElementReader readings(item.Current, false);
      // A fresh reader for every reading, assigned into one variable: the assignment
      // keeps CurrentName's buffer, so "resistivity" is not allocated a million times.
      TElementReader field(nullptr, false);
      while (readings.MoveNext(kData, kNone)) {
        field = TElementReader(readings.Current, false);
        TResistraLog reading;
        if (!field.MoveTo(kDepth, kNone)) continue;  // incomplete readings are dropped
        reading.Depth = ReadDepth(field);
        if (!field.MoveTo(kResistivity, kNone)) continue;
        reading.Resistivity = ReadFixFloat(field, 1);
        log.Datas.push_back(reading);
      }
    }
    // Moved rather than copied, so its readings are not duplicated into Logs.
    logs->Logs.push_back(std::move(log));
  }
  return static_cast<int32_t>(logs->Logs.size());
}

int32_t WriteNaturalEv(TLxXmlNode* element, TBasicAdditionalData* data) {
  auto* log = dynamic_cast<TNaturalEvLogData*>(data);
  if (log == nullptr) return 0;
  for (const TDepthIntObject& entry : log->Datas) {
    TLxXmlNode* node = element->AddChild(kData);
    node->Children.reserve(2);  // the new nodes' arrays are sized once; the host's grows as it will
    AddTextChild(node, kDepth, entry.Depth.GetText());
    AddTextChild(node, kEv, IntValueText(entry.Value));
  }
  return static_cast<int32_t>(log->Datas.size());
}

int32_t WriteResistra(TLxXmlNode* element, TBasicAdditionalData* data) {
  auto* logs = dynamic_cast<TResistraDatas*>(data);
  if (logs == nullptr) return 0;
  for (const TResistraData& log : logs->Logs) {
    TLxXmlNode* node = element->AddChild(kLog);
    node->Children.reserve(2);
    AddTextChild(node, kName, log.Name);
    TLxXmlNode* datas = node->AddChild(kDatas);
    // Sized from the reading count, since each reading adds exactly one data child.
    datas->Children.reserve(log.Datas.size());
    for (const TResistraLog& reading : log.Datas) {
      TLxXmlNode* item = datas->AddChild(kData);
      item->Children.reserve(2);
      AddTextChild(item, kDepth, reading.Depth.GetText());
      AddTextChild(item, kResistivity, reading.Resistivity.GetText());
    }
  }
  return static_cast<int32_t>(logs->Logs.size());
}

using Operation = int32_t (*)(TLxXmlNode*, TBasicAdditionalData*);

int32_t Dispatch(TLxXmlNode* element, TBasicAdditionalData* data, Operation naturalEv, Operation resistra) {
  if (data == nullptr) return 0;
  // Example: kResistraCode 0x1000101 masks to 1 and goes to the resistra function. A low byte of 2
  // or more gives 0, as does null data, which is answered before GetCode is called.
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
