#pragma once
// Makes the missing thumbnail files of a project's video media items, one
// item after another. Each picture is made on a worker thread and handled on
// the main thread with the number of the pass it belongs to, so a pass that
// was restarted or stopped writes nothing more. Thumbnails go only inside
// the project's working folder.

#include <QImage>
#include <QObject>
#include <QSizeF>

#include <functional>
#include <memory>
#include <vector>

class VEProject;
struct TLMediaSource;

class MediaThumbnailPass : public QObject {
    Q_OBJECT
public:
    // Makes the picture of one file; `done` runs once, on any thread, with a null image on failure.
    using Maker = std::function<void(const QString& filePath, std::function<void(QImage)> done)>;

    explicit MediaThumbnailPass(QObject* parent = nullptr);
    ~MediaThumbnailPass() override;

    // The default maker asks the clip's video reader for the picture at 1.5 s.
    void setMaker(Maker maker) { maker_ = std::move(maker); }

    // Starts a new pass over the project's video items whose thumbnail file is missing.
    void reloadMediaSourceImage(const std::shared_ptr<VEProject>& project);
    // Ends the pass: a picture still on its way is dropped.
    void stop();
    // The items still waiting, the first in work.
    const std::vector<std::shared_ptr<TLMediaSource>>& waiting() const { return waiting_; }

    // The size a file's picture is made at: its own, a third of it above 1000 on a side.
    static QSizeF renderSizeFor(QSizeF originalSize);
    static void makeWithReader(const QString& filePath, std::function<void(QImage)> done);

private:
    void beginSyncVideoSourceImage();
    void finished(unsigned pass, const QImage& image);

    std::weak_ptr<VEProject> project_;
    std::vector<std::shared_ptr<TLMediaSource>> waiting_;
    unsigned pass_ = 0;
    Maker maker_;
};
