/*
 * Passes the removal of an overlay on to the installed function; with none installed, nothing
 * happens.
 */
#include "VEParticleViewRemoval.h"

#include <atomic>

namespace {

std::atomic<VEParticleViewRemoval::Step> g_step{nullptr};

} // namespace

void VEParticleViewRemoval::setStep(Step step)
{
    g_step.store(step);
}

void VEParticleViewRemoval::removeFromSuperview(VEParticleEffectView& view)
{
    if (const Step step = g_step.load())
        step(view);
}
