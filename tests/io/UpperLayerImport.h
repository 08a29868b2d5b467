// What the program registers with the import driver at start-up from the layers above it: the
// document readers (".qvn", ".jqvn", a PNG's embedded document) and the unit-cell objects step.
// The import and document test programs register both before their first test.
#pragma once

#include <gtest/gtest.h>

#include "analysis/UnitCellAxesCommand.h"  // UnitCellAxesCommand
#include "io/document/DocumentReaders.h"   // registerDocumentReaders
#include "io/import/driver/PostImportSteps.h"     // setUnitCellObjectsStep

inline void registerUpperLayerImport()
{
    registerDocumentReaders();
    setUnitCellObjectsStep([](Structure& structure, const ImportViewDefaults& defaults) {
        EXPECT_TRUE(UnitCellAxesCommand(defaults).execute(structure));
    });
}

// Registers both before the first test of the program that links it in.
class UpperLayerImportEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { registerUpperLayerImport(); }
};
