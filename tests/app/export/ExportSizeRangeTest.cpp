// What the export dialog promises: the dialog's default for the video preset
// of MP4, of MOV and of MKV gives a file whose size lies in the range the
// dialog shows for the project (its rate's step and the one below, for the
// project's length).
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "ExportTestProject.h"
#include "export/ExportChoices.h"
#include "export/ExportItem.h"
#include "export/ExportManager.h"
#include "export/ExportParamsManager.h"
#include "projects/EditorExportParams.h"
#include "projects/TavloEditorExport.h"
#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// A project of 4 s of a 640 x 360 clip whose lower half is noise that moves
// every frame, so the encoder has to spend the rate it is given.
std::shared_ptr<VEProject> noisyProject()
{
    mediafixture::Options o;
    o.width = 640;
    o.height = 360;
    o.fps = 30;
    o.frames = 120;
    o.gop = 30;
    o.videoCodec = mediafixture::VideoCodec::H264;
    o.movingNoise = true;
    o.sampleRate = 44100;
    const QString clipPath = mediafixture::make(QStringLiteral("noisy"), QStringLiteral("mp4"), o);
    if (clipPath.isEmpty())
        return nullptr;
    auto project = VEProject::init();
    project->setVideoSize(QSizeF(640, 360));
    project->setFps(30);
    VEProject::EditLock edit(*project);
    auto clip = VESource::sourceWithFilePath(clipPath);
    if (!clip)
        return nullptr;
    clip->setProject(project);
    clip->setDuration(4.0);
    if (!project->addSource(clip, 0, 0, VEProject::kHandleTypeOverwrite, nullptr))
        return nullptr;
    clip->setBaseFrame(QRectF(0, 0, 640, 360));
    project->setDuration(4.0);
    return project;
}

} // namespace

TEST(ExportSizeRange, TheDefaultOfEachVideoPresetGivesAFileInTheRangeShown)
{
    auto project = noisyProject();
    ASSERT_TRUE(project);
    for (const char* format : {"MP4", "MOV", "MKV"}) {
        SCOPED_TRACE(format);
        std::shared_ptr<EditorExportParams> params;
        for (const auto& p : ExportParamsManager::defaultManager().videoParams())
            if (p->videoFormart == QLatin1String(format))
                params = std::make_shared<EditorExportParams>(*p);
        ASSERT_TRUE(params);
        ExportParamsManager::defaultManager().updateParamsSize(*params, *project);
        const QString range = exportchoices::sizeRange(*params, project->duration());
        const QRegularExpressionMatch ends =
            QRegularExpression(QStringLiteral("^([0-9.]+)MB-([0-9.]+)MB$")).match(range);
        ASSERT_TRUE(ends.hasMatch()) << range.toStdString();

        const exporttestproject::ManagedExport run =
            exporttestproject::exportThroughManager(project, params, QStringLiteral("Promised"));
        ASSERT_TRUE(run.ended);
        ASSERT_EQ(run.item->status, ExportItem::Finished) << run.failure.toStdString();
        const QString path = run.folder + "/Promised." + ExportManager::extensionForFormat(QLatin1String(format));
        // The dialog's megabytes are millions of bytes.
        const double megabytes = double(QFileInfo(path).size()) / 1e6;
        EXPECT_GE(megabytes, ends.captured(1).toDouble()) << "the dialog shows " << range.toStdString();
        EXPECT_LE(megabytes, ends.captured(2).toDouble()) << "the dialog shows " << range.toStdString();
    }
}
