/*
 * Makes filter previews and caches them. A request first looks for a saved file and answers from
 * it at once; otherwise it goes to render(), whose renderer may finish on another thread, and the
 * result returns to the main queue, where it is checked, saved and delivered. Mosaic previews take
 * a separate path with a cache in memory. Late results test a weak pointer to `alive_` before they
 * touch the manager, so the manager may be destroyed while a render is under way.
 */
#include "resources/FilterImageManager.h"

#include "resources/ResourceContentClient.h"

#include "Core/Parameters/VEEffectManager.h"
#include "Core/Project/VEVideoGeneral.h"
#include "Core/Render/VEFiltersManager.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileUtils.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BottomLeftFrame.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <climits>

namespace {

// Each entry serves as the filter's name and as the base name of its PNG, both in the bundle and
// in the "lookup" folder, so the two must change together.
const char* const kLookupNames[] = {
    "Agfa Ultra_lookup", "B&W Classic_lookup", "Bright Sun_lookup", "Kodak 160_lookup", "Legacy_lookup",
    "2Stripe_lookup", "3Stripe_lookup", "Bleach_lookup", "Candlelight_lookup", "Crisp-Warm_lookup",
    "Crisp-Winter_lookup", "DropBlues_lookup", "EdgyAmber_lookup", "Fall Colors_lookup", "Filmstock_lookup",
    "FoggyNight_lookup", "Fuji 2393_lookup", "Fuji 2395_lookup", "Fuji 3510_lookup", "Fuji F2393_lookup",
    "Fuji F2395_lookup", "Bleak_lookup", "HorrorBlue_lookup", "Kodak 2395_lookup", "Kodak 5205_lookup",
    "Kodak 5218_lookup", "LateSunset_lookup", "Moonlight_lookup", "Night&Day_lookup", "Soft-Warm_lookup",
    "TealOrange_lookup", "Tension_lookup"};

// A name's position here is its rank in sortedFilterNames(). Look-up filters and the engine's
// named filters are mixed in one order.
const char* const kSortNames[] = {
    "3Stripe_lookup", "Fuji F2393_lookup", "Fall Colors_lookup", "Filmstock_lookup", "Kodak 2395_lookup",
    "Kodak 5218_lookup", "Beautiful", "Rosewood", "Gymnopedies", "Crisp-Winter_lookup", "DropBlues_lookup", "Kyoto",
    "Moonlight_lookup", "Night&Day_lookup", "Forest", "HorrorBlue_lookup", "Grass", "Malachite", "Fuji 2395_lookup",
    "Fuji F2395_lookup", "Fuji 3510_lookup", "Fuji 2393_lookup", "Kodak 5205_lookup", "LateSunset_lookup",
    "TealOrange_lookup", "Tension_lookup", "Bright Sun_lookup", "Bluevelvet", "Velde", "Creek", "Thames",
    "Kodak 160_lookup", "2Stripe_lookup", "Candlelight_lookup", "Crisp-Warm_lookup", "EdgyAmber_lookup", "Classic",
    "Sand", "Vintage", "Gold", "Licorice", "Basalt", "Water", "Sky", "Neon", "Soft-Warm_lookup", "Agfa Ultra_lookup",
    "Bleach_lookup", "FoggyNight_lookup", "Bleak_lookup", "B&W", "B&W Classic_lookup", "Legacy_lookup"};

// Indexed by the mosaic type, 0 to 6, so the order must not change and the range check in
// setMosaicType() must match the length.
const char* const kMosaicKeys[] = {"VEMosaicTypePixel",   "VEMosaicTypeRound",      "VEMosaicTypeHexagon",
                                   "VEMosaicTypeBokeh",   "VEMosaicTypeGrainy",     "VEMosaicTypeHorizental",
                                   "VEMosaicTypeVertical"};

// Marks in the user defaults that the one-time removal of a saved Kyoto preview in fetchImage()
// has been done.
const QString kKyotoRefreshKey = QStringLiteral("jingduzhezhaoUpdateKey");

// Preview files hold TIFF data whatever their name ends in; they are read by content.
QImage readPreview(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

// A saved preview goes to the completion at once, on the caller's thread.
bool deliverSaved(const QString& path, const FilterImageManager::Completion& complention)
{
    if (!QFileInfo::exists(path))
        return false;
    const QImage saved = readPreview(path);
    // A file that exists but cannot be read counts as missing, so the caller renders the preview
    // again and can write over it.
    if (saved.isNull())
        return false;
    if (complention)
        complention(saved);
    return true;
}

QByteArray tiffData(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file name from which Qt could infer it.
    image.save(&buffer, "TIFF");
    return bytes;
}

// The engine's still-picture filters, each request on its own filter manager, on the global queue.
void engineRender(const QImage& source, const QString& filterName, const QString& lookupPath, double intensity,
                  const FilterImageManager::Completion& done)
{
    foundation::DispatchQueue::global()->async([source, filterName, lookupPath, intensity, done] {
        auto filters = std::make_shared<VEFiltersManager>();
        // The manager lives until its completion has run.
        auto handler = [filters, done](const QImage& image) { done(image); };
        // A look-up path takes precedence, and the filter name is then ignored.
        if (!lookupPath.isEmpty()) {
            filters->filterCustomLookUpImage(source, lookupPath, intensity, handler);
            return;
        }
        // Just the types listed in supportIntensityArray() receive the intensity; for the others
        // the value has no effect.
        const int32_t type = VEEffectManager::defaultManager().videoTypeFilterWithName(filterName);
        if (VEEffectManager::defaultManager().supportIntensityArray().contains(type))
            filters->filterWithImage(source, type, intensity, handler);
        else
            filters->filterWithImage(source, type, handler);
    });
}

} // namespace

FilterImageManager& FilterImageManager::manager()
{
    // Created on the first call and never deleted, so its destructor does not run during program
    // exit.
    static FilterImageManager* instance =
        new FilterImageManager(foundation::AppFolders::applicationSupport() + QStringLiteral("/Filter"));
    return *instance;
}

FilterImageManager::FilterImageManager(const QString& folder) : filterImgPath(folder)
{
    QDir().mkpath(filterImgPath);
    for (const char* name : kLookupNames)
        default_LookupImages.append(QString::fromUtf8(name));
    for (const char* name : kSortNames)
        filterSortArr.append(QString::fromUtf8(name));
    // QFile::copy does not create folders, so this one must exist before the loop below.
    QDir().mkpath(filterImgPath + QStringLiteral("/lookup"));
    // Copies once made are never replaced.
    for (const QString& name : default_LookupImages) {
        const QString target = filterImgPath + QStringLiteral("/lookup/") + name + QStringLiteral(".png");
        if (!QFileInfo::exists(target))
            QFile::copy(bundleLookupPath(name), target);
    }
    // The defaults, which setRenderer() and setRendererAvailable() can replace after construction.
    renderer_ = engineRender;
    rendererAvailable_ = VEVideoGeneral::isSupportMetal();
}

QString FilterImageManager::bundleLookupPath(const QString& name)
{
    return foundation::Resources::pathForResource(QStringLiteral("Filters/") + name, QStringLiteral("png"));
}

QImage FilterImageManager::bundleImage(const QString& name)
{
    return ui::imageNamed(name).toImage();
}

QString FilterImageManager::libraryPathForLookupImage(const QString& name)
{
    // The name becomes part of a file path, so one that the check rejects gives an empty string
    // and nothing is copied.
    if (!ResourceContentClient::isSafeComponent(name))
        return {};
    const QString path = filterImgPath + QStringLiteral("/lookup/") + name + QStringLiteral(".png");
    // Covers names outside the built-in list as well as copies deleted since the constructor ran.
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(filterImgPath + QStringLiteral("/lookup"));
        QFile::copy(bundleLookupPath(name), path);
    }
    return path;
}

