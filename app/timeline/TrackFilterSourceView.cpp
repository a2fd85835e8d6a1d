/*
 * Gives a filter clip's view a title that names what the clip applies. updateSource lets the base
 * class set its general title first and then replaces it, through maskTitle for a mask and through
 * preciseTitle for other clips. Where no precise name is found, the base's title stays.
 */
#include "timeline/TrackFilterSourceView.h"

#include "resources/MaskDataManager.h"
#include "uikit/Localized.h"

#include "Core/Parameters/VECustomLookupFilter.h"
#include "Core/Parameters/VEEffectManager.h"
#include "Core/Parameters/VEMaskFilter.h"
#include "Core/Parameters/VEMosaicFilter.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QFileInfo>

TrackFilterSourceView::TrackFilterSourceView(QWidget* parent) : TrackSourceView(parent) {}

QRectF TrackFilterSourceView::titleFrame() const
{
    // The width is 32 less than the content's and held at 0 for narrow clips: 100 wide gives 68,
    // 20 wide gives 0.
    return QRectF(rowPositions().title, 40, std::max(0.0, contentBounds().width() - 32), 16);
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
        // Type 3 and other unlisted numbers give an empty string, which updateSource takes as no
        // precise name.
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
        // Names of 8 or more characters lose their last 7, so "abcdefghij" becomes "abc". A name
        // of 7 stays whole, as the cut would leave nothing.
        return name.size() < 8 ? name : name.left(name.size() - 7);
    }
    // A blanked title and no matching shape both become an empty string here; updateSource calls
    // maskTitle itself to keep them apart.
    if (const auto* mask = dynamic_cast<const VEMaskFilter*>(filter))
        return maskTitle(*mask).value_or(QString());
    return VEEffectManager::defaultManager().filterNameFromFilterType(filter->filterType());
}

std::optional<QString> TrackFilterSourceView::maskTitle(const VEMaskFilter& mask)
{
    // A stored mask picture is named after its shape's image; the last shape
    // whose image name the file name holds gives the title. A shape without a
    // name blanks the title, none found keeps the base's.
    const QString fileName = QFileInfo(mask.maskStoredImagePath()).fileName();
    std::optional<QString> title;
    for (const QVariant& entry : MaskDataManager::manager().maskInfoArr) {
        const QVariantMap shape = entry.toMap();
        if (!fileName.contains(shape.value(QStringLiteral("maskImg")).toString()))
            continue;
        const QString name = shape.value(QStringLiteral("name")).toString();
        title = name.isEmpty() ? QString() : uikit::localizedString(name);
    }
    return title;
}

void TrackFilterSourceView::updateSource()
{
    // The base goes first, since its general title would otherwise replace the precise one.
    TrackSourceView::updateSource();
    if (!source())
        return;
    if (const auto* mask = dynamic_cast<const VEMaskFilter*>(source().get())) {
        if (const auto title = maskTitle(*mask))
            setTitleText(shortenedTitle(*title));
        // Returns with or without a match: the empty check below would take a blanked mask title
        // for a missing one.
        return;
    }
    const QString precise = preciseTitle(*source());
    if (!precise.isEmpty())
        setTitleText(shortenedTitle(precise));
}
