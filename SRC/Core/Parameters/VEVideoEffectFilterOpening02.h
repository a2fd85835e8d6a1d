/*
 * Declares an effect whose GPU node is made on demand and shared with the callers that fetch it.
 */
#pragma once
// Filter number 48: the "Wipe Right" video effect.

#include "Core/Parameters/VEVideoEffectFilter.h"

// A forward declaration is enough for the shared pointer; the source file includes the full class.
class VEMetalImageOpening02;

class VEVideoEffectFilterOpening02 : public VEVideoEffectFilter {
public:
    VEVideoEffectFilterOpening02() = default;

    std::shared_ptr<VEMetalImageOutput> fetchFilterObject() override;
    const std::shared_ptr<VEMetalImageOpening02>& opening02() const { return m_opening02; }

protected:
    std::shared_ptr<VEFilterSource> newInstance() const override;

private:
    std::shared_ptr<VEMetalImageOpening02> m_opening02;
};
