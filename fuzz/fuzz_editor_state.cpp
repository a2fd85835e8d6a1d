// Feeds arbitrary bytes as one of the editor's files of a working folder
// (the first byte picks "mediaSource.plist", the markers file
// "trackmarkInfo.plist" or the media bin's "folderInfo.plist"; a package
// brings all three) and loads the editor's state of the project from them,
// as opening a project does; then writes the state back and reads it again.
#include "FuzzProcess.h"

#include "projects/ProjectEditorState.h"
#include "projects/TLFolderManager.h"
#include "projects/TLMediaSource.h"
#include "projects/TrackMarkManager.h"

#include "Core/Project/VEProject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

namespace {

QString gFolder;
const char* const kFiles[] = {"mediaSource.plist", "trackmarkInfo.plist", "folderInfo.plist"};

// A new project of the working folder. Its first rewrite, scheduled as it is
// made, waits for the main queue and holds the project till then: run now,
// before the project has a folder, it writes nothing and lets the project go
// with this input (kept, every project of the run would stay, each a state
// for the editor's look-up of a project's state to walk).
std::shared_ptr<VEProject> newProject()
{
    auto project = VEProject::init();
    QCoreApplication::processEvents();
    project->setProjectPath(gFolder);
    return project;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    gFolder = fuzzprocess::start(argc, argv, "editor-state") + QStringLiteral("/project");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    QDir(gFolder).removeRecursively();
    QDir().mkpath(gFolder);
    QFile file(gFolder + QLatin1Char('/') + QLatin1String(kFiles[data[0] % 3]));
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    file.write(reinterpret_cast<const char*>(data) + 1, qint64(size - 1));
    file.close();

    auto project = newProject();
    ProjectEditorState::load_MediaSourceInfo(*project);
    auto& state = ProjectEditorState::of(*project);
    const size_t items = state.mediaSources.size();
    const size_t marks = state.trackMarkManager->allMarks().size();
    for (const auto& item : state.mediaSources)
        if (item->mediaSourceID.contains(QLatin1Char('/')) || item->mediaSourceID.contains(QLatin1String("..")))
            __builtin_trap();
    // What was read is written and reads back the same.
    if (!ProjectEditorState::saveEditorInfo(*project) || !state.trackMarkManager->saveData())
        __builtin_trap();
    auto again = newProject();
    ProjectEditorState::load_MediaSourceInfo(*again);
    const auto& reread = ProjectEditorState::of(*again);
    if (reread.mediaSources.size() != items || reread.trackMarkManager->allMarks().size() != marks)
        __builtin_trap();
    return 0;
}
