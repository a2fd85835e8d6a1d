// Subtitle and lyric files as a new user brings them to the editor. The
// editor's only road in for files is the media bin, and the bin takes
// videos, sounds and pictures: a project keeps no subtitle file of its own
// and the movie draws none. So a user who chooses, in one go in the bin's
// import dialog, a clip together with an SRT file (UTF-8, "Grüße — 字幕", a
// line ending at an exact half second), an ASS script, an LRC lyric file and
// a broken SRT file gets the clip in the bin and one message that names each
// of the four other files as no video, sound or picture file; none of them
// comes into the bin, not even in part.

#include "Journey.h"
#include "Steps.h"

#include "support/MediaFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace journey;

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The message of the import's end, the one the editor shows over its window.
std::optional<Widget> importMessage(const Widgets& now, const QString& part)
{
    return now.first([&](const Widget& w) { return w.visible() && w.text().contains(part); });
}

} // namespace

class SubtitleFiles : public JourneyTest {};

TEST_F(SubtitleFiles, ChosenWithAClipOnlyTheClipComesInAndEachFileIsNamed)
{
    const QDir folder(scratch());
    mediafixture::Options o;
    o.width = 400;
    o.height = 224;
    o.frames = 75;
    const QString clip = folder.filePath(QStringLiteral("Harbour.mp4"));
    ASSERT_TRUE(mediafixture::write(clip, o));
    // Files as subtitle editors write them: CR LF line ends, UTF-8 text.
    const QString srt = folder.filePath(QStringLiteral("Harbour lines.srt"));
    ASSERT_TRUE(writeFile(srt, QStringLiteral("1\r\n00:00:01,250 --> 00:00:02,500\r\nGr\u00fc\u00dfe \u2014 \u5b57\u5e55\r\n\r\n"
                                              "2\r\n00:00:02,500 --> 00:00:04,000\r\nSecond line\r\nits second row\r\n\r\n")
                                   .toUtf8()));
    const QString ass = folder.filePath(QStringLiteral("Harbour script.ass"));
    ASSERT_TRUE(writeFile(ass, QStringLiteral("[Script Info]\r\nScriptType: v4.00+\r\nPlayResX: 384\r\nPlayResY: 288\r\n\r\n"
                                              "[V4+ Styles]\r\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, "
                                              "OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, "
                                              "Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, "
                                              "MarginV, Encoding\r\nStyle: Default,Arial,40,&H0000FFFF,&H000000FF,&H00000000,"
                                              "&H00000000,0,0,0,0,100,100,0,0,1,2,1,8,10,10,20,1\r\n\r\n"
                                              "[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, "
                                              "Effect, Text\r\nDialogue: 0,0:00:00.50,0:00:01.50,Default,,0,0,0,,"
                                              "{\\i1}Gr\u00fc\u00dfe, \u5b57\u5e55\\Nzweite Zeile\r\n")
                                   .toUtf8()));
    const QString lrc = folder.filePath(QStringLiteral("Harbour song.lrc"));
    ASSERT_TRUE(writeFile(lrc, QStringLiteral("[ti:Harbour]\r\n[00:00.50]Gr\u00fc\u00dfe\r\n[00:01.50]\u5b57\u5e55\r\n"
                                              "[00:02.50]\r\n")
                                   .toUtf8()));
    // Cut off in its first cue's timing line, and its last bytes no UTF-8.
    const QString broken = folder.filePath(QStringLiteral("Harbour broken.srt"));
    ASSERT_TRUE(writeFile(broken, QByteArray("1\r\n00:00:01,250 --> 00:0\r\nGr\xc3", 26)));
    const QStringList subtitleFiles{srt, ass, lrc, broken};

    startEditor();
    steps::createProject(*this, QStringLiteral("16:9"));
    steps::dismissGuides(*this);

    // All five in one choice, their names typed into the dialog's name field
    // as the dialog takes several ("a" "b"); the clip among them, not first.
    QString typed;
    for (const QString& path : QStringList{srt, clip, ass, lrc, broken})
        typed += QStringLiteral("\"%1\" ").arg(path);
    steps::importByDialog(*this, typed.trimmed());

    // One message, a line for each file that did not come in, naming it and why.
    std::optional<Widget> message;
    const bool told = eventually([&] {
        message = importMessage(widgets(), QStringLiteral("not a video, sound or picture file"));
        return message.has_value();
    }, 5);
    shot(QStringLiteral("subtitle-files-refused"));
    ASSERT_TRUE(told) << "choosing subtitle files tells the user nothing:\n" << widgets().describe(80).toStdString();
    for (const QString& path : subtitleFiles) {
        const QString line = QStringLiteral("\u201C%1\u201D is not a video, sound or picture file.").arg(QFileInfo(path).fileName());
        EXPECT_TRUE(message->text().contains(line))
            << "the message does not say of " << QFileInfo(path).fileName().toStdString() << ": "
            << message->text().toStdString();
    }
    EXPECT_FALSE(message->text().contains(QFileInfo(clip).fileName())) << message->text().toStdString();

    // The clip in the bin, alone.
    waitUntil(QStringLiteral("the clip in the bin"), [&] { return steps::binTiles(*this).size() >= 1; }, 20);
    settle(500);
    const std::vector<Entry> tiles = steps::binTiles(*this);
    EXPECT_EQ(tiles.size(), 1u) << "what the bin holds after the choice";
    steps::binTile(*this, QFileInfo(clip).fileName());
    shot(QStringLiteral("bin-with-the-clip"));
}
