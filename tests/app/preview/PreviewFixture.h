#pragma once
// A small project for the viewer's tests: a canvas that is not square, a
// video clip of the numbered test pattern on track 0 and a title over it on
// track 1, the clip's file decoded through the player path.
#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectEditManager.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VETextParameter.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VEVideoSource.h"

#include <QFont>

namespace previewtest {

inline mediafixture::Options clipOptions(int fps = 25, double seconds = 4)
{
    mediafixture::Options options;
    options.width = 160;
    options.height = 96;
    options.fps = fps;
    options.frames = int(seconds * fps);
    options.videoCodec =
        mediafixture::canEncode(mediafixture::VideoCodec::H264) ? mediafixture::VideoCodec::H264
                                                                : mediafixture::VideoCodec::MPEG4;
    return options;
}

struct Fixture {
    std::shared_ptr<VEProject> project;
    std::shared_ptr<VEVideoSource> video;
    std::shared_ptr<VETextSource> title;
    QString path;
    mediafixture::Options options;
};

// `fps` is the project's and the clip's frame rate; the clip lasts `seconds`.
inline Fixture makeProject(double projectFps = 25, int clipFps = 25, double seconds = 4,
                           QSizeF canvas = QSizeF(320, 192))
{
    Fixture f;
    f.options = clipOptions(clipFps, seconds);
    f.path = mediafixture::make(QStringLiteral("preview"), QStringLiteral("mp4"), f.options);
    f.project = VEProject::init();
    f.project->setProjectPath(testsupport::makeTempFolder(QStringLiteral("previewProject")));
    f.project->setVideoSize(canvas);
    f.project->setFps(projectFps);
    f.video = std::dynamic_pointer_cast<VEVideoSource>(VESource::sourceWithFilePath(f.path));
    if (!f.video)
        return f;
    f.title = std::make_shared<VETextSource>();
    f.title->setText(QStringLiteral("Tavlo"));
    f.title->textParameter()->setTextFont(QFont(testsupport::testFontFamily(), 14));
    {
        VEProject::EditLock edit(*f.project);
        f.project->addTrack();
        f.video->setDuration(seconds);
        f.video->setBaseFrame(QRectF(QPointF(0, 0), canvas));
        f.project->addSource(f.video, 0, 0, VEProject::kHandleTypeOverwrite, nullptr);
        f.video->setBaseFrame(QRectF(QPointF(0, 0), canvas));
        f.title->setDuration(seconds);
        f.title->setBaseFrame(QRectF(20, 20, 120, 30));
        f.project->addSource(f.title, 0, 1, VEProject::kHandleTypeOverwrite, nullptr);
        f.title->setBaseFrame(QRectF(20, 20, 120, 30));
    }
    // The time labels read the frame rate of the project being edited.
    VEProjectManager::defaultManager()->setCurrentProject(f.project);
    VEProjectEditManager::projectEditManager().setProject(f.project);
    return f;
}

} // namespace previewtest
