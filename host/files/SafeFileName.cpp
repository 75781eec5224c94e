#include "host/files/SafeFileName.h"

#include <QSet>
#include <algorithm>
#include <numeric>

QString SafeFileName(const String& name) {
  QString safe = QString::fromStdU16String(name);
  for (QChar& c : safe) {
    // Control characters, DEL and the C1 controls among them, and what a path gives a meaning to.
    const char16_t code = c.unicode();
    if (code < 0x20 || (code >= 0x7F && code <= 0x9F) || QStringLiteral("/\\:*?\"<>|").contains(c)) c = u'_';
  }
  if (safe.isEmpty() || safe.startsWith(u'.')) safe.prepend(u'_');  // no hidden files, no "." or ".."
  return safe;
}

std::vector<QString> SafeFileNames(const std::vector<String>& names) {
  std::vector<QString> safe;
  safe.reserve(names.size());
  for (const String& name : names) safe.push_back(SafeFileName(name));
  // Every name of the run, so that a suffix never takes another borehole's.
  const QSet<QString> taken(safe.begin(), safe.end());
  // A name that needed no change keeps it before one that was mapped onto it.
  std::vector<size_t> order(names.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_partition(order.begin(), order.end(),
                        [&](size_t i) { return safe[i] == QString::fromStdU16String(names[i]); });
  QSet<QString> given;
  std::vector<QString> unique(safe.size());
  for (const size_t i : order) {
    QString name = safe[i];
    for (int n = 2; given.contains(name); ++n) {
      name = QStringLiteral("%1_%2").arg(safe[i]).arg(n);
      if (taken.contains(name)) name = safe[i];  // another's: try the next number
    }
    given.insert(name);
    unique[i] = name;
  }
  return unique;
}
