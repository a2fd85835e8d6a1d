#pragma once
// What the editor shows, for the suites that drive it offscreen: its window
// saved at a step, the picture its viewer shows, and that picture once the
// viewer has settled.

#include "editor/EditViewController.h"
#include "editor/EditWindow.h"

#include "Core/Player/VEPlayerPreviewView.h"
#include "preview/PreviewView.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QImage>

#include <utility>

namespace viewershots {

// With TAVLO_SHOT_DIR set, the editor's window is saved there under the name.
inline void saveShot(EditViewController* controller, const char* name)
{
    const QByteArray dir = qgetenv("TAVLO_SHOT_DIR");
    if (!dir.isEmpty())
        controller->editWindow()->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name)));
}

// The picture the viewer shows, as the screen has it.
inline QImage shownPicture(PreviewView* view)
{
    QWidget* picture = view->previewPlayerView()->playerView();
    const QRect place(picture->mapTo(view, QPoint(0, 0)), picture->size());
    return view->grab(place).toImage().convertToFormat(QImage::Format_RGB32);
}

// The picture once the viewer has drawn every frame asked of it: the same
// in four looks a third of a second apart (at most 20 s). The first picture
// of a seek just after a clip comes in can be one the viewer then replaces
// (the clip's first frame, or the clip before it is fitted to the canvas),
// and on a loaded machine it can stay for more than half a second.
inline QImage settledPicture(PreviewView* view)
{
    QImage last = shownPicture(view);
    int same = 0;
    for (int look = 0; look < 60 && same < 3; ++look) {
        testsupport::pumpMainFor(0.33);
        QImage now = shownPicture(view);
        same = now == last ? same + 1 : 0;
        last = std::move(now);
    }
    return last;
}

} // namespace viewershots
