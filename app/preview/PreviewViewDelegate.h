#pragma once
// What the viewer reports to the editor's controller: selections and the
// gestures on the picture, every playback time, and the transport's volume.
// Every method is optional. `state` is the gesture phase: 1 begins, 2
// changes, 3 ends.
#include <QList>

#include <cstdint>
#include <memory>

class PreviewView;
class VECropFilter;
class VEProject;
class VESource;

class PreviewViewDelegate {
public:
    virtual ~PreviewViewDelegate() = default;
    virtual void previewViewDidSelectSources(PreviewView*, const QList<std::shared_ptr<VESource>>&, int64_t) {}
    virtual void previewViewMoveSource(PreviewView*, const std::shared_ptr<VESource>&,
                                       const QList<std::shared_ptr<VESource>>&, const std::shared_ptr<VESource>&,
                                       int64_t)
    {
    }
    virtual void previewViewScaleSource(PreviewView*, const std::shared_ptr<VESource>&,
                                        const std::shared_ptr<VESource>&, int64_t)
    {
    }
    virtual void previewViewRotateSource(PreviewView*, const std::shared_ptr<VESource>&,
                                         const std::shared_ptr<VESource>&, int64_t)
    {
    }
    virtual void previewViewCropRectChange(PreviewView*, const std::shared_ptr<VESource>&,
                                           const std::shared_ptr<VECropFilter>&, const std::shared_ptr<VECropFilter>&,
                                           int64_t)
    {
    }
    virtual void previewViewPlayAtTime(PreviewView*, double, int64_t, bool) {}
    virtual void previewViewProjectVolumeChange(PreviewView*, const std::shared_ptr<VEProject>&, double, double,
                                                int64_t)
    {
    }
};
