// The screen recorder's schedule panel, as a user opens it: an area dragged
// out in the picker (from the media bin's Screen tile) away from the
// screen's corners, the settings window beside it, and its schedule button
// clicked. The panel opens at the settings window it belongs to (its frame
// meets the settings window's, inside the screen), not in a corner of the
// screen, and leaves the settings' Cancel in sight. Its section titles
// ("Start Recording Time", "Screen Recording Length") stand out from the
// panel's ground and are drawn whole, with room after their last letter. Cancel in the settings window then leaves the recorder, and the
// panel goes with it: nothing of the recorder stays on the screen.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

using namespace journey;

namespace {

class SchedulePanel : public JourneyTest {};

} // namespace

TEST_F(SchedulePanel, OpensBesideItsWindowAndGoesWithItsCancel)
{
    setTimeLimit(120);
    startEditor();
    steps::createProject(*this, QStringLiteral("16:9"));
    steps::dismissGuides(*this);
    steps::openScreenPicker(*this);
    desktop().drag(QPoint(700, 420), QPoint(1261, 781));
    const Widget settings = steps::recorderSettings(*this);

    click(waitFor(QStringLiteral("the schedule button"), named(QStringLiteral("timeSettingBtn")) && shown()));
    const WidgetTest panelShown = isA(QStringLiteral("RecordTimerWindow")) && shown();
    const Widget panel = waitFor(QStringLiteral("the schedule panel"), panelShown);
    waitUntil(QStringLiteral("the schedule panel on top"), [&] { return onTop(panel); });
    settle(300);
    shot(QStringLiteral("schedule panel"));
    const std::optional<ManagedWindow> panelFrame = managed(panel);
    const std::optional<ManagedWindow> settingsFrame = managed(settings);
    ASSERT_TRUE(panelFrame && settingsFrame);
    const QRect screen(QPoint(0, 0), desktop().size());
    const QRect opened = panelFrame->outer();
    EXPECT_TRUE(screen.contains(opened)) << "the panel leaves the screen";
    EXPECT_TRUE(opened.intersects(settingsFrame->outer().adjusted(-8, -8, 8, 8)))
        << "the panel opens at " << opened.x() << "," << opened.y() << ", away from its window at "
        << settingsFrame->outer().x() << "," << settingsFrame->outer().y();

    const QImage seen = shot(QStringLiteral("schedule panel, settled"));
    for (const QString& title : {QStringLiteral("Start Recording Time"), QStringLiteral("Screen Recording Length")}) {
        const std::vector<Widget> found = widgets().inside(panel, isA(QStringLiteral("QLabel")) && hasText(title) && shown());
        ASSERT_EQ(found.size(), 1u) << title.toStdString();
        const QRect text = found.front().rect();
        EXPECT_GT(media::contrast(seen, text), 100) << "\"" << title.toStdString() << "\" does not stand out from its ground";
        // Its last two columns are ground: the text ends inside the label.
        const QRgb ground = seen.pixel(text.right(), text.top());
        bool whole = true;
        for (int x = text.right() - 1; x <= text.right(); ++x)
            for (int y = text.top(); y <= text.bottom(); ++y)
                whole = whole && media::colourDistance(seen.pixel(x, y), ground) < 40;
        EXPECT_TRUE(whole) << "\"" << title.toStdString() << "\" is cut at its label's edge";
    }

    const std::vector<Widget> cancel = widgets().inside(settings, named(QStringLiteral("exitBtn")) && shown());
    ASSERT_EQ(cancel.size(), 1u);
    EXPECT_FALSE(opened.contains(cancel.front().center())) << "the panel covers the settings' Cancel";
    click(cancel.front());
    waitGone(QStringLiteral("the settings window"), isA(QStringLiteral("ScreenRecorderWindow")) && shown());
    const bool panelGone = eventually([&] { return !widgets().first(panelShown).has_value(); }, 5);
    shot(QStringLiteral("cancelled"));
    EXPECT_TRUE(panelGone) << "the schedule panel stays open alone after Cancel";
}
