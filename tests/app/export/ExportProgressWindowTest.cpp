// The export progress window and the small progress panel.
#include "export/ExportProgressPanel.h"
#include "export/ExportProgressWindow.h"
#include "shell/GeneralSettings.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(ExportProgress, WindowShowsPercentBarAndNameAndCancelsOncePerPath)
{
    // The test owns the window and deletes it at the end.
    auto* window = ExportProgressWindow::window();
    window->setExportFileName("Trip-2");
    EXPECT_TRUE(window->exportStatusL()->text().startsWith("Trip-2 ")) << window->exportStatusL()->text().toStdString();
    // The bar is 350 wide when full, so 0.452 gives 158.2, cut to 158. The zero after the full bar
    // shows that it can also shrink.
    const std::tuple<float, const char*, int> cases[] = {{0.452f, "45.20 %", 158}, {1.0f, "100.00 %", 350}, {0.0f, "0.00 %", 0}};
    for (const auto& [p, text, width] : cases) {
        window->setExportProgress(p);
        EXPECT_EQ(window->percentL()->text(), text);
        EXPECT_EQ(window->subProgressView()->width(), width) << p;
    }

    // The time remaining as a clock, none before the first estimate.
    const std::pair<float, const char*> remaining[] = {
        {0.0f, ""}, {4.4f, "Time remaining: 00:00:04"}, {3725.5f, "Time remaining: 01:02:06"}, {-1.0f, ""}};
    // Seconds are rounded to the nearest: 4.4 shows as 4, and 3725.5 as 3726, which is 1 hour, 2
    // minutes and 6 seconds. The negative value comes after a shown time, so it also proves that
    // the label is cleared.
    for (const auto& [seconds, text] : remaining) {
        window->setRemainingTime(seconds);
        EXPECT_EQ(window->remainingL()->text(), text) << seconds;
    }
    // Set again because the last row cleared it. The language change must then rebuild the text
    // from the remembered time, with no new estimate arriving.
    window->setRemainingTime(4.4f);
    GeneralSettings::defaults().setLanguage(QStringLiteral("简体中文"));
    window->updateLanguage();
    EXPECT_EQ(window->remainingL()->text(), QStringLiteral("剩余时间：00:00:04"));
    // The settings object is shared, so the language is put back for tests that run later in the
    // same process.
    GeneralSettings::defaults().setLanguage(QString());
    window->updateLanguage();

    int cancels = 0;
    // The handler counts calls, so a path that cancelled twice would show as well as one that did
    // not cancel.
    window->setCancelHandle([&](ExportProgressWindow*) { ++cancels; });
    window->show();
    window->close(); // the title bar's close button
    EXPECT_EQ(cancels, 1);
    window->show();
    window->cancelBtn()->click();
    EXPECT_EQ(cancels, 2);
    EXPECT_FALSE(window->isVisible());
    window->show();
    // Closing from the owner's side must not call the cancel handler, or an export that has
    // already ended would be reported as cancelled.
    window->closeWindow(); // the owner closing it after the end
    EXPECT_EQ(cancels, 2);
    delete window;
}

TEST(ExportProgress, PanelClampsAndCarriesThePercentInItsTitle)
{
    auto* panel = ExportProgressPanel::panel();
    panel->setTitleString("Process Video...");
    EXPECT_EQ(panel->titleLbl()->text(), "Process Video...(0%)");
    panel->setProgress(0.45f);
    EXPECT_EQ(panel->titleLbl()->text(), "Process Video...(45%)");
    // Values outside 0 to 1 are pulled to the nearer end, in the title and in the bar alike.
    panel->setProgress(1.7f);
    EXPECT_EQ(panel->titleLbl()->text(), "Process Video...(100%)");
    // Compared with the bar's own maximum, so the test does not depend on the range the bar uses.
    EXPECT_EQ(panel->progressIndicator()->value(), panel->progressIndicator()->maximum());
    panel->setProgress(-0.2f);
    EXPECT_EQ(panel->titleLbl()->text(), "Process Video...(0%)");
    EXPECT_EQ(panel->progressIndicator()->value(), 0);
    delete panel;
}
