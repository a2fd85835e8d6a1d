#pragma once
// The project the project benchmarks open and save: `count` video, audio,
// text and image clips spread over 8 tracks (2 audio, 6 video), keyframes on
// every fifth clip, and a library copy of every clip, as an edited project
// does, written once into a working folder.

#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VETextParameter.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VEVideoSource.h"

#include "platform/foundation/FileUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace benchproject {

inline constexpr int kAudioTracks = 2;
inline constexpr int kVideoTracks = 6;


inline void addKeyframes(VESource& clip, int count)
{
    auto keyframes = clip.keyFramesParameter();
    for (int k = 0; k < count; ++k) {
        const double t = 0.25 + 0.5 * k;
        auto position = std::make_shared<VEKeyFramesPoint>();
        position->setTime(t);
        position->setValuePoint(QPointF(100 + 10 * k, 60 + 5 * k));
        keyframes->positionArray().push_back(position);
        auto scale = std::make_shared<VEKeyFramesPoint>();
        scale->setTime(t);
        scale->setValuePoint(QPointF(1.0 + 0.1 * k, 1.0 + 0.1 * k));
        keyframes->scaleArray().push_back(scale);
        auto point = std::make_shared<VEKeyFramesPoint>();
        point->setTime(t);
        point->setKeyFramesPointType(VEKeyFramesParameter::kPartTransform);
        point->transform()->position = QPointF(100 + 10 * k, 60 + 5 * k);
        point->transform()->scale = QPointF(1, 1);
        point->transform()->opacity = 1;
        keyframes->keyframePoints().push_back(point);
    }
}

// A project of `count` clips in `folder`, written once.
inline void writeProject(const QString& folder, int count)
{
    const QString video = folder + QStringLiteral("/media/clip.mp4");
    const QString audio = folder + QStringLiteral("/media/music.m4a");
    const QString picture = folder + QStringLiteral("/media/still.png");
    QDir().mkpath(folder + QStringLiteral("/media"));
    // The clips carry their media facts, so nothing is probed: the files only
    // have to exist (the picture is decoded, as the editor does on open).
    foundation::writeFileAtomically(video, QByteArray(1024, 'v'));
    foundation::writeFileAtomically(audio, QByteArray(1024, 'a'));
    QImage still(64, 36, QImage::Format_RGB32);
    still.fill(QColor(40, 90, 160));
    still.save(picture, "PNG");

    auto project = VEProject::init();
    project->setProjectPath(folder);
    project->setProjectName(QStringLiteral("Bench"));
    project->removeTracks(project->tracks());
    for (int t = 0; t < kAudioTracks + kVideoTracks; ++t)
        project->addTrackWithType(t < kAudioTracks ? VETrackTypeAudio : VETrackTypeVideo);

    std::vector<double> trackEnd(kAudioTracks + kVideoTracks, 0.0);
    for (int i = 0; i < count; ++i) {
        std::shared_ptr<VESource> clip;
        int track = 0;
        switch (i % 4) {
        case 0: {
            auto v = std::make_shared<VEVideoSource>();
            v->setFilePath(video);
            v->info()->setOriginalDuration(30);
            v->info()->setFps(30);
            v->info()->setOriginalSize(QSizeF(1920, 1080));
            v->setOriginalSize(QSizeF(1920, 1080));
            v->setTrimLocation(1.5);
            clip = v;
            track = kAudioTracks + (i / 4) % 3;
            break;
        }
        case 1: {
            auto a = std::make_shared<VEAudioSource>();
            a->setFilePath(audio);
            a->setSubType(VESourceSubTypeMusic);
            a->info()->setOriginalDuration(120);
            a->info()->setIsContainAudio(true);
            clip = a;
            track = (i / 4) % kAudioTracks;
            break;
        }
        case 2: {
            auto text = std::make_shared<VETextSource>();
            text->setText(QStringLiteral("Title %1").arg(i));
            text->textParameter()->setKern(1.5);
            clip = text;
            track = kAudioTracks + 3 + (i / 4) % 2;
            break;
        }
        default: {
            auto image = std::make_shared<VEImageSource>();
            image->setFilePath(picture);
            clip = image;
            track = kAudioTracks + 5;
            break;
        }
        }
        clip->setDuration(2.0);
        clip->setStartTime(trackEnd[size_t(track)]);
        trackEnd[size_t(track)] += 2.0;
        clip->setTrackIndex(track);
        clip->setProject(project);
        if (i % 5 == 0)
            addKeyframes(*clip, 4);
        if (clip->isClipSource())
            project->assetClips().push_back(clip);
        else
            project->annotations().push_back(clip);
        auto copy = clip->copy();
        copy->setProject(project);
        project->sourceLibrary().push_back(copy);
    }
    for (const auto& track : project->tracks())
        track->resetSources();
    project->resetDuration();
    if (!project->save()) {
        std::fprintf(stderr, "cannot write the project\n");
        std::exit(1);
    }
    // Let the set-up's scheduled rewrites run before anything is timed.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    project->flushScheduledSaves();
    // A rewrite lets its project go on the main queue: run that too, so the
    // set-up's project is not counted in the peak.
    project.reset();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace benchproject
