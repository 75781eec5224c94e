#include "platform/rtl/Exceptions.h"

#include <utility>

Exception::Exception(String message) : message_(std::move(message)), utf8_(ToUtf8(message_)) {}

// Out-of-line destructors anchor the type information in this library, so every
// module catches the same types.
Exception::~Exception() = default;
EConvertError::~EConvertError() = default;
EFOpenError::~EFOpenError() = default;
