// Feeds arbitrary bytes as the stored settings' file and reads every key it
// holds by each typed read, as the editor's settings read them; then stores
// the values in a second store, loads that one's file afresh and reads every
// key again: each typed read gives what it gave before.
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using foundation::UserDefaults;

struct Reads {
    QString text;
    bool truth = false;
    qint64 integer = 0;
    double number = 0;
    qsizetype dictionary = 0;
    qsizetype array = 0;
    QByteArray data;

    bool operator==(const Reads& other) const
    {
        const bool sameNumber = (std::isnan(number) && std::isnan(other.number)) ||
                                std::memcmp(&number, &other.number, sizeof number) == 0;
        return text == other.text && truth == other.truth && integer == other.integer && sameNumber &&
               dictionary == other.dictionary && array == other.array && data == other.data;
    }
};

Reads readsOf(const UserDefaults& store, const QString& key)
{
    return {store.stringForKey(key),     store.boolForKey(key),           store.integerForKey(key),
            store.doubleForKey(key),     store.dictionaryForKey(key).size(), store.arrayForKey(key).size(),
            store.dataForKey(key)};
}

QTemporaryDir* gScratch = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Static, so that the folder goes when the run ends.
    static QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/fuzz-user-defaults-XXXXXX"));
    gScratch = &scratch;
    foundation::setLogSink([](const char*, const QString&, foundation::LogLevel) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString read = gScratch->filePath(QStringLiteral("read.plist"));
    const QString written = gScratch->filePath(QStringLiteral("written.plist"));
    QFile::remove(read + QStringLiteral(".unreadable"));
    QFile::remove(written);
    QFile file(read);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        return 0;
    file.close();

    const UserDefaults stored(read);
    const QVariantMap values = stored.dictionaryRepresentation();
    QStringList keys = values.keys();
    // Keys the store does not hold read as nothing.
    keys << QStringLiteral("absent key");
    std::vector<Reads> reads;
    for (const QString& key : keys)
        reads.push_back(readsOf(stored, key));
    if (values.isEmpty())
        return 0;
    UserDefaults copy(written);
    copy.setObjects(values);
    if (!copy.synchronize())
        return 0;
    const UserDefaults reloaded(written);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // A value a property list cannot hold is not stored, and reads as absent.
        if (!reloaded.objectForKey(keys[i]).isValid())
            continue;
        if (!(readsOf(reloaded, keys[i]) == reads[size_t(i)]))
            __builtin_trap();
    }
    return 0;
}
