// Writes the seed corpora that are media, or that the program's own writers
// make, into <folder>/<target>/ for the fuzz tests (tests/CMakeLists.txt):
// small files of each container the clip readers and the import probe meet,
// pictures of each format the picture reader takes (the look-up table among
// them), GIFs of several timings, a package the package writer made and a
// mirroring stream cut from a real H.264 encode and encrypted as a sender
// encrypts it. Nothing here is committed:
// the files come from the FFmpeg libraries and Qt of the machine.
#include "FuzzFileKinds.h"
#include "FuzzMirrorKey.h"

#include "projects/ProjectPackage.h"
#include "support/MediaFixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <cstdio>

#include <zip.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

QString gOut;
QTemporaryDir* gScratch = nullptr;
int gWritten = 0;

void writeSeed(const QString& target, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(gOut + QLatin1Char('/') + target);
    QFile file(gOut + QLatin1Char('/') + target + QLatin1Char('/') + name);
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "make_fuzz_seeds: could not write %s/%s\n", qPrintable(target), qPrintable(name));
    else
        ++gWritten;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A media fixture's bytes, or nothing when the machine cannot encode it.
QByteArray media(const QString& name, const mediafixture::Options& options)
{
    const QString path = gScratch->filePath(name);
    return mediafixture::write(path, options) ? fileBytes(path) : QByteArray();
}

mediafixture::Options small()
{
    mediafixture::Options o;
    o.width = 48;
    o.height = 32;
    o.frames = 6;
    o.gop = 3;
    o.sampleRate = 22050;
    o.channels = 1;
    return o;
}

template <size_t N>
void writeKindSeed(const char* const (&table)[N], const QString& target, const QString& name, const char* extension,
                   const QByteArray& bytes)
{
    if (bytes.isEmpty()) {
        std::fprintf(stderr, "make_fuzz_seeds: no %s for %s (no encoder)\n", qPrintable(name), qPrintable(target));
        return;
    }
    writeSeed(target, name + QLatin1Char('.') + QLatin1String(extension),
              QByteArray(1, char(fuzzkinds::byteOf(table, extension))) + bytes);
}

void mediaSeeds()
{
    using namespace mediafixture;
    auto put = [](const char* name, const char* extension, const Options& o) {
        writeKindSeed(fuzzkinds::kMediaExtensions, QStringLiteral("media"), QString::fromLatin1(name), extension,
                      media(QStringLiteral("%1.%2").arg(QLatin1String(name), QLatin1String(extension)), o));
    };
    Options o = small();
    put("mpeg4_aac", "mp4", o);
    put("mpeg4_aac", "mkv", o);
    put("mpeg4_mp3", "avi", o);
    put("mpeg4_aac", "ts", o);
    Options turned = small();
    turned.rotation = 90;
    turned.videoStart = 1;
    turned.variableFrameRate = true;
    turned.videoCodec = canEncode(VideoCodec::H264) ? VideoCodec::H264 : VideoCodec::MPEG4;
    put("turned_late_vfr", "mov", turned);
    Options silent = small();
    silent.audio = false;
    put("video_only", "mp4", silent);
    Options sound = small();
    sound.video = false;
    put("aac", "m4a", sound);
    put("pcm", "wav", sound);
    put("mp3", "mp3", sound);
    Options stereo = sound;
    stereo.channels = 2;
    stereo.sampleRate = 48000;
    stereo.rampAudio = true;
    put("pcm_stereo", "wav", stereo);
}

QByteArray encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    return writer.write(image) ? bytes : QByteArray();
}

// The identity look-up table as the filters read it: 8 x 8 tiles of 64 x 64,
// red across a tile, green down it, blue from tile to tile.
QImage identityLookupTable()
{
    QImage image(512, 512, QImage::Format_RGB32);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            image.setPixel(x, y, qRgb((x % 64) * 255 / 63, (y % 64) * 255 / 63, ((y / 64) * 8 + x / 64) * 255 / 63));
    return image;
}

// A GIF of 1 x 1 frames, one per delay (hundredths of a second); a negative
// delay gives a frame without a Graphic Control Extension.
QByteArray handMadeGif(std::initializer_list<int> delays)
{
    QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00", 19);
    for (int delay : delays) {
        if (delay >= 0)
            gif += QByteArray("\x21\xf9\x04\x00", 4) + char(delay & 0xff) + char(delay >> 8) + QByteArray("\x00\x00", 2);
        gif += QByteArray("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00", 15);
    }
    return gif + '\x3b';
}

