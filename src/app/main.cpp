// Process entry point of Quorvin.
#include <cstdio>

int main()
{
    std::puts("Quorvin");
    return 0;
}
