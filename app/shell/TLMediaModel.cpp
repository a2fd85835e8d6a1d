/*
 * Keeps one shared object with the import type lists, a few interface flags and the export count,
 * and beside it makes default clips and small image conversions. The type lists are filled at
 * their first use and kept from then on. The export count is read from the user defaults when the
 * object is built and written back at each change. The clip makers return a new object per call,
 * so a caller may change its clip without touching another.
 */
#include "shell/TLMediaModel.h"

#include "platform/foundation/UserDefaults.h"
#include "shell/BundleInfo.h"
#include "shell/UserConnectWindow.h"

#include "uikit/ImageHelpers.h"

#include "Core/Export/VEConvertManager.h"
#include "Core/Parameters/VEEffectManager.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VEMosaicFilter.h"
#include "Core/Project/VETextParameter.h"
#include "Core/Project/VETextSource.h"

#include <QColor>
#include <QImage>
#include <QPainter>

namespace {
const QString kExportCountKey = QStringLiteral("exportCountForRate");
}

TLMediaModel::TLMediaModel()
{
    // An invalid value means that nothing was stored, and the count stays 0. The stored form is
    // text, matching setExportCountForRate(); text that is no number also gives 0.
    const QVariant stored = foundation::UserDefaults::standardUserDefaults().objectForKey(kExportCountKey);
    if (stored.isValid())
        exportCountForRate_ = stored.toString().toInt();
}

TLMediaModel& TLMediaModel::model()
{
    static TLMediaModel shared;
    return shared;
}

QString TLMediaModel::appName()
{
    const BundleInfo& info = BundleInfo::main();
    return info.displayName.isEmpty() ? info.bundleName : info.displayName;
}

const QStringList& TLMediaModel::supportImageTypes()
{
    if (supportImageTypes_.isEmpty())
        supportImageTypes_ = {QStringLiteral("HEIC"), QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                              QStringLiteral("JPG"),  QStringLiteral("JPEG"), QStringLiteral("png"),
                              QStringLiteral("PNG"),  QStringLiteral("bmp"),  QStringLiteral("BMP"),
                              QStringLiteral("tiff"), QStringLiteral("TIFF"), QStringLiteral("gif"),
                              QStringLiteral("GIF")};
    return supportImageTypes_;
}

const QStringList& TLMediaModel::supportDragTypes()
{
    // The picture types are added through supportImageTypes(), which fills its own list first if
    // need be, so the order in which the two are first called does not matter.
    if (supportDragTypes_.isEmpty()) {
        const auto convert = VEConvertManager::defaultManager();
        supportDragTypes_ << convert->videoFormat() << convert->supportVideoExtensions() << convert->audioFormat()
                          << convert->supportAudioExtensions() << supportImageTypes();
    }
    return supportDragTypes_;
}

QString TLMediaModel::validStringFromDuration(double seconds)
{
    // The fraction is cut, not rounded, and zero, negative and NaN lengths give 0, since
    // converting a negative double to an unsigned type is undefined. 3725.9 becomes 3725 and reads
    // "01:02:05".
    const qulonglong s = seconds > 0 ? qulonglong(seconds) : 0;
    return QString::asprintf("%02llu:%02llu:%02llu", s / 3600, (s % 3600) / 60, s % 60);
}

void TLMediaModel::setExportCountForRate(int count)
{
    exportCountForRate_ = count;
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    defaults.setObject(QString::asprintf("%d", count), kExportCountKey);
    // Writes the defaults out now rather than at some later time, so the new count does not wait
    // for another save.
    defaults.synchronize();
}

void TLMediaModel::setConnectWindow(UserConnectWindow* window)
{
    // The window is kept twice: the typed pointer is what connectWindow() returns, and the guard
    // turns null when the window is destroyed. Both must be set together, or connectWindow() could
    // return a deleted window or hide a live one.
    connectWindow_ = window;
    connectWindowGuard_ = window;
}

const QStringList& TLMediaModel::specialFilterNameArr()
{
    static const QStringList names{
        QStringLiteral("Ghost"),      QStringLiteral("Swirl"),     QStringLiteral("Fisheye"),
        QStringLiteral("Wave"),       QStringLiteral("Whirlpool"), QStringLiteral("Blur"),
        QStringLiteral("TVwall"),     QStringLiteral("Videowall"), QStringLiteral("Relief"),
        QStringLiteral("Radialblur"), QStringLiteral("Linearblur"), QStringLiteral("Flip"),
        QStringLiteral("Mirror"),     QStringLiteral("Mosaic"),    QStringLiteral("Triangle")};
    return names;
}

bool TLMediaModel::isSourceBelongToSpecialEffect(const VEFilterSource& filter) const
{
    const auto& effects = VEEffectManager::defaultManager();
    // The match is made by name, so a name in specialFilterNameArr() has to equal the effect
    // manager's spelling, capitals included.
    const QString name = effects.filterNameFromFilterType(filter.filterType());
    return specialFilterNameArr().contains(name) || effects.supportedVideoAnimationTypesWithName().contains(name);
}

std::shared_ptr<VETextSource> TLMediaModel::defaultTextSource()
{
    auto text = std::make_shared<VETextSource>();
    text->setText(QStringLiteral("TEXT"));
    auto style = std::make_shared<VETextParameter>();
    style->setTextAligment(0);
    style->setTextColor(Qt::white);
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSizeF(80);
    // The plain QFont built above is used only when fontWithName() returns no font.
    style->setTextFont(VETextParameter::fontWithName(QStringLiteral("Helvetica"), 80).value_or(font));
    style->setKern(1);
    style->setLineSpacing(0);
    style->setOutlineColor(Qt::transparent);
    style->setThickness(0);
    style->setFieldColor(Qt::transparent);
    style->setTextAttributeEnabled(true);
    style->setTextStrokeEnabled(false);
    style->setTextBackgroundEnabled(false);
    text->setTextParameter(style);
    return text;
}

std::shared_ptr<VEMosaicFilter> TLMediaModel::defaultMosaicSource()
{
    auto mosaic = std::make_shared<VEMosaicFilter>();
    mosaic->setBaseFrame(QRectF(0, 0, 200, 200));
    mosaic->setSubType(VESourceSubTypeMosaic);
    mosaic->setMosaicType(0);
    return mosaic;
}

QImage TLMediaModel::changeImageColor(const QImage& image, const QColor& color)
{
    if (image.isNull())
        return {};
    // Works on a premultiplied copy with an alpha channel, so the caller's picture stays as it
    // was. Source-atop keeps the alpha of the target: a half-transparent pixel filled with opaque
    // red comes out red and still half transparent, and a clear pixel stays clear.
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(out.rect(), color);
    // Painting has to end before the picture is returned, as a painter must not stay active on an
    // image that leaves the function.
    painter.end();
    return out;
}

bool TLMediaModel::saveImage(const QImage& image, const QString& path) const
{
    return uikit::saveImage(image, path);
}