QStringList FilterImageManager::sortedFilterNames(const QStringList& names) const
{
    QStringList sorted = names;
    auto rank = [this](const QString& name) {
        const qsizetype index = filterSortArr.indexOf(name);
        // An unknown name gets the largest rank. With {"Custom", "Kyoto", "Beautiful"} the ranks
        // are LLONG_MAX, 11 and 6, which gives Beautiful, Kyoto, Custom; the stable sort leaves
        // several unknown names in the order they came in.
        return index < 0 ? LLONG_MAX : qint64(index);
    };
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&rank](const QString& a, const QString& b) { return rank(a) < rank(b); });
    return sorted;
}

// Shrinks the picture to 40 by 40 and compares each pixel with the top left one. The match must be
// exact in red, green and blue, while alpha is not compared. A null image counts as one colour, so
// callers that treat null differently must test for it first.
bool FilterImageManager::judgePureColor(const QImage& image)
{
    if (image.isNull())
        return true;
    // This format fixes the byte order as red, green, blue, alpha on every platform, which the `x
    // * 4` offsets below depend on.
    QImage small(40, 40, QImage::Format_RGBA8888_Premultiplied);
    // A new QImage holds undefined pixels, which would show through transparent parts of the
    // picture.
    small.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&small);
        painter.drawImage(QRectF(0, 0, 40, 40), image);
    }
    const uchar* first = small.constScanLine(0);
    for (int y = 0; y < 40; ++y) {
        const uchar* row = small.constScanLine(y);
        for (int x = 0; x < 40; ++x)
            if (row[x * 4] != first[0] || row[x * 4 + 1] != first[1] || row[x * 4 + 2] != first[2])
                return false;
    }
    return true;
}

