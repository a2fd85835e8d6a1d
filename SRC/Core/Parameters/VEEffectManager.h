#pragma once
// The engine's catalogue of effect names: filters, transitions, mosaic styles,
// animations and equaliser presets, each turned into the number the clip
// parameters store (and a filter number back into its name). Every table is
// constant; the shared instance holds no state.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class VEAudioRenderParameter;

class VEEffectManager {
public:
    // Kinds of supportedEffectWithType.
    enum EffectKind : int32_t {
        kEffectFilter = 1,
        kEffectTransition = 2,
        kEffectMosaic = 3,
        kEffectAnimation = 5,
        kEffectEqualizer = 6,
    };

    static VEEffectManager& defaultManager();

    QStringList supportedEffectWithType(int32_t type) const;
    QString filterNameFromFilterType(int32_t type) const;
    // Writes a diagnostic line with the name on every call.
    int32_t videoTypeFilterWithName(const QString& name) const;
    int32_t transitionTypeWithName(const QString& name) const;
    int32_t mosaicTypeWithName(const QString& name) const;
    int64_t basicTypeWithName(const QString& name) const;
    int64_t cycleTypeWithName(const QString& name) const;
    int64_t directionTypeWithName(const QString& name) const;
    int32_t effectTypeWithName(const QString& name) const;
    // A new parameter holding the preset's number and gains (all 0 outside 1 to 11).
    std::shared_ptr<VEAudioRenderParameter> paramsWithEffectType(int32_t type) const;
    QStringList supportedVideoAnimationTypesWithName() const;
    bool isSupportVideioAnimationWithType(int32_t type) const;
    QList<int32_t> supportIntensityArray() const;

private:
    VEEffectManager() = default;
};
