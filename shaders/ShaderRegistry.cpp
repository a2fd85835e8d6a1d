#include "platform/gpu/ShaderModule.h"

#include <cstdint>

namespace {

// Copies one row of BGRA pixels; the simplest kernel, used to check that the
// module loads.
void passthroughRow(const uint8_t* src, uint8_t* dst, std::size_t pixels)
{
    for (std::size_t i = 0; i < pixels * 4; ++i)
        dst[i] = src[i];
}

const TavloShaderFunction kFunctions[] = {
    {"passthroughRow", 0, reinterpret_cast<void*>(&passthroughRow)},
};

} // namespace

extern "C" __attribute__((visibility("default"))) const TavloShaderFunction* tavlo_shader_functions(std::size_t* count)
{
    *count = sizeof(kFunctions) / sizeof(kFunctions[0]);
    return kFunctions;
}
