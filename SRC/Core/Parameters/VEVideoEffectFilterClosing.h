/*
 * Pairs the effect's progress, held by the base classes, with one GPU node that is kept between
 * fetches.
 */
#pragma once
// Filter number 49: the "Closing" video effect.

#include "Core/Parameters/VEVideoEffectFilter.h"

class VEMetalImageHorizontalClosing;

class VEVideoEffectFilterClosing : public VEVideoEffectFilter {
public:
    VEVideoEffectFilterClosing() = default;

    std::shared_ptr<VEMetalImageOutput> fetchFilterObject() override;
    const std::shared_ptr<VEMetalImageHorizontalClosing>& closingFilter() const { return m_closingFilter; }

protected:
    std::shared_ptr<VEFilterSource> newInstance() const override;

private:
    // Null until a fetch creates it, so closingFilter() can return null.
    std::shared_ptr<VEMetalImageHorizontalClosing> m_closingFilter;
};
