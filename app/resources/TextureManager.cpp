/*
 * Keeps the sticker catalogue in memory and the server's last good answer on disk. The constructor
 * loads the stored answer first and may then send a request, so the kept catalogue serves while
 * the server is asked. A usable answer goes through applyFreshAnswer, which rebuilds the groups
 * and category names, prunes the favourites and posts a notification. Only an answer that did not
 * fail is also written to disk and followed by a clean-up of the sticker folder.
 */
#include "resources/TextureManager.h"

#include "resources/ResourceContentClient.h"

#include "media/TLDataManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "shell/GeneralSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

TextureManager& TextureManager::manager()
{
    static TextureManager* instance =
        new TextureManager(GeneralSettings::defaults().defaultScreenShotPath() + QStringLiteral("/Texture"));
    return *instance;
}

TextureManager::TextureManager(const QString& stickerFolder, bool request) : folder_(stickerFolder)
{
    QDir().mkpath(folder_);
    if (const auto stored = foundation::PropertyList::readFile(folder_ + QStringLiteral("/texture.plist")))
        setUpDataWithInfo(*stored);
    if (request)
        refreshImageHandle([](TextureManager&, bool) {});
}

void TextureManager::loadAllTextureHandle(const Handle& handle)
{
    // A catalogue in memory answers within this call, with failed as false. Otherwise
    // refreshImageHandle's rule applies, so a handle given while the constructor's own request is
    // out is dropped too.
    if (!textureArr.isEmpty() && !categoryNames.isEmpty()) {
        if (handle)
            handle(*this, false);
        return;
    }
    refreshImageHandle(handle);
}

void TextureManager::refreshImageHandle(const Handle& handle)
{
    if (isLoading)
        return;
    // Set before the fetch, so that even an answer delivered within that call would leave the flag
    // cleared.
    isLoading = true;
    // The lambda holds a raw this. The weak pointer expires with the manager, so a late answer
    // touches nothing.
    std::weak_ptr<bool> alive = alive_;
    ResourceContentClient::fetchCatalogue(
        QStringLiteral("/api/pictures/list"), QStringLiteral("pictures"),
        [this, alive, handle](const ResourceContentClient::Answer& answer) {
            if (alive.expired())
                return;
            isLoading = false;
            // A failed answer can only fill an empty catalogue and is not stored, so it does not
            // replace one already loaded from texture.plist.
            if (!answer.failed)
                applyFreshAnswer(answer.response, true);
            else if (textureArr.isEmpty() && answer.response.isValid())
                applyFreshAnswer(answer.response, false);
            if (handle)
                handle(*this, answer.failed);
        });
}

void TextureManager::applyFreshAnswer(const QVariant& answer, bool store)
{
    // An answer without a catalogue keeps the old one, its file, the
    // favourites and the downloaded pictures.
    if (!setUpDataWithInfo(answer))
        return;
    if (store)
        foundation::PropertyList::writeFile(answer, folder_ + QStringLiteral("/texture.plist"));
    // Collects the picture names of the new catalogue; a favourite is kept by this name alone,
    // whatever its category. With a and b listed, favourites a, c, b become a, b in the same
    // order.
    QSet<QString> names;
    for (const GroupPtr& group : textureArr)
        for (const auto& picture : group->pictureDatas)
            names.insert(picture->imageName);
    auto& favourites = TLDataManager::defaultManager().favoriteStickerSources;
    favourites.erase(std::remove_if(favourites.begin(), favourites.end(),
                                    [&names](const QString& name) { return !names.contains(name); }),
                     favourites.end());
    foundation::NotificationCenter::defaultCenter().post(QStringLiteral("TLTextureDataRefreshFinishNoti"));
    if (store)
        syncLocalFile();
}

bool TextureManager::setUpDataWithInfo(const QVariant& answer)
{
    const QVariant data = answer.toMap().value(QStringLiteral("data"));
    if (data.typeId() != QMetaType::QVariantMap || data.toMap().isEmpty())
        return false;
    // Cleared only past the check above, which is what leaves the old catalogue whole when an
    // answer is rejected.
    textureArr.clear();
    categoryNames.clear();
    const QVariantMap categories = data.toMap();
    // QVariantMap iterates in key order and Festival is moved to the front, so Animal, Festival,
    // Static ends as Festival, Animal, Basic. A category is listed with its first accepted group;
    // one without such a group is left out.
    for (auto it = categories.constBegin(); it != categories.constEnd(); ++it) {
        const QString category = it.key() == QStringLiteral("Static") ? QStringLiteral("Basic") : it.key();
        if (!ResourceContentClient::isSafeComponent(category))
            continue;
        for (const QVariant& groupValue : it.value().toList()) {
            const QVariantMap groupDict = groupValue.toMap();
            const QString groupName = groupDict.value(QStringLiteral("name")).toString();
            if (!isCategoryCanAdd(groupName) || !ResourceContentClient::isSafeComponent(groupName))
                continue;
            auto group = std::make_shared<TextureModel>();
            group->category = category;
            group->name = groupName;
            group->languages = groupDict.value(QStringLiteral("languages")).toMap();
            for (const QVariant& pictureValue : groupDict.value(QStringLiteral("picture_data")).toList()) {
                auto picture = std::make_shared<TextureImageModel>(pictureValue.toMap());
                if (!ResourceContentClient::isSafeComponent(picture->imageName))
                    continue;
                picture->categoryName = category;
                picture->textureModelName = groupName;
                picture->stickerFolder = folder_;
                group->pictureDatas.append(picture);
            }
            group->isExpand = true;
            textureArr.append(group);
            if (!categoryNames.contains(category)) {
                if (category == QStringLiteral("Festival"))
                    categoryNames.prepend(category);
                else
                    categoryNames.append(category);
            }
        }
    }
    return true;
}

bool TextureManager::isCategoryCanAdd(const QString& groupName)
{
    // Only the group with this name depends on the locale: zh_CN and en_HK admit it, en_US does
    // not.
    if (groupName != QStringLiteral("National Day"))
        return true;
    const QString locale = QLocale().name();
    for (const char* part : {"zh_", "HK", "CN", "TW"})
        if (locale.contains(QString::fromLatin1(part)))
            return true;
    return false;
}

void TextureManager::syncLocalFile()
{
    const QDir folder(folder_);
    for (const QFileInfo& entry : folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (entry.fileName() == QStringLiteral("texture.plist"))
            continue;
        // A symbolic link to a folder takes the else branch, where the link itself is removed and
        // not what it points to.
        if (entry.isDir() && !entry.isSymLink()) {
            if (!categoryNames.contains(entry.fileName())) {
                QDir(entry.filePath()).removeRecursively();
                continue;
            }
            const QDir category(entry.filePath());
            // Only files directly inside a listed category's folder go; its subfolders stay.
            for (const QFileInfo& inner : category.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
                QFile::remove(inner.filePath());
        } else {
            QFile::remove(entry.filePath());
        }
    }
}
