#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/addons/DataAddon.h"
#include "host/addons/HostBorehole.h"
#include "host/files/FileStamp.h"
#include "host/projectfile/Room.h"
#include "host/projectfile/TextEncoding.h"
#include "platform/rtl/String.h"

class TBasicAdditionalData;

// A project file that cannot be read or written; the message says where and why.
class ProjectError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Saving would overwrite what someone else wrote: the file on disk is no longer the one
// the project was read from or last saved to. Nothing was written.
class ProjectChangedError : public ProjectError {
 public:
  using ProjectError::ProjectError;
};

// A project: boreholes with their names and, per data kind, an element named after the
// kind whose content the data add-on reads and writes.
//
// The file is the user's: the project keeps its bytes as read and saves them as they
// are. Only the content of a kind's element whose data changed is written anew (or the
// element added when the borehole had none); everything else, the encoding included,
// stays as it was.
class Project {
 public:
  // Where an element stands in the file's text (byte offsets of its UTF-8 form).
  struct Place {
    size_t tagBegin = 0;    // '<' of the start tag
    size_t tagEnd = 0;      // just past the start tag's '>'
    size_t contentEnd = 0;  // '<' of the end tag; tagEnd for "<a/>"
    bool selfClosing = false;
    bool operator==(const Place&) const = default;
  };
  struct Data {
    const DataAddon::Kind* kind = nullptr;
    TBasicAdditionalData* object = nullptr;
    std::optional<Place> element;  // none when the file has no element of this kind
    int32_t readCount = 0;
    bool readFailed = false;  // the add-on stopped at an item it could not read
    // What build wrote once changes became possible; none until then.
    std::optional<uint64_t> digest;
  };
  struct Borehole {
    struct Places {
      Place borehole;
      std::vector<std::optional<Place>> elements;
      bool operator==(const Places&) const = default;
    };
    String name;
    Place place;
    std::vector<Data> data;
    std::unique_ptr<HostBorehole> log;  // what the add-ons see of it
  };

  // Told now and then how far a long task has come: loading in bytes of the file's text,
  // saving in boreholes. It may raise to stop the task, which then changes nothing.
  using Progress = std::function<void(size_t done, size_t total)>;

  // Reads the file and has the add-on fill one object per borehole and kind. Raises
  // ProjectError for a file that cannot be read, is not in a known encoding, or is not
  // well-formed XML, with the position of the fault.
  // wait: how long to wait for another process's save of the file to end.
  Project(const std::string& path, DataAddon& addon, const Progress& progress = {},
          std::chrono::milliseconds wait = std::chrono::milliseconds(0));
  Project(const Project&) = delete;
  Project& operator=(const Project&) = delete;
  // Destroys every object through the add-on that made it.
  ~Project();

  std::vector<Borehole>& Boreholes() { return boreholes_; }
  Borehole* FindBorehole(const String& name);
  // The boreholes as the add-ons see them, in project order.
  std::vector<TBoringLogData*> Logs();
  const TextEncoding& Encoding() const { return encoding_; }
  // The notice for the user when an interrupted save of the file had to be undone
  // before it was read; empty when none.
  const std::string& Recovered() const { return recovered_; }

  // To be called before the add-ons are given the chance to change data (the viewer's
  // dialogs): notes what each object would be saved as. Until then nothing can have
  // changed, so reading, drawing and dumping pay nothing for change detection.
  void ExpectChanges();
  // True when some object's data differ from what was read or last saved.
  bool IsModified() const;

  // Writes the project to path, whole or not at all; bytes equal to the file's leave it
  // untouched. Saving to the file the project was read from or last saved to raises
  // ProjectChangedError when someone else has changed that file since. Raises ProjectError.
  void Save(const std::string& path, const Progress& progress = {});

 private:
  class Reader;
  class Writer;

  std::string_view Text() const { return encoding_.IsUtf8() ? std::string_view(bytes_) : std::string_view(text_); }
  // The constructor's and Save's work; they turn running out of memory into a ProjectError.
  void Read(const std::string& path, const Progress& progress, std::chrono::milliseconds wait);
  void Write(const std::string& path, const Progress& progress);
  // Scans text: with the add-on, makes the boreholes and reads their data; without,
  // finds where the boreholes' elements now stand. Raises ProjectError.
  void Parse(std::string_view text, bool withAddon, const std::string& path, const Progress& progress = {});
  std::vector<Borehole::Places> Places() const;
  void SetPlaces(const std::vector<Borehole::Places>& places);
  void DestroyObjects();

  DataAddon& addon_;
  TextEncoding encoding_;
  std::string bytes_;  // the file as read or last saved
  std::string text_;   // its text in UTF-8, unless bytes_ is UTF-8 already
  std::string lineEnd_ = "\n";
  std::string realPath_;  // the file read or last saved, links followed
  FileStamp stamp_;       // and what it was then
  std::string recovered_;
  std::vector<Borehole> boreholes_;
};
