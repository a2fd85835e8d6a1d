// Feeds arbitrary bytes as what another program drags onto the editor (the
// first byte picks the form): the library's own payload, read as the timeline
// reads a drop, or a list of file addresses, as a file manager drags them (a
// folder "/fuzz-drag/" in them stands for one of the target's own, which holds
// a video, a picture, a sound and a text file). A
// payload read is of one of the eight kinds, its model's kind number agrees
// with its class, and its model written out and read again is the same.
#include "FuzzProcess.h"

#include "media/DragModel.h"
#include "timeline/TimelineDragPayload.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include <cstddef>
#include <cstdint>

namespace {

QByteArray gDropFolder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const QString folder = fuzzprocess::start(argc, argv, "drag-payload") + QStringLiteral("/drop/");
    QDir().mkpath(folder);
    for (const char* name : {"clip one.mp4", "still.PNG", "tune.m4a", "notes.txt"}) {
        QFile file(folder + QLatin1String(name));
        if (!file.open(QIODevice::WriteOnly))
            __builtin_trap();
    }
    gDropFolder = QUrl::fromLocalFile(folder).toEncoded();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    bytes.replace("file:///fuzz-drag/", gDropFolder);
    QMimeData mime;
    mime.setData(data[0] & 1 ? QStringLiteral("text/uri-list") : DragModel::kPasteboardType, bytes);
    const auto payload = TimelineDragPayload::fromMimeData(&mime);
    if (!payload)
        return 0;
    const auto& model = payload->model();
    if (!model || payload->kind() < DragModel::kFile || payload->kind() > DragModel::kSound ||
        model->dragType != model->kindNumber() || model->kindNumber() != uint64_t(payload->kind()))
        __builtin_trap();
    if (data[0] & 1 && (payload->filePath().isEmpty() || payload->sourceType() < 1 || payload->sourceType() > 3))
        __builtin_trap();
    const auto again = DragModel::fromPasteboardData(model->pasteboardData());
    if (!again || again->className() != model->className() || again->info() != model->info())
        __builtin_trap();
    return 0;
}
