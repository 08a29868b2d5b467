// The import tests run with the document readers and the unit-cell objects step registered, as
// the program runs the import driver.
#include "io/UpperLayerImport.h"

namespace {

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new UpperLayerImportEnvironment);

}  // namespace
