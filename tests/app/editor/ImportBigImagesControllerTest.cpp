// The big-picture import notice: its check box, its one report per closing
// action, and how the editor shows it and remembers "Don't remind me again".

#include "editor/ImportBigImagesController.h"

#include "editor/EditMediaController.h"
#include "editor/EditViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TestSupport.h"
#include "uikit/BaseButton.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

TEST(ImportBigImagesController, CheckBoxAndOneReportPerClosing)
{
    ImportBigImagesController notice;
    EXPECT_FALSE(notice.isSelectBtn());
    notice.selectBtnClicked();
    EXPECT_TRUE(notice.isSelectBtn());
    EXPECT_EQ(notice.selectBtn()->property("imageName").toString(), QStringLiteral("checkbox_main_on"));
    notice.selectBtnClicked();
    EXPECT_FALSE(notice.isSelectBtn()) << "ticked twice is clear";
    EXPECT_EQ(notice.selectBtn()->property("imageName").toString(), QStringLiteral("checkbox_main_off"));

    // Without a handler "OK" does nothing and the close button simply closes.
    notice.show();
    notice.confirmBtnClicked();
    EXPECT_TRUE(notice.isVisible());
    EXPECT_TRUE(notice.close());

    // A handler that closes the notice from "OK" is called once.
    int reports = 0;
    notice.setCloseHandle([&](ImportBigImagesController* shown) {
        ++reports;
        shown->close();
    });
    notice.show();
    notice.confirmBtnClicked();
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(notice.isVisible());
    notice.show();
    notice.close();
    EXPECT_EQ(reports, 2);
}

TEST(ImportBigImagesController, EditorShowsItUntilToldNotToRemind)
{
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    const QString key = QStringLiteral("ImportBigImagesControllerShowKey");
    defaults.removeObject(key);
    QPointer<EditViewController> controller = new EditViewController;
    int added = 0;
    controller->media().showImportBigImagesNotice([&] { ++added; });
    EXPECT_EQ(added, 0) << "the notice comes first, a moment after the import";
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return controller->media().bigImgWindowVC() != nullptr; }));
    ImportBigImagesController* notice = controller->media().bigImgWindowVC();
    EXPECT_EQ(notice->size(), QSize(619, 182));
    notice->selectBtnClicked();
    notice->confirmBtnClicked();
    EXPECT_EQ(added, 1);
    EXPECT_EQ(defaults.objectForKey(key).toString(), QStringLiteral("YES"));
    ASSERT_TRUE(testsupport::pumpMainUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return controller->media().bigImgWindowVC() == nullptr;
    }));

    // Told not to remind: the items go in at once.
    controller->media().showImportBigImagesNotice([&] { ++added; });
    EXPECT_EQ(added, 2);
    defaults.removeObject(key);
    controller->close();
    testsupport::pumpMainFor(0.01);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
