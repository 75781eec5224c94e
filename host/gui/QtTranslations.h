#pragma once

#include <QLocale>

#include "host/gui/Room.h"

// The language of Qt's own texts (file chooser, standard buttons): the system's, and
// Japanese when the system sets none (C or POSIX), since the program's texts are Japanese.
QLocale QtTextLocale(const QLocale& system);

// Installs Qt's translations for locale from Debian's Qt 6 translation package and makes
// locale the default. False when there are none for it (Qt then stays English).
// REQUIRES: the application object exists.
bool InstallQtTranslations(const QLocale& locale);
