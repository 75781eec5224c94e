/*
 * Implements the dump command and streams the selected boreholes as one JSON document.
 * DumpBoreholes builds text in a JsonOut buffer, and WriteData adds each data object's members in
 * name order. JsonOut writes its buffer out whenever a Pair brings it to about a megabyte, and
 * once more when it is destroyed. That last write is how the closing brackets reach the stream
 * when DumpBoreholes returns.
 */
#include "host/commands/DumpCommand.h"

#include <iostream>
#include <string>

#include "host/commands/JsonText.h"

#include "logdata/Naturalevlogdata.h"
#include "logdata/Resistradatas.h"

namespace {

class DumpCommand : public Command {
 public:
  const char* Help() const override {
    return "使い方: borehole-host dump PROJECT [--boring NAME ...] [--wait SECONDS] [OPTIONS]\n"
           "\n"
           "  アドオンが読み込んだデータを JSON で表示する\n"
           "\n"
           "  --boring NAME     このボーリングだけを表示する (繰り返し指定できる。既定: すべて)\n"
           "  --wait SECONDS    ほかのプログラムがプロジェクトを保存中のとき、終わるまで待つ秒数 (既定: 0)\n";
  }
  void AddOptions(QCommandLineParser& parser) override {
    parser.addOption({QStringLiteral("boring"), QString(), QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("wait"), QString(), QStringLiteral("SECONDS")});
  }
  void Read(const QCommandLineParser& parser, const QStringList& arguments) override {
    project_ = ProjectArgument(arguments);
    LimitArguments(arguments, 1);
    borings_ = ReadBorings(parser);
    // --wait is taken in whole seconds from 0 to 86400 and kept as milliseconds; 3 becomes 3000
    // ms.
    wait_ = std::chrono::seconds(ReadNumber(parser, QStringLiteral("wait"), 0, 0, 86400));
  }
  int Run() override {
    // Opened for reading only and without the viewer, waiting up to wait_ if another program holds
    // the project.
    const std::unique_ptr<Session> session = OpenSession(false, project_, Session::Access::kRead, wait_);
    DumpBoreholes(SelectBoreholes(session->CurrentProject(), borings_), std::cout);
    return 0;
  }

 private:
  std::string project_;
  std::vector<String> borings_;
  std::chrono::milliseconds wait_{0};
};

// JSON written to a stream as it is made, in pieces of about a megabyte, so that a large
// project is never held as JSON.
class JsonOut {
 public:
  explicit JsonOut(std::ostream& out) : out_(out) {}
  // The destructor writes what is left, which is how the final piece, with the closing brackets,
  // reaches the stream.
  ~JsonOut() { Flush(); }
  std::string& Text() { return text_; }
  // A pair of texts: ["1.00","-30"].
  void Pair(const String& first, const String& second) {
    text_ += '[';
    AppendJsonString(text_, first);
    text_ += ',';
    AppendJsonString(text_, second);
    text_ += ']';
    // Only Pair checks the size, since pairs make up the bulk of a dump. Text appended through
    // Text() stays buffered until the next Pair or the destructor.
    if (text_.size() >= kPiece) Flush();
  }
  void Flush() {
    // Writes the buffered bytes to the stream and empties the buffer; the stream itself is not
    // flushed here.
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

 private:
  static constexpr size_t kPiece = 1 << 20;
  std::ostream& out_;
  std::string text_;
};

// One data object, its members in the order of their names (as Qt's JSON objects keep them).
void WriteData(JsonOut& out, const Project::Data& data) {
  out.Text() += '{';
  // The members entries, kind, logs and readFailed are written in that order, which is their name
  // order. So entries, for a potential object, has to come before kind.
  const auto* potential = dynamic_cast<const TNaturalEvLogData*>(data.object);
  if (potential != nullptr) {
    out.Text() += "\"entries\":[";
    const char* separator = "";
    for (const TDepthIntObject& entry : potential->Datas) {
      out.Text() += separator;
      out.Pair(entry.Depth.GetText(), IntValueText(entry.Value));
      separator = ",";
    }
    out.Text() += "],";
  }
  out.Text() += "\"kind\":";
  AppendJsonString(out.Text(), data.kind->name);
  out.Text() += ',';
  // logs is only tried when the object is not a potential object. An object of neither type gets
  // only kind and readFailed.
  if (const auto* logs = potential != nullptr ? nullptr : dynamic_cast<const TResistraDatas*>(data.object)) {
    out.Text() += "\"logs\":[";
    const char* separator = "";
    for (const TResistraData& log : logs->Logs) {
      out.Text() += separator;
      out.Text() += "{\"name\":";
      AppendJsonString(out.Text(), log.Name);
      out.Text() += ",\"readings\":[";
      const char* comma = "";
      for (const TResistraLog& reading : log.Datas) {
        out.Text() += comma;
        out.Pair(reading.Depth.GetText(), reading.Resistivity.GetText());
        comma = ",";
      }
      out.Text() += "]}";
      separator = ",";
    }
    out.Text() += "],";
  }
  // readFailed comes last and closes the object, so the comma left by each earlier member always
  // has a member after it.
  out.Text() += data.readFailed ? "\"readFailed\":true}" : "\"readFailed\":false}";
}

}  // namespace

void DumpBoreholes(const std::vector<Project::Borehole*>& boreholes, std::ostream& out) {
  JsonOut json(out);
  // The buffer is assigned rather than appended to, since it is empty at the start.
  json.Text() = "{\"boreholes\":[";
  // The first separator is a newline and later ones a comma and newline, so each borehole sits on
  // its own line between "{"boreholes":[" and "]}".
  const char* separator = "\n";
  for (const Project::Borehole* borehole : boreholes) {
    json.Text() += separator;
    json.Text() += "{\"data\":[";
    const char* comma = "";
    for (const Project::Data& item : borehole->data) {
      json.Text() += comma;
      WriteData(json, item);
      comma = ",";
    }
    // name follows data to keep the members in name order.
    json.Text() += "],\"name\":";
    AppendJsonString(json.Text(), borehole->name);
    json.Text() += '}';
    separator = ",\n";
  }
  json.Text() += "\n]}\n";
}

std::unique_ptr<Command> MakeDumpCommand() { return std::make_unique<DumpCommand>(); }
