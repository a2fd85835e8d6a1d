/*
 * Checks the title bar of BaseWindow and the way BaseView reacts to a language change and to the
 * mouse. The window tests set properties, let loadBaseViews build the bar, and then read the
 * label's geometry, text and palette. The view test works through state shared by the whole
 * process, the default notification centre and the provider of localized strings, so it takes its
 * provider out again at the end.
 */
#include "uikit/BaseView.h"
#include "uikit/BaseWindow.h"
#include "uikit/Localized.h"

#include "platform/foundation/NotificationCenter.h"

#include "UiEvents.h"

#include <gtest/gtest.h>

#include <QLabel>

TEST(BaseWindow, TitleLabelInsetAndHeight)
{
    struct Case {
        double offset;
    } cases[] = {{0}, {1}, {1.5}, {200}};
    // Offsets up to and including 1 count as unset and give the default inset of 80, while 1.5 is
    // already used as it is. The inset applies on both sides: 200 leaves 700 - 400 = 300 for the
    // label.
    for (const Case& c : cases) {
        BaseWindow window;
        window.resize(700, 300);
        window.setTitleLeftOffset(c.offset);
        window.loadBaseViews();
        const QRect label = window.titleLbl()->geometry();
        const double inset = c.offset > 1 ? c.offset : 80;
        EXPECT_NEAR(label.x(), inset, 0.5) << c.offset;
        EXPECT_NEAR(label.width(), 700 - 2 * inset, 1) << c.offset;
        EXPECT_EQ(label.height(), 18);
        EXPECT_EQ(label.y(), (BaseWindow::kTitleBarHeight - 18) / 2);
    }

    // A bar exactly as high as the label gives it the full height.
    BaseWindow window;
    window.resize(500, 200);
    // The height is set before loadBaseViews, which places the label by it: (18 - 18) / 2 = 0 for
    // y, and 500 - 2 * 80 = 340 for the width.
    window.titleBarView()->setFixedHeight(18);
    window.loadBaseViews();
    window.show();
    EXPECT_EQ(window.titleLbl()->geometry(), QRect(80, 0, 340, 18));
}

TEST(BaseWindow, TitleAndColours)
{
    BaseWindow window;
    window.resize(400, 200);
    window.setTitle(QStringLiteral("Preferences"));
    EXPECT_EQ(window.title(), QStringLiteral("Preferences"));
    EXPECT_EQ(window.titleLbl()->text(), QStringLiteral("Preferences"));
    // A rebuilt bar keeps the title.
    window.loadBaseViews();
    EXPECT_EQ(window.title(), QStringLiteral("Preferences"));
    // A missing title reads back as an empty string.
    window.setTitle(std::nullopt);
    EXPECT_EQ(window.title(), QString());

    EXPECT_EQ(window.titleLbl()->palette().color(QPalette::WindowText), QColor::fromRgbF(1, 1, 1, 0.87f));
    window.setTitleColor(QColor(250, 10, 10));
    EXPECT_EQ(window.titleLbl()->palette().color(QPalette::WindowText), QColor(250, 10, 10));
    // Setting no colour brings back the default, white at 87 percent, and does not keep the last
    // colour.
    window.setTitleColor(std::nullopt);
    EXPECT_EQ(window.titleLbl()->palette().color(QPalette::WindowText), QColor::fromRgbF(1, 1, 1, 0.87f));

    window.setTitleBackgroundColor(QColor(0x18, 0x17, 0x19));
    window.show();
    const QImage shot = window.grab().toImage();
    // The title is empty by now, so this pixel near the top of the bar shows the background alone.
    EXPECT_EQ(shot.pixelColor(200, 2), QColor(0x18, 0x17, 0x19));
    window.setTitleBackgroundColor(std::nullopt);
    EXPECT_EQ(window.titleBarView()->palette().color(QPalette::Window), QColor::fromRgbF(0, 0, 0, 0.87f));

    QObject controller;
    window.setViewController(&controller);
    EXPECT_EQ(window.viewController(), &controller);
}

namespace {
// Counts the calls that reach the override and looks its text up anew in each, so a test can see
// both that a view was told and which provider answered.
class CountingView : public BaseView {
public:
    void updateLanguage() override
    {
        ++relabels;
        text = uikit::localizedString(QStringLiteral("Search"));
    }
    int relabels = 0;
    QString text;
};
} // namespace

TEST(BaseView, RelabelsOnLanguageChangeAndReportsMouseUp)
{
    const QString name = QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey);
    // Translates one key only and gives the others back unchanged.
    uikit::setLocalizedStringProvider([](const QString& key, const QString&) {
        return key == QLatin1String("Search") ? QStringLiteral("Suchen") : key;
    });
    {
        // The block ends the life of both views before the second post, which would call into
        // destroyed objects if a view were still registered.
        CountingView a, b;
        foundation::NotificationCenter::defaultCenter().post(name);
        // The counts are read straight after the post with no event loop run between, so delivery
        // has to be synchronous.
        EXPECT_EQ(a.relabels, 1);
        EXPECT_EQ(b.relabels, 1);
        EXPECT_EQ(a.text, QStringLiteral("Suchen"));

        int ups = 0;
        BaseView* seen = nullptr;
        a.resize(50, 30);
        a.setEventUpBlock([&](BaseView* view, QMouseEvent*) {
            ++ups;
            seen = view;
        });
        uievents::click(&a, QPointF(10, 10));
        EXPECT_EQ(ups, 1);
        EXPECT_EQ(seen, &a);
    }
    // Gone views are no longer told.
    foundation::NotificationCenter::defaultCenter().post(name);
    // The provider is global, so leaving it set would give later tests in this process the
    // translated text.
    uikit::setLocalizedStringProvider(nullptr);
}
