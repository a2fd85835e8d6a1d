/*
 * Keeps the flags as text in one table shared by the whole program and turns them into booleans on
 * reading.
 */
#include "inspector/VideoEditsManager.h"

VideoEditsManager& VideoEditsManager::manager()
{
    static VideoEditsManager instance;
    return instance;
}

bool VideoEditsManager::isExpandForKey(const QString& key)
{
    auto it = expandKeyInfo_.find(key);
    if (it == expandKeyInfo_.end())
        it = expandKeyInfo_.insert(key, QStringLiteral("YES"));
    // Read as a boolean text: "YES", "Y", "T" or a number other than 0.
    const QString& value = it.value();
    if (value.isEmpty())
        return false;
    // Only the first character counts: "NO" is false, "10" is true and "05" is false.
    const QChar first = value.at(0).toUpper();
    return first == u'Y' || first == u'T' || (first.isDigit() && first != u'0');
}

void VideoEditsManager::setExpandStatus(bool expanded, const QString& key)
{
    expandKeyInfo_.insert(key, expanded ? QStringLiteral("YES") : QStringLiteral("NO"));
}
