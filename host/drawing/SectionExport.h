#pragma once

#include <QPageLayout>
#include <QString>

#include "host/drawing/LogSheet.h"
#include "host/drawing/Room.h"
#include "host/drawing/SectionLayout.h"
#include "host/drawing/SectionTitleBlock.h"

// A section into a file, written whole or not at all: a PDF on sheets of paper
// (SectionPages.h), or the whole section with its title block below as one SVG picture
// or one CAD drawing (DXF, in millimetres of the paper, its parts on the layers
// ボーリング, 地層境界, 対比線, 検層, 文字 and 図枠).
enum class SectionFormat { Pdf, Svg, Dxf };

// Raises PageError, FileError, and passes what the viewer or progress raises; in every
// case path is left as it was.
void ExportSection(const Section& section, ViewerAddon& viewer, const QString& path, SectionFormat format,
                   const QPageLayout& paper, const SectionTitle& title, const DrawProgress& progress = {});
