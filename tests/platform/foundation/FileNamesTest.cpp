// File names as bytes: every name, text or not, comes back from its QString
// as the bytes it was, through a drag's URL too, and shows U+FFFD where a
// byte is not text.

#include "platform/foundation/FileNames.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace {

TEST(FileNames, EveryNameComesBackAsItsBytes)
{
    const QByteArray names[] = {
        QByteArrayLiteral("Quay \xFF.mp4"),         // a lone byte of Latin-1
        QByteArrayLiteral("caf\xC3\xA9.png"),        // UTF-8 text
        QByteArrayLiteral("half \xC3.mp4"),          // a sequence cut short
        QByteArrayLiteral("over\xC0\xAF.mp4"),       // an overlong slash
        QByteArrayLiteral("pair\xED\xA0\x80.mp4"),   // a surrogate written as UTF-8
        QByteArrayLiteral("kept \xF4\x8F\xBA\x80.mp4"), // U+10FE80, a character the kept bytes use
        QByteArrayLiteral("\x80\x81\xFE\xFF"),
    };
    for (const QByteArray& bytes : names) {
        const QString name = foundation::fileNameFromBytes(bytes);
        EXPECT_EQ(foundation::fileSystemName(name), bytes) << bytes.toHex().constData();
        EXPECT_EQ(foundation::localFileOfUrl(foundation::urlOfLocalFile(QStringLiteral("/tmp/") + name)),
                  QStringLiteral("/tmp/") + name)
            << bytes.toHex().constData();
    }
    EXPECT_EQ(foundation::shownFileName(foundation::fileNameFromBytes("Quay \xFF.mp4")), QStringLiteral("Quay \uFFFD.mp4"));
    EXPECT_EQ(foundation::shownFileName(foundation::fileNameFromBytes("caf\xC3\xA9")), QStringLiteral("caf\u00E9"));
    EXPECT_FALSE(foundation::hasRawBytes(QStringLiteral("caf\u00E9.png")));
}

} // namespace
