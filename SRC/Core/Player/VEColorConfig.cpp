/*
 * Holds the engine's one shared palette, built on the first call.
 */
#include "Core/Player/VEColorConfig.h"

VEColorConfig& VEColorConfig::config()
{
    static VEColorConfig shared;
    return shared;
}
