#pragma once
// Renders one numbered particle overlay kind into an MPEG-4 video (H.264,
// 25 frames a second, no sound) of a given length and size: the particles
// drawn over opaque black. The overlay view is made on the main thread (a
// caller on another thread waits for it); frames are drawn and encoded on a
// queue of their own, and the callback runs there once, when the file is
// complete (true) or the export failed (false). An existing file at the
// path is replaced.

#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>

class VEParticleEffectExport {
public:
    // True for the kinds 1 to 8.
    static bool isParticleEffectWithType(int32_t type);
    static void generateParticelEffectVideoWithEffectType(int32_t type, float duration, const QSizeF& size,
                                                          const QString& exportPath,
                                                          std::function<void(bool)> completeHandler);
};
