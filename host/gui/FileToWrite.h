#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "host/gui/Room.h"

class QWidget;

// A type of file a chooser offers: its name filter and its extension with the dot.
struct FileType {
  QString filter;     // "SVG 画像 (*.svg)"
  QString extension;  // ".svg"
};

// The file chosen, and the index of its type.
struct ChosenFile {
  QString path;
  size_t type = 0;
};

// Asks for a file to write, of one of the types, starting at the suggested path with
// the type at index type chosen. The type chosen in the chooser decides: its extension
// is added to a name that has none (before Qt asks about overwriting that name), and it
// is the file's type, unless the name ends in another type's extension. None when
// cancelled.
std::optional<ChosenFile> ChooseFileToWrite(QWidget* parent, const QString& title, const QString& suggested,
                                            const std::vector<FileType>& types, size_t type);
