// The baseline for the extension's start-up: the canonical C++ hello world, built the same way.
#include <iostream>

int main() {
    std::cout << "hello, world\n";
    return 0;
}
