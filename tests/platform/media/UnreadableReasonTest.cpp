// Why a file that does not open as media cannot be read: what the import
// tells the user of each file it could not take.
#include "platform/media/MediaInput.h"

#include "support/MediaFixture.h"
#include "support/OtherUserRun.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using media::UnreadableReason;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

TEST(MediaUnreadable, EachKindOfRefusedFileHasItsReason)
{
    const QDir folder(testsupport::makeTempFolder(QStringLiteral("unreadable")));
    const QString movie = mediafixture::make(QStringLiteral("harbour"), QStringLiteral("mp4"));
    ASSERT_FALSE(movie.isEmpty());
    const QByteArray whole = readAll(movie);
    ASSERT_GT(whole.size(), 4000);
    // The first two fifths: the header says MP4, the index that would come at the end is not there.
    ASSERT_TRUE(writeAll(folder.filePath(QStringLiteral("cut.mp4")), whole.left(whole.size() * 2 / 5)));
    ASSERT_TRUE(writeAll(folder.filePath(QStringLiteral("notes.mp4")),
                         QByteArray("Shot list\nday 1: harbour at dawn, 3 takes\nday 2: market\n").repeated(40)));
    ASSERT_TRUE(writeAll(folder.filePath(QStringLiteral("empty.mov")), {}));
    ASSERT_TRUE(writeAll(folder.filePath(QStringLiteral("letter.png")), QByteArray("Dear Ann, the pictures follow.\n")));
    // Subtitles: a format of their own that reads through, with no picture or sound in it.
    ASSERT_TRUE(writeAll(folder.filePath(QStringLiteral("lines.srt")),
                         QByteArray("1\r\n00:00:02,500 --> 00:00:04,000\r\nMind the gap\r\n\r\n")));
    ASSERT_TRUE(folder.mkdir(QStringLiteral("album.mp4")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("pipe.mp4"))).constData(), 0600), 0);

    const struct {
        const char* name;
        UnreadableReason reason;
    } cases[] = {
        {"cut.mp4", UnreadableReason::Damaged},      {"notes.mp4", UnreadableReason::NotMedia},
        {"empty.mov", UnreadableReason::Damaged},    {"letter.png", UnreadableReason::NotMedia},
        {"gone.mp4", UnreadableReason::Missing},     {"album.mp4", UnreadableReason::NotAFile},
        {"pipe.mp4", UnreadableReason::NotAFile},    {"lines.srt", UnreadableReason::NotMedia},
    };
    for (const auto& c : cases)
        EXPECT_EQ(int(media::unreadableReason(folder.filePath(QString::fromLatin1(c.name)))), int(c.reason)) << c.name;
}

TEST(MediaUnreadable, AFileTheUserMayNotReadIsSaidSo)
{
    // The run as an ordinary user (below) answers for its path and ends.
    if (const QByteArray asked = qgetenv("TAVLO_UNREADABLE_CHILD"); !asked.isEmpty()) {
        std::printf("reason=%d\n", int(media::unreadableReason(QString::fromLocal8Bit(asked))));
        return;
    }
    const QString movie = mediafixture::make(QStringLiteral("locked"), QStringLiteral("mp4"));
    ASSERT_FALSE(movie.isEmpty());
    // The superuser reads every file: the question goes to a process of the
    // unprivileged user "nobody", in a folder it may walk, so that only the
    // file's own permission stands in the way.
    std::optional<testsupport::OtherUserRun> child;
    if (::geteuid() == 0) {
        child.emplace();
        ASSERT_TRUE(child->ready()) << child->reason();
    }
    const QString locked = QDir(child ? child->sharedFolder() : testsupport::makeTempFolder(QStringLiteral("locked")))
                               .filePath(QStringLiteral("locked.mp4"));
    ASSERT_TRUE(QFile::copy(movie, locked));
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    if (!child) {
        EXPECT_EQ(int(media::unreadableReason(locked)), int(UnreadableReason::NoPermission));
        return;
    }
    EXPECT_EQ(child->run(QStringLiteral("MediaUnreadable.AFileTheUserMayNotReadIsSaidSo"),
                         {QStringLiteral("TAVLO_UNREADABLE_CHILD=") + locked}),
              0)
        << child->output().toStdString();
    EXPECT_TRUE(child->output().contains("reason=" + QByteArray::number(int(UnreadableReason::NoPermission))))
        << child->output().toStdString();
}
