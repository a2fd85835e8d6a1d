#include "projects/ProjectShorcutWindow.h"
#include "projects/RenameWindow.h"

#include "support/TestSupport.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(RenameWindow, HandsTheTextAndTheButtonToItsOwner)
{
    std::unique_ptr<RenameWindow> window(RenameWindow::window());
    window->show();
    EXPECT_EQ(window->nameTitleTF()->text(), "Project Name");
    window->setRenameType(1);
    EXPECT_EQ(window->nameTitleTF()->text(), "Folder Name");
    window->setRenameType(7);
    EXPECT_EQ(window->nameTitleTF()->text(), "Folder Name");
    EXPECT_EQ(window->cancelBtn()->text(), "Cancel");
    EXPECT_EQ(window->doneBtn()->text(), "Done");

    std::vector<std::pair<QString, bool>> calls;
    window->cancelBtn()->click();
    EXPECT_TRUE(calls.empty());
    window->setHander([&](const QString& text, bool done) { calls.emplace_back(text, done); });
    window->setName(QString());
    window->doneBtn()->click();
    window->setName(QStringLiteral("Trip"));
    window->cancelBtn()->click();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_pair(QString(), true));
    EXPECT_EQ(calls[1], std::make_pair(QStringLiteral("Trip"), false));
    EXPECT_TRUE(window->isVisible());

    // A long name wraps: the field grows down from the title's top edge.
    const int shortHeight = window->nameTF()->height();
    window->setName(QString(12, QLatin1Char(' ')).replace(QLatin1Char(' '), QStringLiteral("Summer trip ")));
    EXPECT_GT(window->nameTF()->height(), shortHeight);
    EXPECT_EQ(window->nameTF()->y(), window->nameTitleTF()->y());
    EXPECT_FALSE(window->grab().isNull());
}

TEST(ProjectShorcutWindow, FourColumnsOfFixedRows)
{
    ProjectShorcutWindow* window = ProjectShorcutWindow::window();
    EXPECT_EQ(window, ProjectShorcutWindow::window());
    window->show();
    EXPECT_EQ(window->windowTitle(), "Keyboard Shortcuts");
    auto columns = window->columns();
    ASSERT_EQ(columns.size(), 4u);
    const std::vector<size_t> counts = {11, 8, 7, 11};
    const QStringList headings = {"File", "Edit", "Tools", "View"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(columns[i]->itemTypes().size(), counts[i]);
        EXPECT_EQ(columns[i]->typeLbl()->text(), headings[int(i)]);
    }
    EXPECT_EQ(columns[0]->width() + columns[1]->width() + columns[2]->width() + columns[3]->width() + 3, 1217);

    EXPECT_EQ(ProjectShortcutItem::shortcutStringFromType(12), QStringLiteral("⌘ Z"));
    EXPECT_EQ(ProjectShortcutItem::shortcutStringFromType(13), QStringLiteral("⇧ ⌘ Z"));
    EXPECT_TRUE(ProjectShortcutItem::shortcutStringFromType(32).contains(QChar(0x2212)));
    EXPECT_EQ(ProjectShortcutItem::stringFromType(40), "Link / Remove Link");

    // Relabelling rebuilds the rows without duplicating them.
    window->updateLanguage();
    window->updateLanguage();
    int rows = 0;
    for (auto* column : window->columns()) {
        for (auto* item : column->contendView()->findChildren<ProjectShortcutItem*>()) {
            ++rows;
            const bool picture = item->itemType() == 28 || item->itemType() == 29;
            EXPECT_EQ(item->keyInfoImg()->isVisibleTo(item), picture) << item->itemType();
            EXPECT_EQ(item->keyInfoView()->isVisibleTo(item), item->itemType() == 27) << item->itemType();
            EXPECT_EQ(item->keyInfoLbl()->isVisibleTo(item), !picture && item->itemType() != 27) << item->itemType();
        }
    }
    EXPECT_EQ(rows, 37);
    EXPECT_FALSE(window->grab().isNull());
    window->close();
}
