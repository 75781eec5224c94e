#pragma once

#include <QString>

#include "host/LogLayout.h"

enum class ExportFormat { Png, Svg, Pdf };

// Draws a borehole's log into a PNG (at dpi), SVG or PDF file. The picture is made in
// memory and written whole, so a failure leaves path as it was. Raises FileError, and
// passes what the viewer raises while drawing.
void ExportLog(const LogLayout& layout, ViewerAddon& viewer, TBoringLogData* borehole, const QString& path,
               ExportFormat format, int dpi);

// A file name made from a borehole's name: characters that a path gives a meaning
// to, and control characters, become "_", so the name never leaves its folder.
QString SafeFileName(const String& name);
