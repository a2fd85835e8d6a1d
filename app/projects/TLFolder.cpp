/*
 * Builds a folder tree from nested dictionaries, writes it back in the same shape, and flattens it
 * into the list of rows to show. Parents are not saved: the nesting itself carries them, and
 * loading sets each link again. Listing needs folders held by a shared_ptr, as the factories here
 * return them.
 */
#include "projects/TLFolder.h"

#include "uikit/Localized.h"

#include <QDateTime>
#include <QVariantList>

namespace {

const QString kFolderID = QStringLiteral("folderID");
const QString kFolderName = QStringLiteral("folderName");
const QString kFolderPath = QStringLiteral("folderPath");
const QString kFolderLevel = QStringLiteral("folderLevel");
const QString kIsExpand = QStringLiteral("isExpand");
const QString kSubFolders = QStringLiteral("subFolders");

} // namespace

std::shared_ptr<TLFolder> TLFolder::newDefaultFolder()
{
    auto folder = std::make_shared<TLFolder>();
    folder->folderID = newFolderID();
    folder->folderName = uikit::localizedString(QStringLiteral("Untitled"));
    return folder;
}

QString TLFolder::newFolderID()
{
    static qint64 last = 0;
    const QDateTime now = QDateTime::currentDateTime();
    const QString stamp = now.toString(QStringLiteral("yyyyMMddHHmm"))
        + QStringLiteral("%1").arg(now.time().second(), 4, 10, QLatin1Char('0'));
    // The minute stamp is followed by the second padded to four digits, so 14:05:07 ends in
    // 14050007. A second call within that second gives 14050008, and one at 14:05:08 gives
    // 14050009, because last + 1 then beats the clock. Ids therefore keep growing even if the
    // clock is set back.
    last = std::max(last + 1, stamp.toLongLong());
    return QString::number(last);
}

std::shared_ptr<TLFolder> TLFolder::initWithDict(const QVariantMap& dictionary)
{
    auto folder = std::make_shared<TLFolder>();
    // Only a missing key brings a new id; an id that is present but empty is kept as it is.
    folder->folderID = dictionary.contains(kFolderID) ? dictionary.value(kFolderID).toString() : newFolderID();
    folder->folderName = dictionary.contains(kFolderName) ? dictionary.value(kFolderName).toString()
                                                          : uikit::localizedString(QStringLiteral("Untitled"));
    folder->folderPath = dictionary.value(kFolderPath).toString();
    folder->folderLevel = dictionary.value(kFolderLevel).toLongLong();
    folder->isExpand = dictionary.value(kIsExpand).toBool();
    for (const QVariant& entry : dictionary.value(kSubFolders).toList()) {
        auto sub = initWithDict(entry.toMap());
        // A weak link, since the parent already owns the sub-folder and a strong one would keep
        // both alive for good.
        sub->upperFolder = folder;
        folder->subFolders.push_back(std::move(sub));
    }
    return folder;
}

QVariantMap TLFolder::saveDict() const
{
    QVariantList subs;
    for (const auto& sub : subFolders)
        subs.append(sub->saveDict());
    return {{kFolderID, folderID},   {kFolderName, folderName}, {kFolderPath, folderPath},
            {kFolderLevel, static_cast<qlonglong>(folderLevel)}, {kIsExpand, isExpand}, {kSubFolders, subs}};
}

// Parent before children, depth first: an expanded A holding a collapsed B (with C inside) and D
// gives A, B, D.
TLFolder::FolderList TLFolder::showFolders()
{
    FolderList list{shared_from_this()};
    if (isExpand) {
        for (const auto& sub : subFolders) {
            const auto shown = sub->showFolders();
            list.insert(list.end(), shown.begin(), shown.end());
        }
    }
    return list;
}

TLFolder::FolderList TLFolder::allSubFolders()
{
    FolderList list{shared_from_this()};
    for (const auto& sub : subFolders) {
        const auto shown = sub->showFolders();
        list.insert(list.end(), shown.begin(), shown.end());
    }
    return list;
}
