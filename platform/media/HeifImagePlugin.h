#pragma once
// HEIC and HEIF pictures for Qt's image readers, decoded by libheif, so that
// every QImageReader in the program (media import, thumbnails, the engine's
// picture clips) reads a phone's photos as it reads a JPEG. Qt ships no
// reader for them. The plugin is linked in statically: an executable that
// should read these pictures names it once with
// Q_IMPORT_PLUGIN(HeifImagePlugin).

#include <QImageIOPlugin>

#include <memory>

struct heif_context;
struct heif_image_handle;

namespace media {

// Reads the primary picture of a HEIF file (HEVC coded: HEIC), with the
// file's rotation and mirroring applied, as 8-bit RGBA or RGB.
class HeifImageHandler : public QImageIOHandler {
public:
    bool canRead() const override;
    bool read(QImage* image) override;
    QVariant option(ImageOption option) const override;
    bool supportsOption(ImageOption option) const override;
    void setOption(ImageOption option, const QVariant& value) override;

    // Whether the bytes at the device's current place begin a HEIF file.
    // Leaves the device where it was.
    static bool canRead(QIODevice* device);

private:
    // Reads and parses the whole file once; false when it is not one libheif reads.
    bool load();

    // The context reads from these bytes without a copy, so they live as long as it.
    QByteArray m_bytes;
    std::shared_ptr<heif_context> m_context;
    std::shared_ptr<heif_image_handle> m_handle;
    QSize m_size;
    QSize m_scaledSize;
    bool m_loaded = false;
    bool m_valid = false;
};

}  // namespace media

class HeifImagePlugin : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "HeifImagePlugin.json")
public:
    Capabilities capabilities(QIODevice* device, const QByteArray& format) const override;
    QImageIOHandler* create(QIODevice* device, const QByteArray& format = QByteArray()) const override;
};
