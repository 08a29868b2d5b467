/*
 * Sums two library calls: 2 * 2 plus 1 + 1 gives 6.
 */
#include "lib.h"

int check() { return lib::onlyTested(2) + lib::usedByProgram(1); }
