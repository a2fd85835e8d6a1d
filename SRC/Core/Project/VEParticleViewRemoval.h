#pragma once
// How a clip's particle overlay leaves the screen when the project removes
// the clip. The overlay is a widget the model cannot reach (the model knows
// no widgets), so the view code installs the step once, when it makes its
// first overlay; until then there is no overlay to take away.

class VEParticleEffectView;

struct VEParticleViewRemoval {
    using Step = void (*)(VEParticleEffectView& view);
    static void setStep(Step step);
    // Takes the view out of its parent and stops it; main thread only.
    static void removeFromSuperview(VEParticleEffectView& view);
};
