// librsvg sets text through Pango and fontconfig, and fontconfig keeps its font caches until the process
// ends; LeakSanitizer would report them at exit. Read only in sanitizer builds.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
