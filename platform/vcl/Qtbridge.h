#pragma once

// Internal: text conversion between the platform's String and Qt.

#include <QString>

#include "platform/rtl/String.h"

inline QString ToQ(const String& text) { return QString::fromStdU16String(text); }
inline String FromQ(const QString& text) { return text.toStdU16String(); }
