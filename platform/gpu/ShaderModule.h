#pragma once
// The binary interface between the GPU layer and a shader module such as
// "default.metallib": a shared object that exports one C function listing its
// functions by name. The layer loads the module by file name and looks the
// functions up in that list.

#include <cstddef>

extern "C" {

struct TavloShaderFunction {
    const char* name;   // the function's name as the library spells it
    int kind;           // 0 compute kernel, 1 vertex function, 2 fragment function
    void* entry;        // the C++ function; its signature depends on the kind
};

// Exported by every shader module.
typedef const TavloShaderFunction* (*TavloShaderFunctionsProc)(std::size_t* count);
}

#define TAVLO_SHADER_FUNCTIONS_SYMBOL "tavlo_shader_functions"
