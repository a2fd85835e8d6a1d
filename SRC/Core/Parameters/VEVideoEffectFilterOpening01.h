/*
 * Declares an effect that owns a share of its GPU node and refreshes the node's progress on
 * fetching.
 */
#pragma once
// Filter number 47: the "Wipe Down" video effect.

#include "Core/Parameters/VEVideoEffectFilter.h"

class VEMetalImageOpening01;

class VEVideoEffectFilterOpening01 : public VEVideoEffectFilter {
public:
    VEVideoEffectFilterOpening01() = default;

    std::shared_ptr<VEMetalImageOutput> fetchFilterObject() override;
    // Null before a fetch has created the node; this getter does not create it.
    const std::shared_ptr<VEMetalImageOpening01>& opening01() const { return m_opening01; }

protected:
    std::shared_ptr<VEFilterSource> newInstance() const override;

private:
    std::shared_ptr<VEMetalImageOpening01> m_opening01;
};
