#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "host/DataAddon.h"
#include "host/HostBorehole.h"
#include "platform/rtl/String.h"

class TBasicAdditionalData;

// A project file that cannot be read or written; the message says where and why.
class ProjectError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A project: boreholes with their names and, per data kind, an element named after
// the kind that the data add-on reads and writes. Everything else in the file is
// kept as it was.
class Project {
 public:
  struct Data {
    const DataAddon::Kind* kind = nullptr;
    TBasicAdditionalData* object = nullptr;
    pugi::xml_node element;  // empty when the file had none
    int32_t readCount = 0;
    bool readFailed = false;    // the add-on could not read every item of the element
    std::string loadedForm;     // what build wrote right after loading
  };
  struct Borehole {
    String name;
    pugi::xml_node node;
    std::vector<Data> data;
    std::unique_ptr<HostBorehole> log;  // what the add-ons see of it
  };

  // Reads the file and has the add-on fill one object per borehole and kind.
  // Raises ProjectError for a file that is missing or not well-formed.
  Project(const std::string& path, DataAddon& addon);
  Project(const Project&) = delete;
  Project& operator=(const Project&) = delete;
  // Destroys every object through the add-on that made it.
  ~Project();

  std::vector<Borehole>& Boreholes() { return boreholes_; }
  Borehole* FindBorehole(const String& name);
  // The boreholes as the add-ons see them, in project order.
  std::vector<TBoringLogData*> Logs();

  // True when some object's data differ from what was read or last saved.
  bool IsModified() const;

  // Writes the project to path through a file beside it and a rename, so a failed
  // save leaves the old file as it was. An element the add-on could not fully read
  // is written back unchanged unless its data changed. Raises ProjectError.
  void Save(const std::string& path);

 private:
  void DestroyObjects();
  std::string BuildForm(TBasicAdditionalData* object) const;

  DataAddon& addon_;
  pugi::xml_document document_;
  std::vector<Borehole> boreholes_;
};
