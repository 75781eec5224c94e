#pragma once

#include <QPageLayout>
#include <QString>

#include "host/drawing/LogSheet.h"
#include "host/drawing/Room.h"
#include "host/drawing/SectionLayout.h"
#include "host/drawing/SectionTitleBlock.h"

// A section into a file, written whole or not at all: a PDF on sheets of paper
// (SectionPages.h), or the whole section as one SVG picture with its title block below.
enum class SectionFormat { Pdf, Svg };

// Raises PageError, FileError, and passes what the viewer or progress raises; in every
// case path is left as it was.
void ExportSection(const Section& section, ViewerAddon& viewer, const QString& path, SectionFormat format,
                   const QPageLayout& paper, const SectionTitle& title, const DrawProgress& progress = {});
