/*
 * Declares an effect that builds its GPU node lazily and reuses it, so that frames differ only in
 * the progress handed over.
 */
#pragma once
// Filter number 50: the "Vertical Open" video effect.

#include "Core/Parameters/VEVideoEffectFilter.h"

class VEMetalImageVerticleOpeningFilter;

class VEVideoEffectFilterCrossOpening : public VEVideoEffectFilter {
public:
    VEVideoEffectFilterCrossOpening() = default;

    std::shared_ptr<VEMetalImageOutput> fetchFilterObject() override;
    const std::shared_ptr<VEMetalImageVerticleOpeningFilter>& verticalOpeningFilter() const { return m_verticalOpeningFilter; }

protected:
    std::shared_ptr<VEFilterSource> newInstance() const override;

private:
    // Stays null before the first successful fetch.
    std::shared_ptr<VEMetalImageVerticleOpeningFilter> m_verticalOpeningFilter;
};
