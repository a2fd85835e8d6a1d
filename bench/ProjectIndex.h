#pragma once
// A project index of many saved projects for the start benches, written
// where the editor keeps its own (the XDG places of the running process).

#include "projects/EditorProjectManager.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>

#include <memory>

namespace benchindex {

// `count` saved projects, each with an empty package in `packages` and,
// with `thumbnails`, a picture of its own; the first ten are the recent ones.
inline void fillStore(int count, const QString& packages, bool thumbnails)
{
    auto& store = EditorProjectManager::manager();
    store.N_Version_ProjectsInfo().clear();
    store.temp_ProjectsInfo().clear();
    QImage thumbnail(320, 180, QImage::Format_RGB32);
    for (int i = 0; i < count; ++i) {
        auto record = std::make_shared<ProjectInfo_ZipModel>();
        record->projectID = QString::number(2000000000000LL + i);
        record->projectName = QStringLiteral("Project %1").arg(i);
        record->zipPath = packages + QStringLiteral("/Project %1.tvpj").arg(i);
        record->modifyTime = 1700000000 + i;
        record->duration = 10 + i % 50;
        QFile package(record->zipPath);
        if (package.open(QIODevice::WriteOnly))
            package.write("PK");
        thumbnail.fill(QColor::fromHsv((i * 37) % 360, 160, 200));
        if (thumbnails)
            thumbnail.save(store.projectThumbImgPath() + QLatin1Char('/') + record->projectID + QStringLiteral(".png"));
        store.N_Version_ProjectsInfo().push_back(record);
        if (i < 10)
            store.temp_ProjectsInfo().push_back(record);
    }
    store.save();
}

} // namespace benchindex
