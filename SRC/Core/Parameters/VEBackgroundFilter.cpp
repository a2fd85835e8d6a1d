/*
 * Makes the empty background filter that serves as the base class's new instance.
 */
#include "Core/Parameters/VEBackgroundFilter.h"

std::shared_ptr<VEFilterSource> VEBackgroundFilter::newInstance() const
{
    return std::make_shared<VEBackgroundFilter>();
}
