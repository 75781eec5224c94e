#pragma once

// The UI stand-in is one shared object that the host and the viewer link. Its classes
// must stay visible in modules built with hidden visibility: the viewer derives its
// forms from them and tests their types with dynamic_cast.
#if defined(_WIN32)
#  define VCL_API __declspec(dllexport)
#else
#  define VCL_API __attribute__((visibility("default")))
#endif