void pictureSeeds()
{
    using namespace mediafixture;
    auto put = [](const char* name, const char* extension, const QByteArray& bytes) {
        writeKindSeed(fuzzkinds::kPictureExtensions, QStringLiteral("picture"), QString::fromLatin1(name), extension,
                      bytes);
    };
    QImage picture(37, 23, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba(x * 7, y * 11, 200 - x * 3, 128 + y * 5));
    const QImage opaque = picture.convertToFormat(QImage::Format_RGB888);
    put("alpha", "png", encoded(picture, "png"));
    put("grey", "png", encoded(opaque.convertToFormat(QImage::Format_Grayscale8), "png"));
    put("lookup_identity", "png", encoded(identityLookupTable(), "png"));
    put("opaque", "jpg", encoded(opaque, "jpeg", 60));
    put("opaque", "bmp", encoded(opaque, "bmp"));
    put("alpha", "tiff", encoded(picture, "tiff"));
    const QImage even = opaque.copy(0, 0, 36, 22);
    put("turned", "heic", encodeHeic(even, 6));
    Options gif = small();
    gif.frames = 3;
    gif.audio = false;
    put("animated", "gif", media(QStringLiteral("animated.gif"), gif));
    put("hand_made", "gif", handMadeGif({7, 0, -1}));
}

void gifTimingSeeds()
{
    using namespace mediafixture;
    auto put = [](const char* name, const QByteArray& bytes) {
        writeSeed(QStringLiteral("gif_timing"), QString::fromLatin1(name) + QStringLiteral(".gif"), bytes);
    };
    Options o = small();
    o.audio = false;
    o.frames = 4;
    o.width = 8;
    o.height = 6;
    put("25fps", media(QStringLiteral("25fps.gif"), o));
    o.fps = 10;
    o.variableFrameRate = true;
    put("10fps_vfr", media(QStringLiteral("10fps_vfr.gif"), o));
    put("zero_and_missing_delays", handMadeGif({0, 0, -1, 250}));
    put("one_frame", handMadeGif({-1}));
}

