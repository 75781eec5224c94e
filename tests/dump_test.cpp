// dump's JSON is written as the data are walked; it must read exactly as the JSON that
// Qt's QJsonDocument made of the same data before, byte for byte.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <sstream>

#include "host/commands/DumpCommand.h"
#include "host/session/Session.h"
#include "logdata/Naturalevlogdata.h"
#include "logdata/Resistradatas.h"
#include "tests/FileText.h"
#include "tests/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// The dump as Qt's JSON classes write it: one document a borehole.
QString Text(const String& text) { return QString::fromStdU16String(text); }

// A two-element array, used for a depth and its value.
QJsonArray Pair(const String& first, const String& second) { return QJsonArray{Text(first), Text(second)}; }

// Always holds the kind's name and readFailed. Potential data adds entries as [depth, value]
// pairs, resistivity data adds each log's name and readings, and any other class gets nothing
// more.
QJsonObject DataObject(const Project::Data& data) {
  QJsonObject object{{"kind", Text(data.kind->name)}, {"readFailed", data.readFailed}};
  if (const auto* potential = dynamic_cast<const TNaturalEvLogData*>(data.object)) {
    QJsonArray entries;
    for (const TDepthIntObject& entry : potential->Datas) entries.append(Pair(entry.Depth.GetText(), IntValueText(entry.Value)));
    object.insert("entries", entries);
  } else if (const auto* logs = dynamic_cast<const TResistraDatas*>(data.object)) {
    QJsonArray list;
    for (const TResistraData& log : logs->Logs) {
      QJsonArray readings;
      for (const TResistraLog& reading : log.Datas) readings.append(Pair(reading.Depth.GetText(), reading.Resistivity.GetText()));
      list.append(QJsonObject{{"name", Text(log.Name)}, {"readings", readings}});
    }
    object.insert("logs", list);
  }
  return object;
}

// Each borehole is one compact Qt document on its own line, separated by ",\n" and wrapped in the
// boreholes array. No boreholes gives {"boreholes":[ followed by \n]}\n.
std::string QtDump(const std::vector<Project::Borehole*>& boreholes) {
  std::string out = "{\"boreholes\":[";
  const char* separator = "\n";
  for (const Project::Borehole* borehole : boreholes) {
    QJsonArray data;
    for (const Project::Data& item : borehole->data) data.append(DataObject(item));
    out += separator;
    out += QJsonDocument(QJsonObject{{"name", Text(borehole->name)}, {"data", data}}).toJson(QJsonDocument::Compact).toStdString();
    separator = ",\n";
  }
  return out + "\n]}\n";
}

std::string Dump(const std::vector<Project::Borehole*>& boreholes) {
  std::ostringstream out;
  DumpBoreholes(boreholes, out);
  return out.str();
}

// Pointers to the boreholes of the session's current project. They are collected again after
// another project is opened.
std::vector<Project::Borehole*> All(Session& session) {
  std::vector<Project::Borehole*> all;
  for (Project::Borehole& borehole : session.CurrentProject().Boreholes()) all.push_back(&borehole);
  return all;
}

// The empty list, the example project and a project with resistivity logs are all compared against
// the Qt text.
TEST(DumpTest, WritesWhatQtWroteForTheExampleAndAwkwardTexts) {
  EXPECT_EQ(Dump({}), QtDump({}));
  TempFolder folder;
  Session session(ADDON_DIR, false, (folder.Path() / "addons.json").string());
  session.OpenProject((fs::path(TEST_DATA_DIR) / ".." / ".." / "examples" / "project.xml").string());
  std::vector<Project::Borehole*> all = All(session);
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(Dump(all), QtDump(all));
  // One with resistivity logs, whose names get the awkward texts too.
  session.OpenProject((fs::path(TEST_DATA_DIR) / "tiny-project.xml").string());
  all = All(session);
  ASSERT_NE(Dump(all).find("readings"), std::string::npos);

  // Names the files cannot carry but the data can: every escape Qt makes.
  const std::u16string awkward[] = {
      u"quote \" and \\ backslash",
      u"controls \b\f\n\r\t \x01 \x1F \x7F",
      u"ボーリング No.1 自然電位",
      u"pair \xD83D\xDE00 then lone high \xD83D, lone low \xDE00, high at the end \xD83D",
      u"separators \x2028\x2029 and \x85 and \xFEFF \xFFFF",
      u"",
  };
  // Every borehole takes the awkward name and every log the same name followed by "!".
  for (const std::u16string& name : awkward) {
    SCOPED_TRACE(QString::fromStdU16String(name).toStdString());
    for (Project::Borehole* borehole : all) {
      borehole->name = name;
      for (Project::Data& data : borehole->data) {
        if (auto* logs = dynamic_cast<TResistraDatas*>(data.object)) {
          for (TResistraData& log : logs->Logs) log.Name = name + u"!";
        }
        // readFailed flips on each round, so both of its values are written.
        data.readFailed = !data.readFailed;
      }
    }
    EXPECT_EQ(Dump(all), QtDump(all));
  }
}

}  // namespace
