/*
 * Flattens a table of format descriptors into one dialog filter string and a parallel list of ids,
 * so that a filter's position in the string also indexes its format id.
 */
#include "app/FileImporterStandIn.h"

namespace {

template <class Table>
FileImporterStandIn fromTable(const Table& table)
{
    FileImporterStandIn importer;
    for (const FormatDescriptor& format : table) {
        if (!importer.filterText.empty())
            importer.filterText += '|';
        importer.filterText += format.dialogFilter;
        importer.formatIds.push_back(format.id);
    }
    return importer;
}

} // namespace

FileImporterStandIn createDialogImporter(bool volumetric)
{
    return volumetric ? fromTable(volumetricFormatTable()) : fromTable(structureFormatTable());
}
