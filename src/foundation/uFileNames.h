#pragma once

// Checking file names and making a name safe to use as one.

#include "foundation/uValueTypes.h"

#include <QString>

// True when the name holds none of / \ > < * ? " | :
bool ValidateFileName(const QString &name);
// Replaces < > \ by "_", / : | by ".", drops * and ?, and turns a double quote into "'".
QString MakeValidFileName(const QString &name);
