/* The floor for the extension's start-up: the canonical C hello world, which loads no C++ runtime. */
#include <stdio.h>

int main(void) {
    fputs("hello, world\n", stdout);
    return 0;
}
