/*
 * Hands out one writable frame style, made on first use, through two accessors that return the
 * same record.
 */
#include "Core/Player/VESourceItemViewConfig.h"

#include "Core/Player/VEHexColor.h"

VESourceItemViewConfig& VESourceItemViewConfig::defaultConfig()
{
    // Not deleted at exit, so static destructors can still read it.
    static VESourceItemViewConfig* shared = new VESourceItemViewConfig();
    return *shared;
}

VESourceItemViewConfig::VESourceItemViewConfig()
    : nodeOuterCircle(VEHexColor::colorWithHexString(QStringLiteral("#C04CF8")).value_or(QColor(0xC0, 0x4C, 0xF8)))
{
}

#include "Core/Player/VEVideoCustomConfig.h"

VESourceItemViewConfig& VEVideoCustomConfig::sourceItemViewConfig()
{
    return VESourceItemViewConfig::defaultConfig();
}
