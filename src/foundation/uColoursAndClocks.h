#pragma once

// Random distinct colours, the increasing microsecond clock, temporary files and the pictures folder.

#include "foundation/uValueTypes.h"

#include <QString>

#include <cstdint>
#include <vector>

// A random colour with every component in 50..254, not all three above 225 (too close to white),
// and not within 7 of any existing colour in all three components.
TColor GenerateRandomColour(const std::vector<TColor> &existing);
// Microseconds on a monotonic clock, offset once so that the value reads as microseconds of
// local wall-clock time since 30 December 1899. Every call returns more than the one before, so
// the value serves as an increasing identifier.
std::int64_t MicroTime();
// Creates a new, empty file with a unique name and the prefix "VT~" in the temporary folder and
// returns its path. Raises EVantoroError when no file can be created there.
QString GetTemporaryFilename();
// The user's pictures folder, with a trailing "/".
QString GetMyPicturesFolder();
