#include "lib.h"

int main()
{
    lib::Widget w = lib::Widget::make();
    w.draw();
    // onlyTested(3) in a comment is no use either
    return lib::usedByProgram(w.size());
}
