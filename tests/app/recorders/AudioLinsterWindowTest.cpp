// "Audio Detection": the bar's steps, the panel's height by entries, its
// place over a window near the screen's bottom, one panel at a time, "Done"
// without a handler, and a live bar on the private server's sine source.

#include "recorders/screen/AudioLinsterWindow.h"

#include "support/PulseTestServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace {

TEST(AudioLinsterWindowRules, BarStepsHeightsAndPlace)
{
    const std::pair<float, int> bars[] = {{0.0f, 0}, {0.02f, 0}, {0.05f, 18}, {0.5f, 126}, {1.0f, 263},
                                          {1.7f, 263}, {-0.3f, 0}, {0.1027f, 36}};
    for (const auto& [level, width] : bars)
        EXPECT_EQ(AudioLinsterWindow::barWidth(level), width) << level;
    EXPECT_EQ(AudioLinsterWindow::panelHeight(0), 195);
    EXPECT_EQ(AudioLinsterWindow::panelHeight(1), 195);
    EXPECT_EQ(AudioLinsterWindow::panelHeight(2), 258);
    EXPECT_EQ(AudioLinsterWindow::panelHeight(3), 259);
    const QRect screen(0, 0, 1600, 900);
    const QSize panel(360, 258);
    // Room below the window's top: the tops meet; near the screen's bottom the bottoms do.
    EXPECT_EQ(AudioLinsterWindow::placement(QRect(100, 50, 800, 500), screen, panel), QPoint(320, 50));
    EXPECT_EQ(AudioLinsterWindow::placement(QRect(100, 700, 800, 190), screen, panel), QPoint(320, 632));
}

TEST(AudioLinsterWindowPanel, OneAtATimeDoneWithoutAHandlerAndTwoRowsOfThree)
{
    QWidget editor;
    editor.resize(900, 600);
    QPointer<AudioLinsterWindow> first = AudioLinsterWindow::window();
    int firstCalls = 0;
    first->setHander([&] { ++firstCalls; });
    first->setAudiosInfo({{QStringLiteral("Microphone"), QStringLiteral("Desk mic"), QString()},
                          {QStringLiteral("System Sound"), QStringLiteral("Speakers"), QString()},
                          {QStringLiteral("Third"), QStringLiteral("Not shown"), QString()}});
    EXPECT_EQ(first->height(), 259);
    first->showForView(&editor);
    EXPECT_EQ(AudioLinsterWindow::shownWindow(), first.data());

    QPointer<AudioLinsterWindow> second = AudioLinsterWindow::window();
    second->showForView(&editor);
    EXPECT_EQ(AudioLinsterWindow::shownWindow(), second.data());
    EXPECT_EQ(firstCalls, 0); // hidden by the second, no handler
    testsupport::pumpMainFor(0.05);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);

    second->doneAction(); // no handler: it still closes
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(second);
    EXPECT_EQ(AudioLinsterWindow::shownWindow(), nullptr);
}

TEST(AudioLinsterWindowPanel, TheSineSourceMovesItsBar)
{
    testsupport::PulseTestServer server;
    ASSERT_TRUE(server.ready()) << server.reason();
    QWidget editor;
    QPointer<AudioLinsterWindow> panel = AudioLinsterWindow::window();
    bool done = false;
    panel->setHander([&] { done = true; });
    panel->setAudiosInfo({{QStringLiteral("Microphone"), QStringLiteral("Sine"), QStringLiteral("tavlo_sine")},
                          {QStringLiteral("Nothing"), QStringLiteral("None"), QString()}});
    panel->showForView(&editor);
    // The sine's peak is about a third of full scale (module-sine-source's default amplitude).
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return panel->barWidthOfRow(0) > 0; }, 5));
    EXPECT_EQ(panel->barWidthOfRow(1), 0);
    panel->close(); // the close button: like "Done"
    EXPECT_TRUE(done);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(panel);
}

} // namespace
