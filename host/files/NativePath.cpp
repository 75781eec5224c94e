/*
 * Carries path bytes to Qt text and back without loss, and turns messages into valid UTF-8 for the
 * user.
 */
#include "host/files/NativePath.h"

#include "platform/rtl/String.h"

QString PathText(std::string_view path) { return QString::fromStdU16String(FromNativePath(path)); }

std::string NativePath(const QString& text) { return ToNativePath(text.toStdU16String()); }

std::string Shown(std::string_view message) { return ToUtf8(FromUtf8(message)); }