void FilterImageManager::fetchImage(const QImage& source, const QString& sourceName, const QString& filterName,
                                    const Completion& complention, bool needSave, double intensity)
{
    // Filter "Kyoto" with sample "Filter_Mode_270_162" gives "Filter_Kyoto_Filter_Mode_270_162" in
    // the folder. The three parts are filled in by one arg() call, so a percent sign inside one of
    // them is not taken for a placeholder.
    const QString path = QStringLiteral("%1/Filter_%2_%3").arg(filterImgPath, filterName, sourceName);
    if (!ResourceContentClient::isSafeComponent(QStringLiteral("Filter_%1_%2").arg(filterName, sourceName))) {
        if (complention)
            complention(QImage());
        return;
    }
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    // Deletes the saved Kyoto preview for this sample once, so that the render below replaces it;
    // the flag then keeps the new file on later calls. It must come before deliverSaved(), which
    // would otherwise return the old file.
    if (path.endsWith(QStringLiteral("Filter_Kyoto_Filter_Mode_270_162")) &&
        !defaults.objectForKey(kKyotoRefreshKey).isValid()) {
        defaults.setObject(QStringLiteral("YES"), kKyotoRefreshKey);
        defaults.synchronize();
        QFile::remove(path);
    }
    if (deliverSaved(path, complention))
        return;
    render(source, filterName, {}, intensity, path, needSave, complention, 0);
}

void FilterImageManager::fetchImageWithLookupImagePath(const QImage& source, const QString& lookupPath,
                                                       const Completion& complention, bool needSave, double intensity)
{
    // The extension stays in the name: "Bright Sun_lookup.png" is saved as "Filter_Bright
    // Sun_lookup.png" although it holds TIFF data, which is why readPreview() goes by content.
    const QString path = QStringLiteral("%1/Filter_%2").arg(filterImgPath, QFileInfo(lookupPath).fileName());
    if (deliverSaved(path, complention))
        return;
    render(source, {}, lookupPath, intensity, path, needSave, complention, 0);
}

void FilterImageManager::render(const QImage& source, const QString& filterName, const QString& lookupPath,
                                double intensity, const QString& savePath, bool needSave,
                                const Completion& complention, int attempt)
{
    // Without a renderer the caller still hears back, with no picture.
    if (!rendererAvailable_ || !renderer_) {
        if (complention)
            complention(QImage());
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    renderer_(source, filterName, lookupPath, intensity,
              [this, alive, source, filterName, lookupPath, savePath, needSave, complention, attempt](const QImage& result) {
                  // The renderer may answer on any thread, so everything that uses the manager
                  // waits for the main queue.
                  foundation::DispatchQueue::main()->async([=] {
                      if (alive.expired())
                          return;
                      // The null test comes first because judgePureColor() is true for null, which
                      // would send failed renders into the retry. Attempts run from 0 to 3, so one
                      // request renders at most four times.
                      if (!result.isNull() && judgePureColor(result) && attempt < kMaxPureColorRetries) {
                          // A one-colour picture is taken as a failed render; the retry saves at full intensity.
                          render(source, filterName, lookupPath, 1, savePath, true, complention, attempt + 1);
                          return;
                      }
                      // A failed render hands back the unfiltered source but writes no file, so
                      // the next request tries again.
                      const QImage delivered = result.isNull() ? source : result;
                      if (!result.isNull() && needSave)
                          foundation::writeFileAtomically(savePath, tiffData(result));
                      if (complention)
                          complention(delivered);
                  });
              });
}

// Answers at once from memory, or renders with the engine directly: a renderer given to
// setRenderer() is not used here. An invalid type, or no renderer available, completes at once
// with a null image.
void FilterImageManager::setMosaicType(int mosaicType, const QImage& source, const Completion& complention)
{
    if (mosaicType < 0 || mosaicType > 6) {
        if (complention)
            complention(QImage());
        return;
    }
    const QString key = QString::fromLatin1(kMosaicKeys[mosaicType]);
    // The key holds the type alone, so a preview already made is returned whatever `source` is
    // passed now.
    if (mosaicImgDict.contains(key)) {
        if (complention)
            complention(mosaicImgDict.value(key));
        return;
    }
    if (!rendererAvailable_) {
        if (complention)
            complention(QImage());
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    foundation::DispatchQueue::global()->async([this, alive, key, mosaicType, source, complention] {
        auto filters = std::make_shared<VEFiltersManager>();
        filters->filterMosaicImage(source, mosaicType, [this, alive, key, filters, complention](const QImage& result) {
            foundation::DispatchQueue::main()->async([this, alive, key, result, complention] {
                if (alive.expired())
                    return;
                // A failed result is not cached, so a later request renders again; unlike in
                // render(), the caller receives the null image.
                if (!result.isNull())
                    mosaicImgDict.insert(key, result);
                if (complention)
                    complention(result);
            });
        });
    });
}
