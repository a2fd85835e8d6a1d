// Files dragged in from another program, as a user drags them from a file
// manager onto the timeline.
//
// A new 16:9 project; from another program's window, a text file named
// "notavideo.mp4" dragged onto the first video row is refused with the
// import's own words ("“notavideo.mp4” is not a video, sound or picture
// file.") and makes no clip. A real 4 s clip dragged the same way lands on
// that row as a clip.

#include "Journey.h"
#include "Steps.h"

#include "support/MediaFixture.h"

#include <QFile>

using namespace journey;

class OutsideDrop : public JourneyTest {};

TEST_F(OutsideDrop, ATextFileIsRefusedAsTheImportRefusesItAndAClipComesIn)
{
    const QString text = scratch() + QStringLiteral("/notavideo.mp4");
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("These are notes, not a film.\n");
    }
    const QString clip = scratch() + QStringLiteral("/Harbour.mp4");
    ASSERT_TRUE(mediafixture::write(clip, steps::fourSecondClip()));

    startEditor();
    steps::createProject(*this, QStringLiteral("16:9"));
    steps::dismissGuides(*this);
    const QRect row = steps::videoRow(*this, 0);
    const QPoint target(row.left() + 240, row.center().y());
    // The other program's window stands at the screen's top right, off the timeline.
    const QPoint at(desktop().size().width() - 420, 80);

    const ManagedWindow notes = startFileSource(QStringLiteral("Notes"), at, {text});
    desktop().drag(notes.frame.center(), target, 40, 25);
    std::optional<Widget> message;
    const bool told = eventually([&] {
        message = widgets().first([](const Widget& w) {
            return w.visible() && w.text().contains(QStringLiteral("\u201Cnotavideo.mp4\u201D is not a video, sound or picture file."));
        });
        return message.has_value();
    }, 10);
    shot(QStringLiteral("text-file-refused"));
    EXPECT_TRUE(told) << "the dropped text file is not refused:\n" << widgets().describe(60).toStdString();
    settle(1000);
    EXPECT_TRUE(steps::clipViews(*this).empty()) << "the refused file made a clip";

    const ManagedWindow films = startFileSource(QStringLiteral("Films"), at, {clip});
    desktop().drag(films.frame.center(), target, 40, 25);
    waitUntil(QStringLiteral("the dropped clip on the row"), [&] { return steps::clipViews(*this).size() == 1; }, 20);
    shot(QStringLiteral("clip-dropped"));
}
