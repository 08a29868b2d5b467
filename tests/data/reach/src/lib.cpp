/*
 * Defines the lib functions and two widget types, with trivial bodies that differ in who calls
 * them: the program, a test or neither.
 */
#include "lib.h"

namespace lib {

namespace {
int helper(int x) { return x + 1; }
} // namespace

int usedByProgram(int x) { return helper(x); }
int onlyTested(int x) { return x * 2; }
void Widget::draw() {}
int Widget::size() const { return 1; }
Widget Widget::make() { return Widget(); }
void Fancy::draw() {}
const char* unusedEverywhere() { return "onlyTested(1) in a string is no use"; }

} // namespace lib
