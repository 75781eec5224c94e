#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/files/FileError.h"
#include "host/files/FileStamp.h"
#include "host/files/Room.h"

// Every file of the user's that the host reads or writes goes through here: projects,
// settings and pictures.

// No limit on a file's size but memory's.
constexpr uint64_t kAnySize = UINT64_MAX;

// The whole content of a regular file, and when stamp is given, what the file was as it
// was opened. A FIFO, device or folder is refused at once (never blocks), and so is a
// file of more than limit bytes, before any memory is taken for it. With recovered, an
// in-place save of the file that was cut short is put right first (see
// RecoverInterruptedSave) and recovered set to the notice for the user, if any; and the
// file is read only when no save of it runs and nothing changed it while it was read,
// waiting up to wait for that, and raising FileError after. Raises FileError.
std::string ReadUserFile(const std::string& path, FileStamp* stamp = nullptr, std::string* recovered = nullptr,
                         uint64_t limit = kAnySize, std::chrono::milliseconds wait = std::chrono::milliseconds(0));

// Replaces path's content with bytes, whole or not at all, and answers the stamp of the
// file written.
//
// - A failure, or the process being killed, leaves the old content and no other file.
// - A symbolic link (or a chain of them, or a dangling one) is followed and the real file
//   replaced, keeping the link; but not another user's link in a folder that everyone
//   may write and only owners may delete from (as the system would not follow it).
//   Once resolved, the file is reached from its folder without following links.
// - Refuses a write-protected file and anything that exists and is not a regular file.
// - The file stays whose it was: a new file replaces it by a rename only when it can be
//   given the old one's owner, group, mode and extended attributes (ACLs among them);
//   a file with several hard links, or one whose owner or group this process may not
//   give away, is written in place instead (see WriteInPlace).
// - A file that already holds bytes is not touched (same inode, same times).
// - With origin, the file must still be the one origin describes (checked before
//   writing and again just before replacing it); otherwise FileChangedError and nothing
//   is written. Without, a file that appears at path while the new one is written is not
//   replaced either.
// - A full disk or a file-size limit raises FileError, provided SIGXFSZ is ignored, and
//   leaves the file as it was; the message says how much room the save needs.
// - An earlier in-place save of the file that was cut short is put right first.
//
// Raises FileError.
FileStamp WriteUserFile(const std::string& path, std::string_view bytes, const FileOrigin* origin = nullptr);

// Puts right what an in-place save of the file at path left when it was cut short: the
// old content back when the file holds neither the old nor the new, then the copy and
// journal beside it removed. Answers the notice for the user when the content was put
// back. Raises FileError when it cannot be (the message names the copy).
std::optional<std::string> RecoverInterruptedSave(const std::string& path);

// Whether path (after following links) is an existing file whose mode bits deny us
// writing: the owner's bit when we own it, otherwise the group's or the others' as they
// apply. The superuser, whom the system lets write anything, is held to the owner's bit
// of a file it owns and otherwise to any write bit at all.
bool IsWriteProtected(const std::string& path);

// The file path names after following symbolic links in its last component, as an
// absolute path; the path itself when it does not exist. Raises FileError.
std::string RealPath(const std::string& path);
