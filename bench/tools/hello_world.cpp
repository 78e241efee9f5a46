// The baseline for the extension's start-up: a C++ program built the same way that prints one line.
#include <cstdio>

int main() {
    std::puts("hello, world");
    return 0;
}
