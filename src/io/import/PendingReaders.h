// Stand-ins for the readers whose formats are not built yet (PNG, Diamond). Each answers its
// format number and fails every parse without a message, so the driver reports such a file as
// one whose format seems to be invalid, or goes on to the next reader. A reader that lands
// replaces its line in createFileImporter.
#pragma once

#include <memory>  // std::unique_ptr

#include "io/import/FormatReader.h"  // FormatReader, FormatId

std::unique_ptr<FormatReader> makePendingReader(FormatId format);
