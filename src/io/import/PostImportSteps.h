// The default steps that the import driver runs on every new structure before it is shared,
// each skipped when the reader's flags say the file supplied its result.
#pragma once

#include <filesystem>     // the file's path (the structure is named after it)

#include "io/import/FileImporter.h"     // ImportViewDefaults
#include "io/import/FormatReader.h"     // ImportFlags

// Runs the steps in their fixed order on a structure that no other thread can see yet.
void runPostImportSteps(Structure& structure, const ImportFlags& flags, const ImportViewDefaults& defaults,
    const std::filesystem::path& path);
