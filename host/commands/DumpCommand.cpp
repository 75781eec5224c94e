#include "host/commands/DumpCommand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <iostream>

#include "logdata/Naturalevlogdata.h"
#include "logdata/Resistradatas.h"

namespace {

QString Text(const String& text) { return QString::fromStdU16String(text); }

QJsonArray Pair(const String& first, const String& second) { return QJsonArray{Text(first), Text(second)}; }

class DumpCommand : public Command {
 public:
  const char* Help() const override {
    return "使い方: borehole-host dump PROJECT [--boring NAME ...] [OPTIONS]\n"
           "\n"
           "  アドオンが読み込んだデータを JSON で表示する\n"
           "\n"
           "  --boring NAME     このボーリングだけを表示する (繰り返し指定できる。既定: すべて)\n";
  }
  void AddOptions(QCommandLineParser& parser) override {
    parser.addOption({QStringLiteral("boring"), QString(), QStringLiteral("NAME")});
  }
  void Read(const QCommandLineParser& parser, const QStringList& arguments) override {
    project_ = ProjectArgument(arguments);
    LimitArguments(arguments, 1);
    borings_ = ReadBorings(parser);
  }
  int Run() override {
    const std::unique_ptr<Session> session = OpenSession(false, project_);
    DumpBoreholes(SelectBoreholes(session->CurrentProject(), borings_), std::cout);
    return 0;
  }

 private:
  std::string project_;
  std::vector<String> borings_;
};

QJsonObject DataObject(const Project::Data& data) {
  QJsonObject object{{"kind", Text(data.kind->name)}, {"readFailed", data.readFailed}};
  if (const auto* potential = dynamic_cast<const TNaturalEvLogData*>(data.object)) {
    QJsonArray entries;
    for (const TDepthIntObject& entry : potential->Datas) {
      entries.append(Pair(entry.Depth.GetText(), IntValueText(entry.Value)));
    }
    object.insert("entries", entries);
  } else if (const auto* logs = dynamic_cast<const TResistraDatas*>(data.object)) {
    QJsonArray list;
    for (const TResistraData& log : logs->Logs) {
      QJsonArray readings;
      for (const TResistraLog& reading : log.Datas) {
        readings.append(Pair(reading.Depth.GetText(), reading.Resistivity.GetText()));
      }
      list.append(QJsonObject{{"name", Text(log.Name)}, {"readings", readings}});
    }
    object.insert("logs", list);
  }
  return object;
}

}  // namespace

void DumpBoreholes(const std::vector<Project::Borehole*>& boreholes, std::ostream& out) {
  // One borehole a line, each made and written on its own, so that a large project is
  // never held twice as JSON.
  out << "{\"boreholes\":[";
  const char* separator = "\n";
  for (const Project::Borehole* borehole : boreholes) {
    QJsonArray data;
    for (const Project::Data& item : borehole->data) data.append(DataObject(item));
    const QJsonObject object{{"name", Text(borehole->name)}, {"data", data}};
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    out << separator;
    out.write(json.constData(), json.size());
    separator = ",\n";
  }
  out << "\n]}\n";
}

std::unique_ptr<Command> MakeDumpCommand() { return std::make_unique<DumpCommand>(); }
