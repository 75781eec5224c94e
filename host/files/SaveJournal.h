#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "host/files/Room.h"

// A save that writes over a file's own content (see WriteInPlace) leaves two files
// beside it until it is done: ".NAME.save-copy", a complete copy of the old content,
// and ".NAME.save-journal", which names the copy and gives the old and the new size
// and digest. The saver holds an flock on the copy throughout, so that nobody takes a
// running save for an interrupted one; a killed process loses its flock with it.

struct SaveJournal {
  off_t oldSize = 0;
  std::string oldDigest;
  off_t newSize = 0;
  std::string newDigest;

  // The journal's text, naming the copy for whoever looks.
  std::string Text(std::string_view copyName) const;
  // The journal in text; nothing when text is none.
  static std::optional<SaveJournal> Parse(std::string_view text);
};

std::string SaveCopyName(std::string_view name);
std::string SaveJournalName(std::string_view name);

// The digest the journal gives of content: SHA-256 in hexadecimal.
std::string ContentDigest(std::string_view bytes);
// The same of the first size bytes of the file open at fd.
std::string ContentDigest(int fd, off_t size);

// Whether an in-place save of the file name in folder is running now (its copy is held).
bool SaveRunning(int folder, const std::string& name);

// Acts on what an interrupted in-place save of the file name in folder left behind: a
// file that holds neither the old nor the new content gets the copy's content back (in
// place, so it stays whose it was); then the copy and the journal go. Only a copy and
// journal of the file's owner (or ours, when we may write the file), on the file's
// device, are acted on; anything else at their names is left alone and named in the
// notice, whatever it is. Answers a notice for the user, naming the file as shown,
// when the content was put back or something was left alone; nothing when there was
// nothing to do, a save is running (saving, if given, is then set), or only leftovers
// went. Raises FileError when the file is torn and cannot be put back (the copy is then
// named), or when our own leftovers are not what a save leaves.
std::optional<std::string> RecoverSave(int folder, const std::string& name, const std::string& shown,
                                       bool* saving = nullptr);
