/*
 * Starts a new video effect at progress 0, the beginning of its range.
 */
#include "Core/Parameters/VEVideoEffectFilter.h"

VEVideoEffectFilter::VEVideoEffectFilter()
{
    setAspectRatio(0);
}
