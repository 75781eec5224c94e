/*
 * Writes the chosen boreholes as JSON by hand, with every value quoted as text. Each borehole
 * gives its name and, per data kind, an object holding the kind's name and its read-failure flag.
 * The add-on's object then adds either potential entries or resistivity logs with readings, chosen
 * by its dynamic type; an object of any other type shows only the kind and the flag.
 */
#include "host/DumpCommand.h"

#include <cstdio>

#include "logdata/Naturalevlogdata.h"
#include "logdata/Resistradatas.h"

namespace {

std::string Quote(const String& text) {
  std::string out = "\"";
  for (const char c : ToUtf8(text)) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

void DumpData(const Project::Data& data, std::ostream& out) {
  out << "{\"kind\": " << Quote(data.kind->name) << ", \"readFailed\": " << (data.readFailed ? "true" : "false");
  if (const auto* potential = dynamic_cast<const TNaturalEvLogData*>(data.object)) {
    out << ", \"entries\": [";
    // The separator is empty before the first item and a comma after it, so no trailing comma is
    // written.
    const char* separator = "";
    for (const TDepthIntObject& entry : potential->Datas) {
      out << separator << "[" << Quote(entry.Depth.GetText()) << ", " << Quote(IntValueText(entry.Value)) << "]";
      separator = ", ";
    }
    out << "]";
  } else if (const auto* logs = dynamic_cast<const TResistraDatas*>(data.object)) {
    out << ", \"logs\": [";
    const char* separator = "";
    for (const TResistraData& log : logs->Logs) {
      out << separator << "\n      {\"name\": " << Quote(log.Name) << ", \"readings\": [";
      const char* inner = "";
      for (const TResistraLog& reading : log.Datas) {
        out << inner << "[" << Quote(reading.Depth.GetText()) << ", " << Quote(reading.Resistivity.GetText()) << "]";
        inner = ", ";
      }
      out << "]}";
      separator = ",";
    }
    out << "]";
  }
  out << "}";
}

}  // namespace

void DumpBoreholes(const std::vector<Project::Borehole*>& boreholes, std::ostream& out) {
  out << "{\"boreholes\": [";
  const char* separator = "";
  for (const Project::Borehole* selected : boreholes) {
    // Each pointer in the list is dereferenced, so none may be null.
    const Project::Borehole& borehole = *selected;
    // The line break and indent are written along with the separator, so each borehole starts its
    // own line.
    out << separator << "\n  {\"name\": " << Quote(borehole.name) << ", \"data\": [";
    const char* inner = "";
    for (const Project::Data& data : borehole.data) {
      // Each data object starts a new line indented under its borehole.
      out << inner << "\n    ";
      DumpData(data, out);
      inner = ",";
    }
    out << "]}";
    separator = ",";
  }
  out << "\n]}\n";
}
