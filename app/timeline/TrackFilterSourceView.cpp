#include "timeline/TrackFilterSourceView.h"

#include "uikit/Localized.h"

#include "Core/Parameters/VECustomLookupFilter.h"
#include "Core/Parameters/VEEffectManager.h"
#include "Core/Parameters/VEMaskFilter.h"
#include "Core/Parameters/VEMosaicFilter.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QFileInfo>
#include <QLabel>

TrackFilterSourceView::TrackFilterSourceView(QWidget* parent) : TrackSourceView(parent)
{
    m_ownTitleLabel = addOwnTitleLabel();
}

void TrackFilterSourceView::setSource(const std::shared_ptr<VESource>& source)
{
    TrackSourceView::setSource(source);
    updateSource();
}

QString TrackFilterSourceView::preciseTitle(const VESource& source)
{
    if (const auto* mosaic = dynamic_cast<const VEMosaicFilter*>(&source)) {
        switch (mosaic->mosaicType()) {
        case 0: return uikit::localizedString(QStringLiteral("Pixel Mosaic"));
        case 1: return uikit::localizedString(QStringLiteral("Circular Mosaic"));
        case 2: return uikit::localizedString(QStringLiteral("Hexagon Mosaic"));
        case 4: return uikit::localizedString(QStringLiteral("Particle Mosaic"));
        default: return QString();
        }
    }
    const auto* filter = dynamic_cast<const VEFilterSource*>(&source);
    if (!filter)
        return QString();
    if (filter->filterType() == VEFilterNumberCustomLookUp) {
        const auto* lookup = dynamic_cast<const VECustomLookupFilter*>(filter);
        if (!lookup || lookup->wannaLookUpPath().isEmpty())
            return QString();
        const QString name = QFileInfo(lookup->wannaLookUpPath()).completeBaseName();
        return name.size() < 8 ? name : name.left(name.size() - 7);
    }
    // The built-in masks' names come with the mask browser; a mask keeps "Filter" until then.
    if (dynamic_cast<const VEMaskFilter*>(filter))
        return QString();
    return VEEffectManager::defaultManager().filterNameFromFilterType(filter->filterType());
}

void TrackFilterSourceView::updateSource()
{
    TrackSourceView::updateSource();
    if (!source())
        return;
    const QString precise = preciseTitle(*source());
    if (!precise.isEmpty())
        m_ownTitleLabel->setText(shortenedTitle(precise));
}

void TrackFilterSourceView::setFrame(const QRectF& frame)
{
    TrackSourceView::setFrame(frame);
    if (frame.height() != 76)
        return;
    ui::setBottomLeftFrame(m_ownTitleLabel,
                           QRectF(rowPositions().title, 40, std::max(0.0, contentBounds().width() - 32), 16));
}
