#pragma once

#include <stdexcept>

#include "host/drawing/Room.h"

// What cannot be printed or exported as asked: an unknown paper, a depth range that
// is reversed, empty or outside the log. The message is for the user.
class PageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
