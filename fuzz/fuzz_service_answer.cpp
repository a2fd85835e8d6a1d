// Feeds arbitrary bytes as the body of a JSON answer, decoded as the request
// service decodes it, to the readers of the services' answers: a stock
// service's page (the first byte picks the service, and whether the answer is
// to a request for its second list or to a search) with each item's
// addresses, size, file name and cache record; the content server's sound
// catalogue and sticker catalogue.
#include "FuzzProcess.h"

#include "resources/SoundManager.h"
#include "resources/TextureManager.h"
#include "stock/StockServiceClient.h"

#include "platform/foundation/PropertyList.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cstddef>
#include <cstdint>

namespace {

QString gFolder;

void readStockPage(StockServiceSettings::Service service, bool second, bool search, const QVariant& answer)
{
    const StockServiceClient::Page page = StockServiceClient::client(service).pageOfAnswer(answer, second, search);
    for (const auto& item : page.items) {
        (void)item->name();
        (void)item->previewImageURLString();
        (void)item->imageURLString();
        (void)item->videoURL();
        (void)item->imageSize();
        // The file name is one plain component of the kind's folder.
        const QString file = item->downloadFileName();
        if (file.contains(QLatin1Char('/')) || file.startsWith(QLatin1Char('.')))
            __builtin_trap();
        // The cache record is a property list.
        if (foundation::PropertyList::toData(item->saveDict(), foundation::PlistFormat::Xml).isEmpty())
            __builtin_trap();
    }
}

void readSounds(const QVariant& answer)
{
    const auto sounds = SoundManager::soundsOfCatalogue(answer, gFolder + QStringLiteral("/sounds"));
    if (!sounds)
        return;
    for (const auto& sound : *sounds) {
        const QString path = sound->localFilePath();
        if (!path.isEmpty() && QFileInfo(path).absolutePath() != gFolder + QStringLiteral("/sounds"))
            __builtin_trap();
        (void)sound->curlanguageName(QStringLiteral("en"));
        (void)sound->info();
    }
}

void readStickers(const QVariant& answer)
{
    static TextureManager stickers(gFolder + QStringLiteral("/stickers"), false);
    if (!stickers.setUpDataWithInfo(answer))
        return;
    for (const auto& group : stickers.textureArr)
        for (const auto& picture : group->pictureDatas) {
            (void)picture->localFilePath();
            (void)picture->curLanguageName(QStringLiteral("en"));
        }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The clients keep their caches in the user's folders: in the scratch
    // folder there is none, so no client asks its service for anything.
    gFolder = fuzzprocess::start(argc, argv, "answer");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1)), &error);
    if (error.error != QJsonParseError::NoError)
        return 0;
    const QVariant answer = document.toVariant();
    using Service = StockServiceSettings::Service;
    const uint8_t pick = data[0] % 6;
    if (pick < 4)
        readStockPage(Service(pick), data[0] & 0x40, data[0] & 0x80, answer);
    else if (pick == 4)
        readSounds(answer);
    else
        readStickers(answer);
    return 0;
}
