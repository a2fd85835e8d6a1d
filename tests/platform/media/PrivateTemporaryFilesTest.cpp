#include "platform/media/AssetWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

mode_t modeOf(const QString& path)
{
    struct stat st {};
    if (stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

} // namespace

TEST(PrivateTemporaryFiles, FolderIsPrivateAndKeptPerNameFilesAreUnpredictableAndPrivate)
{
    const QString folder = media::privateTemporaryFolder(QStringLiteral("PrivateFilesTest"));
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(modeOf(folder), mode_t(0700));
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(QStringLiteral("PrivateFilesTest-")));
    EXPECT_EQ(media::privateTemporaryFolder(QStringLiteral("PrivateFilesTest")), folder);
    EXPECT_NE(media::privateTemporaryFolder(QStringLiteral("PrivateFilesTest2")), folder);

    const QString a = media::makePrivateTemporaryFile(folder, QStringLiteral("mp4"));
    const QString b = media::makePrivateTemporaryFile(folder, QStringLiteral("mp4"));
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);
    EXPECT_EQ(QFileInfo(a).dir().absolutePath(), QDir(folder).absolutePath());
    EXPECT_TRUE(a.endsWith(QStringLiteral(".mp4")));
    EXPECT_EQ(modeOf(a), mode_t(0600));
    EXPECT_TRUE(media::makePrivateTemporaryFile(QString(), QStringLiteral("mp4")).isEmpty());
}

TEST(PrivateTemporaryFiles, FoldersGoWithTheirContentsWhenTheProcessEnds)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        const QString folder = media::privateTemporaryFolder(QStringLiteral("PrivateFilesEndTest"));
        const QString file = media::makePrivateTemporaryFile(folder, QStringLiteral("ass"));
        const QByteArray line = QFile::encodeName(folder);
        const bool ok = !file.isEmpty() && write(fds[1], line.constData(), size_t(line.size())) == line.size();
        close(fds[1]);
        std::exit(ok ? 0 : 1);  // a normal end, which runs the static clean-up
    }
    close(fds[1]);
    QByteArray folder;
    char buffer[512];
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        folder.append(buffer, int(n));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(folder)));
}
