// The filter table's lines and the version line.
#pragma once

#include "FilterInterface.h"
#include "Image.h"

namespace filterhost {

void PrintVersion(TVersionFunc Version);

// The table's lines, then, given the version's export, the version line.
void PrintTable(const TImage& Image, TEnumFunc Enum, TVersionFunc Version);

} // namespace filterhost
