#include "export/ExportManager.h"

#include "Core/Export/VEConvertManager.h"
#include "Core/Export/VevuVideoExport.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/EditorExport.h"
#include "projects/EditorExportParams.h"
#include "export/ExportItem.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileUtils.h"
#include "uikit/Localized.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <mutex>

namespace {

// The driver's messages are shown in the interface language, as every text is.
QString lt(const char* text)
{
    return uikit::localizedString(QString::fromUtf8(text));
}

std::shared_ptr<EditorExport> settingsOf(const ExportItem& item)
{
    return item.project() ? item.project()->editorExport() : nullptr;
}

} // namespace

ExportManager& ExportManager::defaultManager()
{
    static std::once_flag once;
    static ExportManager* manager = nullptr;
    std::call_once(once, [] { manager = new ExportManager; });
    return *manager;
}

QString ExportManager::validName(const std::function<bool(const QString&)>& taken,
                                 const std::optional<QString>& separator, const QString& wanted)
{
    if (!taken(wanted))
        return wanted;
    const int dot = wanted.lastIndexOf(QLatin1Char('.'));
    QString base = dot >= 0 ? wanted.left(dot) : wanted;
    const QString extension = dot >= 0 ? wanted.mid(dot + 1) : QString();
    const QString sep = separator.value_or(QStringLiteral(" "));
    if (!sep.isEmpty()) {
        const int at = base.indexOf(sep);
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        if (at >= 0 && digits.match(base.mid(at + sep.size())).hasMatch())
            base = base.left(at);
    }
    for (qint64 k = 1;; ++k) {
        QString candidate = base + sep + QString::number(k);
        if (!extension.isEmpty())
            candidate += QLatin1Char('.') + extension;
        if (!taken(candidate))
            return candidate;
    }
}

QString ExportManager::validNameForContents(const QStringList& contents, const std::optional<QString>& separator,
                                            const QString& wanted)
{
    return validName([&](const QString& name) { return contents.contains(name); }, separator, wanted);
}

QString ExportManager::safeFileName(const QString& name)
{
    QString out = name;
    out.replace(QLatin1Char('/'), QLatin1Char('-'));
    out.replace(QChar(0), QLatin1Char('-'));
    if (out.isEmpty() || out == QLatin1String(".") || out == QLatin1String(".."))
        return QStringLiteral("Untitled");
    return out;
}

std::optional<QSizeF> ExportManager::encodedSize(const QSizeF& size, bool hasPicture)
{
    // A file of sound alone has no picture to size. A picture without a
    // size is refused with the message of a size with a side of no pixels:
    // a stand-in size would be a picture of some other shape than the project's.
    if (size.width() == 0 && size.height() == 0)
        return hasPicture ? std::nullopt : std::optional<QSizeF>(QSizeF(1024, 768));
    return VevuVideoExport::evenSize(size);
}

QString ExportManager::extensionForFormat(const QString& format)
{
    const auto catalogue = VEConvertManager::defaultManager();
    QString extension = catalogue->videoExtension(format);
    if (extension.isEmpty())
        extension = catalogue->audioExtension(format);
    return extension;
}

void ExportManager::fail(const std::shared_ptr<ExportItem>& item, const QString& message)
{
    item->status = ExportItem::Failed;
    item->progress = 0;
    item->failureMessage = message;
    if (exportFailed)
        exportFailed(item, message);
}

