/*
 * Forwards each read to a member of the one editor controller, so copies of a context see the same
 * live state. The cover and the last toast come back as writable references, through which a
 * feature changes the editor's own fields.
 */
#include "editor/EditContext.h"

#include "editor/EditViewController.h"
#include "editor/EditViewerPane.h"
#include "editor/EditWindow.h"

const std::shared_ptr<VEProject>& EditContext::project() const
{
    return editor_.project_;
}

EditWindow* EditContext::window() const
{
    return editor_.window_;
}

EditViewerPane* EditContext::player() const
{
    return editor_.viewerPane_.get();
}

double EditContext::playhead() const
{
    return editor_.currentTime_;
}

const std::vector<std::shared_ptr<VESource>>& EditContext::selection() const
{
    return editor_.selectSources_;
}

std::shared_ptr<VESource> EditContext::currentSource() const
{
    return editor_.currentSource_;
}

QPointer<QWidget>& EditContext::cover() const
{
    return editor_.coverView_;
}

QString& EditContext::lastToast() const
{
    return editor_.lastToast_;
}

bool EditContext::isClosed() const
{
    return editor_.closed_;
}
