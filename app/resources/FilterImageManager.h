#pragma once
// The filter previews of the Effects tab: a sample picture run once through
// a filter by the engine on a worker thread and kept as a file in the
// "Filter" folder, so later launches read it back; mosaic previews kept in
// memory; the built-in look-up-table filters, the filter browser's display
// order and the per-user copies of the look-up images that filter clips use.
// Requests and completions are on the main thread.

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class FilterImageManager {
public:
    // The preview, or a null image when no renderer could make one.
    using Completion = std::function<void(const QImage& image)>;
    // Renders one picture through a filter: the engine's by default; tests
    // replace it. It may run on any thread and calls back on any thread.
    using Renderer = std::function<void(const QImage& source, const QString& filterName, const QString& lookupPath,
                                        double intensity, const Completion& done)>;

    // A render that comes back as one colour is asked again at most this many
    // times; the last one is delivered as it is.
    static constexpr int kMaxPureColorRetries = 3;

    static FilterImageManager& manager();
    // A manager keeping its files in `folder` (tests).
    explicit FilterImageManager(const QString& folder);

    QString filterImgPath;
    QStringList default_LookupImages;
    QStringList filterSortArr;
    QHash<QString, QImage> mosaicImgDict;

    // A named filter's preview of the sample picture called `sourceName`.
    void fetchImage(const QImage& source, const QString& sourceName, const QString& filterName,
                    const Completion& complention, bool needSave = true, double intensity = 1);
    void fetchImageWithLookupImagePath(const QImage& source, const QString& lookupPath, const Completion& complention,
                                       bool needSave = true, double intensity = 1);
    void setMosaicType(int mosaicType, const QImage& source, const Completion& complention);
    // "<folder>/lookup/<name>.png", copied from the bundle first when missing.
    QString libraryPathForLookupImage(const QString& name);
    // The bundle's look-up image of a built-in filter.
    static QString bundleLookupPath(const QString& name);
    // The sample pictures "Filter_Mode_270_162", "Filter_Mode_300_162", "Mosaic_Base".
    static QImage bundleImage(const QString& name);
    static bool judgePureColor(const QImage& image);
    // Names in display order (a stable sort by position in `filterSortArr`; names it lacks go last).
    QStringList sortedFilterNames(const QStringList& names) const;

    // No renderer: every completion runs at once with no picture.
    void setRenderer(Renderer renderer) { renderer_ = std::move(renderer); }
    void setRendererAvailable(bool available) { rendererAvailable_ = available; }

private:
    void render(const QImage& source, const QString& filterName, const QString& lookupPath, double intensity,
                const QString& savePath, bool needSave, const Completion& complention, int attempt);

    Renderer renderer_;
    bool rendererAvailable_ = true;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
