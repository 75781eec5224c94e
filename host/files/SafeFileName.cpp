#include "host/files/SafeFileName.h"

#include <algorithm>

QString SafeFileName(const String& name) {
  QString safe = QString::fromStdU16String(name);
  for (QChar& c : safe) {
    if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c)) c = u'_';
  }
  if (safe.isEmpty() || safe.startsWith(u'.')) safe.prepend(u'_');  // no hidden files, no "." or ".."
  return safe;
}

std::vector<QString> SafeFileNames(const std::vector<String>& names) {
  std::vector<QString> safe;
  safe.reserve(names.size());
  for (const String& name : names) safe.push_back(SafeFileName(name));
  std::vector<QString> unique = safe;
  for (size_t i = 1; i < safe.size(); ++i) {
    if (std::find(safe.begin(), safe.begin() + static_cast<std::ptrdiff_t>(i), safe[i]) != safe.begin() + static_cast<std::ptrdiff_t>(i)) {
      unique[i] += QStringLiteral("_%1").arg(i + 1);
    }
  }
  return unique;
}
