// FIXME-IMPORT: the least form of the import context that the structure-file dialogs
// need, until the import driver's FileImporter lands: the dialog filter text (filters
// joined by "|") and one FormatId per filter, in the same order.
#pragma once

#include "io/import/FormatDescriptor.h"  // FormatId, structureFormatTable

#include <string>
#include <vector>

struct FileImporterStandIn
{
    std::string filterText;
    std::vector<FormatId> formatIds;
};

// Built for a dialog from the format table (structure or volumetric formats).
FileImporterStandIn createDialogImporter(bool volumetric);
