#include "timeline/TrackTextSourceView.h"

#include "uikit/SystemColorManager.h"
#include "uikit/SystemFontManager.h"

#include "Core/Project/VETextSource.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QLabel>

TrackTextSourceView::TrackTextSourceView(QWidget* parent) : TrackSourceView(parent)
{
    m_subLable = new QLabel(contentView());
    m_subLable->setFont(SystemFontManager::systemFontManager().title6());
    QPalette palette = m_subLable->palette();
    palette.setColor(QPalette::WindowText, SystemColorManager::systemColorManager().trackTitle());
    m_subLable->setPalette(palette);
    m_subLable->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TrackTextSourceView::setSource(const std::shared_ptr<VESource>& source)
{
    TrackSourceView::setSource(source);
    updateTitleLabel();
}

void TrackTextSourceView::updateSource()
{
    TrackSourceView::updateSource();
    updateTitleLabel();
}

void TrackTextSourceView::layoutParts()
{
    ui::setFrame(m_subLable, QRectF(8, 18, std::max(0.0, contentBounds().width() - 16), 16));
}

void TrackTextSourceView::prepareForReuse()
{
    TrackSourceView::prepareForReuse();
    // Only animated text writes the label: another clip's text must not stay.
    m_subLable->clear();
    m_subLable->hide();
}

void TrackTextSourceView::updateTitleLabel()
{
    // Other roles keep the label as it is.
    const auto* text = dynamic_cast<const VETextSource*>(source().get());
    if (text && text->subType() == VESourceSubTypeAnimatedText)
        m_subLable->setText(text->text());
    // An empty label is hidden: it would only cost the paints.
    m_subLable->setVisible(!m_subLable->text().isEmpty());
}
