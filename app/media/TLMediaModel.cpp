/*
 * Holds values shared across the application: its name, the file extensions it accepts, the text
 * form of a duration and an export count. There is one shared object, made on first use. The
 * extension lists are filled when first asked for and then kept, while the count is read in the
 * constructor and written back by its setter.
 */
#include "media/TLMediaModel.h"

#include "platform/foundation/UserDefaults.h"
#include "shell/BundleInfo.h"
#include "shell/UserConnectWindow.h"

#include "Core/Export/VEConvertManager.h"

namespace {
const QString kExportCountKey = QStringLiteral("exportCountForRate");
}

TLMediaModel::TLMediaModel()
{
    const QVariant stored = foundation::UserDefaults::standardUserDefaults().objectForKey(kExportCountKey);
    // The setter stores the count as decimal text, hence the way through a string; text that is
    // not a number reads as 0.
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
    // TLDataManager builds the default export folder from this name, so another name leads to
    // another folder.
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
    if (supportDragTypes_.isEmpty()) {
        const auto convert = VEConvertManager::defaultManager();
        // The lists are joined as they are, without removing duplicates, and keep what the convert
        // manager reported at the first call.
        supportDragTypes_ << convert->videoFormat() << convert->supportVideoExtensions() << convert->audioFormat()
                          << convert->supportAudioExtensions() << supportImageTypes();
    }
    return supportDragTypes_;
}

QString TLMediaModel::validStringFromDuration(double seconds)
{
    // Fractions are cut off, not rounded: 3725.9 becomes 3725 and then 01:02:05. Negative values
    // and NaN fail the test and give 00:00:00, which also keeps them out of the unsigned
    // conversion. Hours run on past 24.
    const qulonglong s = seconds > 0 ? qulonglong(seconds) : 0;
    return QString::asprintf("%02llu:%02llu:%02llu", s / 3600, (s % 3600) / 60, s % 60);
}

void TLMediaModel::setExportCountForRate(int count)
{
    exportCountForRate_ = count;
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    defaults.setObject(QString::asprintf("%d", count), kExportCountKey);
    defaults.synchronize();
}

void TLMediaModel::setConnectWindow(UserConnectWindow* window)
{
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
