// The import context built for every import and every import dialog: one reader per format in
// registry order, the dialog filters with the format of each filter entry, and the view
// defaults that the post-import steps use.
#pragma once

#include <memory>  // std::unique_ptr
#include <string>  // filters
#include <vector>  // readers, filter formats

#include "io/import/FormatDescriptor.h"  // FormatDescriptor, FormatId
#include "io/import/FormatReader.h"      // FormatReader

// InitialStructureMode: 0 empty, 1 asymmetric unit, 2 + complete fragments, 3 unit cell,
// 4 + complete fragments, 5 2x2x2 supercell, 6 + complete fragments.
struct ImportViewDefaults
{
    float color[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    int32_t initialStructure = 3;
    bool createReferenceAxes = true;
    bool createUnitCellBox = true;
    bool createUnitCellLabels = true;
    bool createUnitCellVectors = true;
    bool showHydrogen = true;
};

struct FileImporter
{
    std::vector<std::unique_ptr<FormatReader>> structureReaders;   // the order readers are tried in
    std::vector<std::unique_ptr<FormatReader>> volumetricReaders;
    std::vector<FormatId> structureFilterFormats;  // format of each entry of structureFilter
    std::string structureFilter;                   // entries separated by "|"
    std::vector<FormatId> volumetricFilterFormats;
    std::string volumetricFilter;
    ImportViewDefaults viewDefaults;
};

// The program's own documents are read by the document layer above (io/document/), which
// registers the makers of its two readers once at start-up (registerDocumentReaders in
// io/document/DocumentReaders.h). Importers built before that hold no document readers, and the
// PNG reader finds no reader for an embedded document.
using FormatReaderMaker = std::unique_ptr<FormatReader> (*)();
struct DocumentReaderMakers
{
    FormatReaderMaker binary = nullptr;  // ".qvn" (format 1), also the PNG reader's embedded document
    FormatReaderMaker text = nullptr;    // ".jqvn" (format 2)
};
// Process-wide; safe to call while other threads build importers.
void setDocumentReaderMakers(const DocumentReaderMakers& makers);
DocumentReaderMakers documentReaderMakers();

// Builds the importer in place with fresh readers; with filters, both dialog filters too.
void createFileImporter(FileImporter& out, bool withFilters);

// "All Known Formats (...)", the descriptors' filters in table order and "All Files (*)", joined
// by "|"; `formats` gets kFormatDetect, the descriptors' ids and kFormatDetect.
void buildFileFilter(const FormatDescriptor* table, std::size_t count, std::string& filter,
    std::vector<FormatId>& formats);

// The view defaults from the "Default.View.*" settings, with fallbacks for missing ones.
void readViewDefaults(ImportViewDefaults& out);
