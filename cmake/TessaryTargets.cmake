# Common compile settings, and a helper that makes one folder one library target.

add_library(tessary_options INTERFACE)
target_compile_options(tessary_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                                  -Wno-missing-field-initializers)
# g++ 12 when optimizing raises two known false warnings from inside the standard library: that its own
# string concatenation ("(" + std::string) may overlap itself (GCC bugs 105329, 105651), and that a
# std::variant or std::optional moved or destroyed on a path it cannot take may be uninitialized
# (pushing an empty alternative such as EndGroup{} into a DrawList at -O3; a field value that may hold
# nested fields, moved into a vector of fields, at -O2). Debug builds keep the second on.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(tessary_options INTERFACE -Wno-restrict $<$<NOT:$<CONFIG:Debug>>:-Wno-maybe-uninitialized>)
endif()
# Warnings stop the build only where asked: the project's CI and development scripts turn this on; a
# user building a release with another compiler than ours is not stopped by a warning it raises.
if(TESSARY_WERROR)
    target_compile_options(tessary_options INTERFACE -Werror)
endif()
target_compile_features(tessary_options INTERFACE cxx_std_23)
if(TESSARY_SANITIZE)
    target_compile_options(tessary_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all
                                                     -fno-omit-frame-pointer)
    target_link_options(tessary_options INTERFACE -fsanitize=address,undefined)
endif()
if(TESSARY_FUZZ)
    target_compile_options(tessary_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                     -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(tessary_options INTERFACE -fsanitize=address,undefined)
endif()

# tessary_folder_library(NAME DEPS...): every .cpp in the calling folder is a source of tessary_NAME;
# headers are included as "NAME/header.h" from the repository root.
function(tessary_folder_library name)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(sources)
        add_library(tessary_${name} STATIC ${sources})
        set(scope PUBLIC)
    else()
        add_library(tessary_${name} INTERFACE) # a folder that holds headers only, so far
        set(scope INTERFACE)
    endif()
    target_include_directories(tessary_${name} ${scope} ${PROJECT_SOURCE_DIR})
    target_link_libraries(tessary_${name} ${scope} tessary_options ${ARGN})
endfunction()

# tessary_module(TARGET FILE_NAME SOURCES...): a module the executable opens at run time (lib<FILE_NAME>.so),
# built beside it and installed into the module folder. Only its entry point is exported; the static
# libraries inside stay private to it.
function(tessary_module target file_name)
    add_library(${target} MODULE ${ARGN})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL -Wl,--as-needed)
    # clang links the sanitizers' runtime into the executable alone, so a sanitized module's calls into it
    # are resolved when the module is loaded.
    if(NOT ((TESSARY_SANITIZE OR TESSARY_FUZZ) AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
        target_link_options(${target} PRIVATE -Wl,--no-undefined)
    endif()
    set_target_properties(${target} PROPERTIES
        OUTPUT_NAME ${file_name}
        PREFIX lib
        CXX_VISIBILITY_PRESET hidden
        LIBRARY_OUTPUT_DIRECTORY $<TARGET_FILE_DIR:tessary-live-activity>)
    install(TARGETS ${target} LIBRARY DESTINATION ${TESSARY_INSTALL_MODULEDIR})
endfunction()
