#pragma once

#include <exception>
#include <string>

#include "platform/rtl/Rtlapi.h"
#include "platform/rtl/String.h"

// Base of the run-time library's exceptions; carries a message for the user.
class RTL_API Exception : public std::exception {
 public:
  explicit Exception(String message);
  ~Exception() override;
  const String& Message() const { return message_; }
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  String message_;
  std::string utf8_;
};

// A text that does not convert to the number asked for.
class RTL_API EConvertError : public Exception {
 public:
  using Exception::Exception;
  ~EConvertError() override;
};

// A file that cannot be opened or read.
class RTL_API EFOpenError : public Exception {
 public:
  using Exception::Exception;
  ~EFOpenError() override;
};
