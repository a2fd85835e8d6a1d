/*
 * Declares an effect that holds its GPU node across frames and updates the node's progress at each
 * fetch.
 */
#pragma once
// Filter number 51: the "Shaking" video effect.

#include "Core/Parameters/VEVideoEffectFilter.h"

class VEMetalImageShakeFilter;

class VEVideoEffectFilterShaking : public VEVideoEffectFilter {
public:
    VEVideoEffectFilterShaking() = default;

    std::shared_ptr<VEMetalImageOutput> fetchFilterObject() override;
    const std::shared_ptr<VEMetalImageShakeFilter>& shakingFilter() const { return m_shakingFilter; }

protected:
    std::shared_ptr<VEFilterSource> newInstance() const override;

private:
    // Empty in a new instance; fetchFilterObject() fills it.
    std::shared_ptr<VEMetalImageShakeFilter> m_shakingFilter;
};
