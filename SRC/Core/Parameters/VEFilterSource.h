#pragma once
// The base of every filter clip: a clip of kind 5 holding one filter number,
// an intensity, a progress value for the video effects, a hidden flag and the
// GPU node last built for it. On a video track it filters the tracks below
// it; in a clip's own filter list it filters that clip; three kinds only hold
// a clip's background, crop and remove-background settings.
//
// Two class-level factories: one from a filter number or a stored dictionary
// to the right kind of clip, one that hands the render pipeline a node per
// frame, reusing the previous frame's node wherever its class fits.
//
// Nodes are built and refreshed on the render pipeline's composition queue
// while the project's lock is held shared; that queue is the only caller of
// `fetchFilterObject` and `filterForFilterSource`, so the node fields need no
// lock of their own.

#include "Core/Project/VESource.h"

#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <memory>

class VEMetalImageOutput;

// Filter numbers that pick a kind of their own or a node that needs more than
// the number.
enum VEFilterNumber : int32_t {
    VEFilterNumberNone = 0,
    VEFilterNumberBlur = 9,
    VEFilterNumberBeautiful = 21,
    VEFilterNumberRadialBlur = 23,
    VEFilterNumberLinearBlur = 24,
    VEFilterNumberMask = 25,
    VEFilterNumberFlip = 26,
    VEFilterNumberMirror = 27,
    VEFilterNumberMosaic = 28,
    VEFilterNumberLightness = 39,
    VEFilterNumberCustomLookUp = 46,
    VEFilterNumberOpening01 = 47,
    VEFilterNumberOpening02 = 48,
    VEFilterNumberClosing = 49,
    VEFilterNumberCrossOpening = 50,
    VEFilterNumberShaking = 51,
};

class VEFilterSource : public VESource {
public:
    VEFilterSource();
    ~VEFilterSource() override;

    // A new clip of the class the number selects, its `filterType` set.
    static std::shared_ptr<VEFilterSource> filterWithType(int32_t type);
    // The class chosen by "filterType", then the dictionary read into it.
    static std::shared_ptr<VEFilterSource> filterWithParameter(const QVariantMap& dictionary);

    int32_t sourceType() const override { return VESourceTypeFilter; }

    // The filter-clip dictionary: only the filter keys, no other clip key.
    virtual QVariantMap filterParameter() const;
    virtual void readParameter(const QVariantMap& dictionary);
    // A filter clip's stored form is its filter dictionary.
    void putParameters(foundation::PlistDictWriter& d) const override
    {
        const QVariantMap parameter = filterParameter();
        for (auto it = parameter.constBegin(); it != parameter.constEnd(); ++it)
            d.insert(it.key(), it.value());
    }
    void readParameterDictionary(const foundation::PlistDictView& dictionary, const QString& projectPath, bool fetchData) override;

    // The clip base's copy, then the filter fields; never the node.
    std::shared_ptr<VESource> copy() const override;
    std::shared_ptr<VEFilterSource> copyFilter() const;

    // The clip's node: built on first use and refreshed on later calls; none
    // for a number without a node.
    virtual std::shared_ptr<VEMetalImageOutput> fetchFilterObject();
    // The node the render pipeline uses for `filterSource` this frame: the
    // offered node of the previous frame brought up to date where its class
    // fits, else the clip's own.
    static std::shared_ptr<VEMetalImageOutput> filterForFilterSource(
        const std::shared_ptr<VEFilterSource>& filterSource, const std::shared_ptr<VEMetalImageOutput>& reuseFilter);

    // The video effects store their progress; other kinds ignore it.
    virtual void updateVideoEffectAspectRatio(float aspectRatio);

    // Entries with "parameter", "minValue", "maxValue", "currentValue".
    virtual QVariantList customParameters() const { return m_customParameters; }
    void setCustomParameters(const QVariantList& value) { m_customParameters = value; }

    bool isFilterHidden() const { return m_filterHidden; }
    void setFilterHidden(bool value) { m_filterHidden = value; }
    int32_t filterType() const { return m_filterType; }
    void setFilterType(int32_t value) { m_filterType = value; }
    float intensity() const { return m_intensity; }
    void setIntensity(float value) { m_intensity = value; }
    float aspectRatio() const { return m_aspectRatio; }
    void setAspectRatio(float value) { m_aspectRatio = value; }
    float effectDuration() const { return m_effectDuration; }
    void setEffectDuration(float value) { m_effectDuration = value; }
    const std::shared_ptr<VEMetalImageOutput>& filterObj() const { return m_filterObj; }
    void setFilterObj(std::shared_ptr<VEMetalImageOutput> value) { m_filterObj = std::move(value); }

    // The look-up image of a number from 11 to 20; empty for any other number
    // or when the image is not among the resources.
    static QString lookupImagePathForFilterType(int32_t type);

protected:
    // A new clip of the same kind, as its constructor makes it.
    virtual std::shared_ptr<VEFilterSource> newInstance() const;
    // The kind's share of `copy()`; kinds call the base first.
    virtual void copyFilterFieldsTo(VEFilterSource& target) const;
    // One entry of a kind's parameter description list.
    static QVariantMap customParameterEntry(const char* name, double minValue, double maxValue, double currentValue);

private:
    bool m_filterHidden = false;
    int32_t m_filterType = 0;
    float m_intensity = 1.0f;
    float m_aspectRatio = 1.0f;
    float m_effectDuration = 0;
    QVariantList m_customParameters;
    std::shared_ptr<VEMetalImageOutput> m_filterObj;
};

using VEFilterSourceList = std::vector<std::shared_ptr<VEFilterSource>>;
