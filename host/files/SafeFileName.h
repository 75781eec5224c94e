#pragma once

#include <QString>
#include <vector>

#include "host/files/Room.h"
#include "platform/rtl/String.h"

// A file name made from a borehole's name: characters that a path gives a meaning
// to, and control characters (C0, DEL and C1), become "_", so the name never leaves its
// folder.
QString SafeFileName(const String& name);

// SafeFileName of each name, in order, made unique against every name of the run: a
// name that another already has gets "_N", the smallest N from 2 that no other name
// has. A name that needed no change keeps it before one that was mapped onto it
// ("a_b" stays a_b, "a/b" becomes a_b_2).
std::vector<QString> SafeFileNames(const std::vector<String>& names);
