// Loading and saving a project, and dump, beside pugixml doing the same work on the same
// file. One measurement a process, so that each reports its own peak memory; the script
// bench/speed.sh runs them side by side and prints the ratios.
//
//   project_bench generate BOREHOLES FILE
//   project_bench pugixml-roundtrip FILE OUT   load and save with pugixml (fsync)
//   project_bench host-roundtrip FILE OUT      the host's load and save
//   project_bench host-rewrite FILE OUT        the same, every element's data changed
//   project_bench pugixml-print FILE           load and print to stdout
//   project_bench host-dump FILE               the host's dump to stdout
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <pugixml.hpp>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include "host/addons/DataAddon.h"
#include "host/commands/DumpCommand.h"
#include "host/projectfile/Project.h"
#include "logdata/Naturalevlogdata.h"
#include "logdata/Resistradatas.h"

namespace {

std::string Depth(int centimetres) {
  char text[32];
  std::snprintf(text, sizeof text, "%d.%02d", centimetres / 100, centimetres % 100);
  return text;
}

// Each borehole: a potential log and two resistivity logs of 1,000 to 10,000 readings.
void Generate(int boreholes, const char* path) {
  std::ofstream out(path, std::ios::binary);
  std::mt19937 random(12345);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project>\n";
  for (int b = 0; b < boreholes; ++b) {
    const int readings = 1000 + static_cast<int>(random() % 9001);
    out << "  <boring name=\"No." << b + 1 << "\">\n    <NATURAL_EV_DATA>\n";
    for (int i = 0; i < readings; ++i) {
      out << "      <data><depth>" << Depth(i * 10) << "</depth><ev>" << static_cast<int>(random() % 200) - 100
          << "</ev></data>\n";
    }
    out << "    </NATURAL_EV_DATA>\n    <RS_LOGGING_DATA>\n";
    for (const char* name : {"ショート", "ロング"}) {
      out << "      <log>\n        <name>" << name << "</name>\n        <datas>\n";
      for (int i = 0; i < readings; ++i) {
        const int value = static_cast<int>(random() % 20000);
        out << "          <data><depth>" << Depth(i * 10) << "</depth><resistivity>" << value / 10 << '.' << value % 10
            << "</resistivity></data>\n";
      }
      out << "        </datas>\n      </log>\n";
    }
    out << "    </RS_LOGGING_DATA>\n  </boring>\n";
  }
  out << "</project>\n";
}

struct FileWriter : pugi::xml_writer {
  explicit FileWriter(const char* path) : fd(open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644)) {}
  void write(const void* data, size_t size) override {
    if (::write(fd, data, size) != static_cast<ssize_t>(size)) std::perror("write");
  }
  int fd;
};

// Kept as the file has it, white space and declaration included, and written back
// raw: the same bytes the host writes for an unchanged project.
constexpr unsigned kLoad = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_declaration;
constexpr unsigned kSave = pugi::format_raw | pugi::format_no_declaration;

int PugixmlRoundtrip(const char* path, const char* out) {
  pugi::xml_document document;
  if (!document.load_file(path, kLoad)) return 1;
  FileWriter writer(out);
  document.save(writer, "", kSave);
  fsync(writer.fd);
  close(writer.fd);
  return 0;
}

int PugixmlPrint(const char* path) {
  pugi::xml_document document;
  if (!document.load_file(path, kLoad)) return 1;
  FileWriter writer("/dev/stdout");
  document.save(writer, "", kSave);
  return 0;
}

DataAddon& Addon() {
  static DataAddon addon(std::string(ADDON_DIR) + "/ResistraData.so");
  return addon;
}

int HostRoundtrip(const char* path, const char* out, bool rewrite) {
  Project project(path, Addon());
  if (rewrite) {
    project.ExpectChanges();
    for (Project::Borehole& borehole : project.Boreholes()) {
      for (Project::Data& data : borehole.data) {
        if (auto* potential = dynamic_cast<TNaturalEvLogData*>(data.object); potential && !potential->Datas.empty()) {
          potential->Datas[0].Value += 1;
        }
        if (auto* logs = dynamic_cast<TResistraDatas*>(data.object); logs && !logs->Logs.empty()) {
          logs->Logs[0].Name += u"'";
        }
      }
    }
  }
  project.Save(out);
  return 0;
}

int HostDump(const char* path) {
  Project project(path, Addon());
  std::vector<Project::Borehole*> all;
  for (Project::Borehole& borehole : project.Boreholes()) all.push_back(&borehole);
  DumpBoreholes(all, std::cout);
  std::cout.flush();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const auto start = std::chrono::steady_clock::now();
  int status = 2;
  if (mode == "generate" && argc == 4) {
    Generate(std::stoi(argv[2]), argv[3]);
    return 0;
  }
  if (mode == "pugixml-roundtrip" && argc == 4) status = PugixmlRoundtrip(argv[2], argv[3]);
  if (mode == "host-roundtrip" && argc == 4) status = HostRoundtrip(argv[2], argv[3], false);
  if (mode == "host-rewrite" && argc == 4) status = HostRoundtrip(argv[2], argv[3], true);
  if (mode == "pugixml-print" && argc == 3) status = PugixmlPrint(argv[2]);
  if (mode == "host-dump" && argc == 3) status = HostDump(argv[2]);
  if (status == 2) {
    std::cerr << "usage: see the top of bench/project_bench.cpp\n";
    return 2;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::cerr << mode << ' ' << seconds << ' ' << usage.ru_maxrss << '\n';
  return status;
}
