#include "editor/VideoEditsPane.h"

#include "inspector/VideoEditsView.h"

#include <algorithm>

VideoEditsPane::VideoEditsPane(QWidget* parent) : m_view(new VideoEditsView(parent)) {}

VideoEditsPane::~VideoEditsPane()
{
    delete m_view;
}

VideoEditsView* VideoEditsPane::view() const
{
    return m_view;
}

void VideoEditsPane::setProject(const std::shared_ptr<VEProject>& project)
{
    if (m_view)
        m_view->setProject(project);
}

void VideoEditsPane::setCurrentTime(double seconds)
{
    if (m_view)
        m_view->setCurrentTime(seconds);
}

bool VideoEditsPane::offersPanel(int panel) const
{
    if (!m_view || panel < 0)
        return false;
    const auto& offered = m_view->typeViewsArr();
    return std::find(offered.begin(), offered.end(), unsigned(panel)) != offered.end();
}

int VideoEditsPane::selViewType() const
{
    return m_view ? int(m_view->selViewType()) : 0;
}

void VideoEditsPane::changeEditViewsType(int panel)
{
    if (m_view && panel >= 0)
        m_view->changeEditViewsType(unsigned(panel));
}

std::shared_ptr<VESource> VideoEditsPane::source() const
{
    return m_view ? m_view->source() : nullptr;
}

void VideoEditsPane::setSource(const std::shared_ptr<VESource>& source)
{
    if (m_view)
        m_view->setSource(source);
}

void VideoEditsPane::updateSourceState(int state)
{
    if (m_view)
        m_view->updateSourceState(state);
}

void VideoEditsPane::finishEditing()
{
    if (m_view)
        m_view->finishEditing();
}
