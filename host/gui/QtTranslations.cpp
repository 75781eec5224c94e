/*
 * Picks the locale for Qt's own texts and loads the "qt" translation catalogue for it from Qt's
 * translations path.
 */
#include "host/gui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QLocale QtTextLocale(const QLocale& system) {
  return system.language() == QLocale::C ? QLocale(QLocale::Japanese, QLocale::Japan) : system;
}

bool InstallQtTranslations(const QLocale& locale) {
  QLocale::setDefault(locale);
  // The translator's parent is the application, so it lives as long as the application; on failure
  // it is deleted here instead.
  auto* translator = new QTranslator(QCoreApplication::instance());
  // "qt" is the catalogue that pulls in qtbase's.
  if (!translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}
