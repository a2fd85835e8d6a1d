// The recorder window's own controls, without a sender: the settings menu with the
// window order and the quality, the title strip and controls that follow the
// pointer (and rest away in full screen), and texts from the language tables.

#include "airplay/AirDeviceRecorderWindow.h"
#include "airplay/AirDevice.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/PopMenuEntry.h"
#include "platform/ui/PopMenuRows.h"
#include "shell/GeneralSettings.h"
#include "support/TestSupport.h"
#include "uikit/Localized.h"
#include "uikit/PopMenu.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <chrono>

using namespace airplay;
using namespace ui::popmenu;

namespace {

// The menu's groups as "group: row, row*" lines, a checked row marked with "*".
QStringList menuLines(const PopMenu* menu)
{
    QStringList lines;
    for (const QVariant& value : menu->items()) {
        const QVariantMap group = value.toMap();
        QStringList rows;
        for (const QVariant& row : g_subItems(group))
            rows << i_title(row.toMap()) + (i_isCheck(row.toMap()) ? QStringLiteral("*") : QString());
        lines << g_title(group) + QStringLiteral(": ") + rows.join(QStringLiteral(", "));
    }
    return lines;
}

ui::PopMenuRow* rowTitled(PopMenu* menu, const QString& title)
{
    for (int i = 0; i < menu->showItems().size(); ++i)
        if (auto* row = qobject_cast<ui::PopMenuRow*>(menu->viewForRow(i)); row && row->title() == title)
            return row;
    return nullptr;
}

} // namespace

TEST(AirRecorderWindow, SettingsMenuOrdersTheWindowAndKeepsTheQuality)
{
    AirDeviceRecorderWindow window;
    window.start();
    PopMenu* menu = window.settingMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(window.exportQuality(), 2);
    EXPECT_EQ(menuLines(menu), (QStringList{QStringLiteral("iOS Screen Order: On Top, On Bottom"),
                                            QStringLiteral("Quality: 720P*")}));
    EXPECT_FALSE(menu->isVisible());

    // The button opens the menu and dims its icons; again, it closes it.
    window.settingAction();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(window.settingIconsAlpha(), 0.5);
    window.settingAction();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(window.settingIconsAlpha(), 1.0);

    // Each choice closes the menu; the order sets the window above the others or among them.
    const struct {
        const char* row;
        bool onTop;
    } choices[] = {{"On Top", true}, {"720P", true}, {"On Bottom", false}, {"On Top", true}};
    for (const auto& choice : choices) {
        window.settingAction();
        ui::PopMenuRow* row = rowTitled(menu, QString::fromLatin1(choice.row));
        ASSERT_TRUE(row) << choice.row;
        row->toggleAction();
        EXPECT_FALSE(menu->isVisible()) << choice.row;
        EXPECT_EQ(window.settingIconsAlpha(), 1.0) << choice.row;
        EXPECT_EQ(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), choice.onTop) << choice.row;
        EXPECT_TRUE(window.isVisible()) << choice.row;
        EXPECT_EQ(window.exportQuality(), 2);
    }
    // A quality choice rebuilds the menu with its mark.
    EXPECT_EQ(menuLines(menu).last(), QStringLiteral("Quality: 720P*"));
    // Pausing closes the menu as well.
    window.settingAction();
    window.pauseAction();
    EXPECT_FALSE(menu->isVisible());
}

TEST(AirRecorderWindow, TitleAndControlsFollowThePointerAndRestAwayInFullScreen)
{
    AirDeviceRecorderWindow window;
    window.start();
    window.setGeometry(130, 90, 336, 190);
    // Any pointer look of the window's own comes first; the cases below are the only moves.
    testsupport::pumpMainFor(0.3);
    const QRect frame = window.frameGeometry();
    const QPoint inside = frame.topLeft() + QPoint(300, 170);
    const QPoint outside = frame.bottomRight() + QPoint(41, 23);
    const struct {
        QPoint at;
        bool local;
        bool menuOpen;
        bool shown;
    } cases[] = {
        {outside, false, false, false}, {inside, false, false, true}, {outside, true, false, false},
        {inside, true, false, true},    {outside, false, true, true}, {outside, true, false, false},
    };
    for (const auto& c : cases) {
        if (c.menuOpen != window.settingMenu()->isVisible())
            window.settingAction();
        window.pointerMoved(c.at, c.local);
        EXPECT_EQ(window.barsShown(), c.shown) << c.at.x() << "," << c.at.y() << " local " << c.local;
        EXPECT_EQ(window.titleBar()->isVisible(), c.shown);
        EXPECT_FALSE(window.settingsHidePending());
    }

    // In full screen the program's own moves keep them, until the pointer rests for 3 s.
    window.showFullScreen();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return window.isFullScreen(); }, 5));
    const QPoint away = window.frameGeometry().bottomRight() + QPoint(41, 23);
    window.pointerMoved(away, false);
    EXPECT_FALSE(window.barsShown());
    const auto moved = std::chrono::steady_clock::now();
    window.pointerMoved(away, true);
    EXPECT_TRUE(window.barsShown());
    window.settingAction();
    EXPECT_TRUE(window.settingsHidePending());
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !window.barsShown(); }, 10));
    // A timer may end a little early, never seconds early.
    EXPECT_GE(std::chrono::steady_clock::now() - moved, std::chrono::milliseconds(2500));
    EXPECT_FALSE(window.settingMenu()->isVisible());
    window.showNormal();
}

namespace {

class AirRecorderWindowInChinese : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = GeneralSettings::defaults().language();
        GeneralSettings::defaults().setLanguage(QStringLiteral("简体中文"));
    }
    void TearDown() override { GeneralSettings::defaults().setLanguage(saved); }
    static QString localized(const char* key)
    {
        return GeneralSettings::defaults().localizedString(QString::fromUtf8(key));
    }
    QString saved;
};

} // namespace

TEST_F(AirRecorderWindowInChinese, ItsTextsComeFromTheLanguageTableAndFollowALanguageChange)
{
    AirDeviceRecorderWindow window;
    const QStringList keys{QStringLiteral("iOS Screen Order"), QStringLiteral("On Top"), QStringLiteral("On Bottom"),
                           QStringLiteral("Quality"), QStringLiteral("Please Connect Tavlo Editor via AirPlay."),
                           QStringLiteral("Process Video...")};
    for (const QString& key : keys)
        EXPECT_NE(localized(key.toUtf8().constData()), key) << key.toStdString() << " has no Chinese text";
    EXPECT_EQ(menuLines(window.settingMenu()),
              (QStringList{localized("iOS Screen Order") + QStringLiteral(": ") + localized("On Top") +
                               QStringLiteral(", ") + localized("On Bottom"),
                           localized("Quality") + QStringLiteral(": 720P*")}));
    QStringList labels;
    for (const QLabel* label : window.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains(localized("Please Connect Tavlo Editor via AirPlay.")));
    EXPECT_TRUE(labels.contains(localized("Process Video...")));
    EXPECT_EQ(window.title(), localized("Record by %@").replace(QStringLiteral("%@"), QStringLiteral("Air Device")));

    GeneralSettings::defaults().setLanguage(QStringLiteral("English"));
    foundation::NotificationCenter::defaultCenter().post(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey));
    EXPECT_EQ(menuLines(window.settingMenu()).first(), QStringLiteral("iOS Screen Order: On Top, On Bottom"));
    EXPECT_EQ(window.title(), QStringLiteral("Record by Air Device"));
}