// A working folder as the editor leaves it, packed by the package writer.
void packageSeeds()
{
    const QString folder = gScratch->filePath(QStringLiteral("project"));
    QDir().mkpath(folder + QStringLiteral("/Thumbnails"));
    auto text = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder + QLatin1Char('/') + name);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    };
    text(QStringLiteral("data.plist"), QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>videoSize</key><string>{1280, 720}</string><key>tracks</key><array/></dict></plist>\n"));
    text(QStringLiteral("mediaSource.plist"), QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>didSaved</key><string>YES</string><key>mediaSourcesKey</key><array/></dict></plist>\n"));
    text(QStringLiteral("Thumbnails/1_thumb.png"), encoded(QImage(5, 3, QImage::Format_RGB32), "png"));
    const QString package = gScratch->filePath(QStringLiteral("written.tvpj"));
    QString error;
    if (!ProjectPackage::zipFolder(folder, package, {}, &error))
        std::fprintf(stderr, "make_fuzz_seeds: the package writer failed: %s\n", qPrintable(error));
    writeSeed(QStringLiteral("package"), QStringLiteral("written.tvpj"), fileBytes(package));
}

struct Entry {
    QByteArray name;
    QByteArray data;
    int method = Z_DEFLATED;
    bool zip64 = false;
};

// A package a hostile sender would make, written entry by entry with minizip.
QByteArray craftedPackage(const QString& name, const std::vector<Entry>& entries)
{
    const QString path = gScratch->filePath(name);
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return {};
    for (const Entry& e : entries) {
        zip_fileinfo info{};
        if (zipOpenNewFileInZip64(zip, e.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, e.method,
                                  e.method ? Z_BEST_COMPRESSION : 0, e.zip64 ? 1 : 0) != ZIP_OK)
            break;
        zipWriteInFileInZip(zip, e.data.constData(), unsigned(e.data.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    return fileBytes(path);
}

// Packages that reach the reader's refusals and repairs: more entries than
// the fuzz target's limit (256), an entry a thousand times smaller packed
// than unpacked, names that lead out of the target or across its folders,
// stored and zip64 entries, a project one folder too deep.
void hostilePackageSeeds()
{
    auto put = [](const char* name, const std::vector<Entry>& entries) {
        writeSeed(QStringLiteral("package"), QString::fromLatin1(name),
                  craftedPackage(QString::fromLatin1(name), entries));
    };
    std::vector<Entry> many;
    for (int i = 0; i < 300; ++i)
        many.push_back({QByteArray::number(i), QByteArray(1, char('a' + i % 26))});
    put("many_entries.tvpj", many);
    const QByteArray plist("<plist version=\"1.0\"><dict/></plist>\n");
    put("ratio.tvpj", {{"data.plist", QByteArray(3 << 20, '\0')}});
    put("unsafe_names.tvpj", {{"data.plist", plist}, {"sub\\..\\..\\back.txt", "x"}, {"../escape.txt", "x"},
                              {"/absolute.txt", "x"}});
    put("mixed.tvpj", {{"./sub/./inner.txt", "inner", 0},
                       {"sub/", {}},
                       {"big64.bin", QByteArray(70000, 'z'), Z_DEFLATED, true},
                       {"sub", "a file over the folder"}});
    put("one_too_deep.tvpj", {{"Holiday/", {}},
                              {"Holiday/data.plist", plist},
                              {"Holiday/Thumbnails/", {}},
                              {"Holiday/Thumbnails/1_thumb.png", "png", 0},
                              {"Holiday/empty/", {}}});
}

// A mirroring stream as a sender sends it: a codec packet holding the
// encoder's avcC record, then the pictures as length-prefixed NAL units, each
// behind its 128-byte head (payload length, type, time). The fuzz target's
// first byte says where its two reads split.
void mirrorSeeds()
{
    using namespace mediafixture;
    if (!canEncode(VideoCodec::H264)) {
        std::fprintf(stderr, "make_fuzz_seeds: no H.264 encoder, no mirroring stream\n");
        return;
    }
    Options o = small();
    o.audio = false;
    o.videoCodec = VideoCodec::H264;
    const QString path = gScratch->filePath(QStringLiteral("mirror.mp4"));
    if (!write(path, o))
        return;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return;
    avformat_find_stream_info(format, nullptr);
    auto packet = [](int type, const QByteArray& payload, int64_t time) {
        QByteArray head(128, '\0');
        for (int i = 0; i < 4; ++i)
            head[i] = char(uint32_t(payload.size()) >> (8 * i));
        head[4] = char(type);
        for (int i = 0; i < 8; ++i)
            head[8 + i] = char(uint64_t(time) >> (8 * i));
        return head + payload;
    };
    // The pictures are encrypted as the sender encrypts them, the keystream running on
    // from one to the next.
    airplay::AesCtrStream cipher;
    if (!cipher.setKey(fuzzmirror::kKey, fuzzmirror::kCounter))
        return;
    const AVCodecParameters* video = format->streams[0]->codecpar;
    QByteArray stream = packet(1, QByteArray(reinterpret_cast<const char*>(video->extradata), video->extradata_size), 0);
    AVPacket* read = av_packet_alloc();
    while (av_read_frame(format, read) >= 0) {
        QByteArray picture(reinterpret_cast<const char*>(read->data), read->size);
        cipher.apply(reinterpret_cast<uint8_t*>(picture.data()), size_t(picture.size()));
        stream += packet(0, picture, read->pts);
        av_packet_unref(read);
    }
    av_packet_free(&read);
    avformat_close_input(&format);
    writeSeed(QStringLiteral("air_mirror"), QStringLiteral("h264_stream"), QByteArray(1, '\x60') + stream);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <folder>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir scratch;
    gScratch = &scratch;
    gOut = QString::fromLocal8Bit(argv[1]);
    QDir(gOut).removeRecursively();
    // Every target's folder, seeded or not: the fuzz tests name them all.
    for (const char* target : {"media", "picture", "gif_timing", "package", "air_mirror"})
        QDir().mkpath(gOut + QLatin1Char('/') + QLatin1String(target));
    mediaSeeds();
    pictureSeeds();
    gifTimingSeeds();
    packageSeeds();
    hostilePackageSeeds();
    mirrorSeeds();
    std::printf("make_fuzz_seeds: %d seeds in %s\n", gWritten, qPrintable(gOut));
    return gWritten > 0 ? 0 : 1;
}