void ExportManager::beginExportWithItem(const std::shared_ptr<ExportItem>& item)
{
    if (!item)
        return;
    m_item = item;
    const auto params = item->outputParams();
    const auto settings = settingsOf(*item);
    if (!params || !settings || !item->videoExport()) {
        // Reported after the caller has installed its handlers, as the engine's reports are.
        foundation::DispatchQueue::main()->async(
            [this, item] { fail(item, lt("The export has no project or no export settings.")); });
        return;
    }
    const QString extension = extensionForFormat(params->videoFormart);
    const QString folder = settings->exportFilePath;
    QString wanted = safeFileName(settings->exportFileName);
    if (!extension.isEmpty())
        wanted += QLatin1Char('.') + extension;
    const QString name = validName(
        [&](const QString& candidate) { return QFileInfo::exists(folder + QLatin1Char('/') + candidate); },
        QStringLiteral("-"), wanted);
    const QString path = folder + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    m_currentExportPath = path;
    item->exportPath = path;

    const bool hasPicture = !VEConvertManager::defaultManager()->videoExtension(params->videoFormart).isEmpty();
    const std::optional<QSizeF> size = encodedSize(params->videoSize, hasPicture);
    if (folder.isEmpty() || !foundation::isPathInside(path, folder) || !size) {
        const QString message =
            !size ? lt("The export size %1 × %2 has a side without pixels. Choose another resolution.")
                        .arg(params->videoSize.width())
                        .arg(params->videoSize.height())
                  : lt("The export folder \"%1\" cannot hold the file \"%2\".").arg(folder, name);
        item->status = ExportItem::Exporting;
        foundation::DispatchQueue::main()->async([this, item, message] { fail(item, message); });
        return;
    }

    const auto engine = item->videoExport();
    engine->setDisableAutoSize(true);
    const float fps = params->frame_rates.isNull() ? 25.0f : params->frame_rates.toFloat();
    // The engine keeps its handlers as long as it lives, and the job owns
    // the engine: the handlers hold the job weakly.
    std::weak_ptr<ExportItem> weakItem = item;
    std::weak_ptr<VevuVideoExport> weakEngine = engine;
    engine->exportWithPath(
        path, *size, fps, params->video_codes, params->video_bitrates.toInt(), params->audio_codes,
        params->audio_bitrates.toInt(), params->sample_rates.toInt(), params->channels,
        [this, weakItem](float progress, float remaining) {
            foundation::DispatchQueue::main()->async([this, weakItem, progress, remaining] {
                const auto item = weakItem.lock();
                if (!item)
                    return;
                item->progress = progress;
                item->remainingTime = remaining;
                if (exportProgressHandler)
                    exportProgressHandler(item, progress);
            });
        },
        [this, weakItem, weakEngine](bool finished, const QVariantMap& error) {
            const auto engineNow = weakEngine.lock();
            const bool cancelled = engineNow && engineNow->isCancel();
            const QString message = error.value(QStringLiteral("message")).toString();
            foundation::DispatchQueue::main()->async([this, weakItem, finished, cancelled, message] {
                const auto item = weakItem.lock();
                if (!item)
                    return;
                if (finished) {
                    item->status = ExportItem::Finished;
                    item->progress = 1.0f;
                    if (exportFinished)
                        exportFinished(item->exportPath);
                    return;
                }
                if (cancelled) {
                    item->status = ExportItem::Failed;
                    item->progress = 0;
                    return;
                }
                fail(item, message.isEmpty() ? lt("The export stopped before the file was complete.")
                                             : lt("The export failed: %1").arg(message));
            });
        });
    item->progress = 0;
    item->status = ExportItem::Exporting;
}

bool ExportManager::cancelExportWithItem(const std::shared_ptr<ExportItem>& item)
{
    if (!item)
        return false;
    bool landed = false;
    if (auto engine = item->videoExport()) {
        engine->cancel();
        landed = engine->hasLanded();
    }
    // A cancel that comes after the file was put in place (the user's click
    // on its way while the export ended) leaves the finished file, and the
    // export's end is reported as done.
    if (landed)
        return false;
    // The file is the one the export began under, never one the settings
    // name now (a name taken before the export is someone else's file).
    if (const auto settings = settingsOf(*item); settings && !item->exportPath.isEmpty()) {
        const QString& path = item->exportPath;
        if (!settings->exportFilePath.isEmpty() && foundation::isPathInside(path, settings->exportFilePath))
            QFile::remove(path);
    }
    if (m_item == item)
        m_item.reset();
    return true;
}
