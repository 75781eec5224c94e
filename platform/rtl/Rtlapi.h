#pragma once

// The run-time library is one shared object that the host and every add-on link,
// so its functions and exception types must stay visible even in modules that are
// built with hidden visibility.
#if defined(_WIN32)
#  define RTL_API __declspec(dllexport)
#else
#  define RTL_API __attribute__((visibility("default")))
#endif
