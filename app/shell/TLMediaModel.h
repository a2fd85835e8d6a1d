#pragma once
// The editor's shared facts and defaults: which files can be imported and
// which are pictures, how lengths are written, the count of finished exports,
// the flags the media bin and pop-up windows set for the bin's cells, and the
// answer to a quit request. It holds no project data. Main thread only.
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QColor;
class QImage;
class QObject;
class UserConnectWindow;
class VEFilterSource;
class VEMosaicFilter;
class VETextSource;

class TLMediaModel {
public:
    static TLMediaModel& model();
    // The bundle's display name, or its name when it has none.
    static QString appName();

    // Every importable type, in catalogue order, repeats kept: the engine's
    // video format names and extensions, its audio format names and
    // extensions, then the picture types. Matching is exact text.
    const QStringList& supportDragTypes();
    const QStringList& supportImageTypes();
    bool isSupportedType(const QString& extension) { return supportDragTypes().contains(extension); }
    bool isImageType(const QString& extension) { return supportImageTypes().contains(extension); }

    // Whole hours (not limited to 24), minutes and seconds, "%02lu:%02lu:%02lu".
    static QString validStringFromDuration(double seconds);

    // Files are being dragged over the media bin: its cells ignore the pointer meanwhile.
    bool isImportingFile() const { return isImportingFile_; }
    void setIsImportingFile(bool importing) { isImportingFile_ = importing; }
    // False while a pop-up window is shown: thumbnails start no hover preview.
    bool mediaSourcePreEnabled() const { return mediaSourcePreEnabled_; }
    void setMediaSourcePreEnabled(bool enabled) { mediaSourcePreEnabled_ = enabled; }

    // Finished exports since installation, kept in "exportCountForRate" as "%d" text.
    int exportCountForRate() const { return exportCountForRate_; }
    void setExportCountForRate(int count);

    int terminateReply() const { return terminateReply_; }
    void setTerminateReply(int reply) { terminateReply_ = reply; }
    const std::function<void()>& terminateReplyHandle() const { return terminateReplyHandle_; }
    void setTerminateReplyHandle(std::function<void()> handle) { terminateReplyHandle_ = std::move(handle); }
    UserConnectWindow* connectWindow() const { return connectWindowGuard_ ? connectWindow_ : nullptr; }
    void setConnectWindow(UserConnectWindow* window);

    static const QStringList& specialFilterNameArr();
    // A special-effect filter or one of the engine's video animations: a
    // clip holds one of these beside its plain filter and its mask.
    bool isSourceBelongToSpecialEffect(const VEFilterSource& filter) const;

    // A new text clip "TEXT": white "Helvetica" 80, left aligned, letter
    // spacing 1, no outline, no background. Text resets go back to its style.
    static std::shared_ptr<VETextSource> defaultTextSource();
    // A new mosaic clip, 200 x 200 at the origin, of the first mosaic kind.
    static std::shared_ptr<VEMosaicFilter> defaultMosaicSource();
    // The picture painted in the colour where it is drawn (source-atop), its
    // transparency as it was.
    static QImage changeImageColor(const QImage& image, const QColor& color);
    // Writes the picture as JPEG at quality 85, whole or not at all, whatever
    // the path's extension says.
    bool saveImage(const QImage& image, const QString& path) const;

private:
    TLMediaModel();

    QStringList supportDragTypes_;
    QStringList supportImageTypes_;
    bool isImportingFile_ = false;
    bool mediaSourcePreEnabled_ = true;
    int exportCountForRate_ = 0;
    int terminateReply_ = 0;
    std::function<void()> terminateReplyHandle_;
    UserConnectWindow* connectWindow_ = nullptr;
    QPointer<QObject> connectWindowGuard_;
};
