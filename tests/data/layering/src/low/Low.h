// Against the order: Qt in a header of a library that has it for its sources only, and a library above.
#include <QString>
#include "high/High.h"
