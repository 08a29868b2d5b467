// A small program for the test of tools/reach/list_test_only_functions.py.
#pragma once

namespace lib {

int usedByProgram(int x);
int onlyTested(int x);

struct Widget {
    virtual ~Widget() = default;
    virtual void draw();
    int size() const;
    static Widget make();
};

struct Fancy : Widget {
    void draw() override;
};

} // namespace lib
