// The colour panel of the background and sticker-colour tabs: its saved
// swatch list, the height it asks for, and the picks it reports from swatches,
// the hex field, the add button's picker and reset.

#include "inspector/EditTypeItem.h"
#include "inspector/SharedColorPanel.h"
#include "inspector/Text_ColorEditView.h"
#include "inspector/VideoEdit_ColorView.h"
#include "inspector/VideoEditsView.h"
#include "inspector/VideoEditsViewDelegate.h"

#include "Core/Parameters/VEBackgroundFilter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VEVideoSource.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/GeneralSettings.h"
#include "uikit/Localized.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QColorDialog>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

// The fixture tests run the colour panel alone on a temporary settings store, while the two later
// tests open it inside the inspector view with a recording delegate. A panel is given its original
// colour first and then reloaded, which reads the saved swatches, lays them out and selects the
// matching one. Clicks, typed hex text, the colour dialog and reset then lead to reported colours
// and, for list edits, to a changed saved list. The colour dialog, the language setting and the
// standard defaults are shared between tests, so some tests put them into a known state.
const QString kKey = QString::fromLatin1(VideoEdit_ColorView::kSavedColorsKey);

struct ColorPanelFixture : ::testing::Test {
    // Declared ahead of the store, so the folder holding its file is removed after the store has
    // gone.
    QTemporaryDir dir;
    std::unique_ptr<foundation::UserDefaults> store;
    std::vector<QColor> picks;
    std::vector<QColor> resets;

    void SetUp() override { store = std::make_unique<foundation::UserDefaults>(dir.filePath("defaults.plist")); }

    std::unique_ptr<VideoEdit_ColorView> makePanel()
    {
        // The panel gets a plain pointer to the fixture's store. Panels are locals of the tests
        // and so are destroyed before it.
        auto panel = std::make_unique<VideoEdit_ColorView>(nullptr, store.get());
        panel->resize(310, 400);
        panel->setSelectHandle([this](const QColor& c) { picks.push_back(c); });
        panel->setRebackHandle([this](const QColor& c) { resets.push_back(c); });
        return panel;
    }

    // Has to run before reloadData, which is when a panel reads the list.
    void save(const QStringList& texts) { store->setObject(texts, kKey); }

    QStringList saved() const { return store->objectForKey(kKey).toStringList(); }

    static std::vector<int> selectedIndices(const VideoEdit_ColorView& panel)
    {
        std::vector<int> out;
        // Swatch tags start at 11000, so tag 11002 is index 2. A vector is returned so that a
        // second selected swatch, or none, shows up in the comparison.
        for (EditColorItem* item : panel.items())
            if (item->isSelected())
                out.push_back(item->tagIndex - 11000);
        return out;
    }
};

} // namespace

TEST_F(ColorPanelFixture, WithoutASavedListTheSeventeenPresetsShowBlackFirstAndAreSaved)
{
    auto panel = makePanel();
    // Set before the reload so that the matching swatch, here the third preset, is selected as the
    // cells are built.
    panel->setOriginalColor(QColor(QStringLiteral("#E83737")));
    panel->reloadData();
    ASSERT_EQ(panel->items().size(), 17u);
    EXPECT_EQ(panel->colors().front(), QColor(Qt::black));
    const QStringList texts = saved();
    ASSERT_EQ(texts.size(), 17);
    EXPECT_EQ(texts.front(), "#000000");
    EXPECT_EQ(texts[2], "#E83737");
    EXPECT_EQ(texts.back(), "#D4C595");
    EXPECT_EQ(selectedIndices(*panel), std::vector<int>{2});
    EXPECT_EQ(panel->colorField()->text(), "#E83737");
    // The tenth swatch starts the second row; with 17 the add button is the ninth cell of the second row.
    const QRect first = panel->items()[0]->geometry();
    EXPECT_EQ(first.left(), 20);
    EXPECT_EQ(panel->items()[9]->geometry().topLeft(), QPoint(20, first.top() + 38));
    // Seventeen swatches fill nine cells and then eight, which leaves the ninth place of the
    // second row, under swatch 8, for the add button.
    EXPECT_EQ(panel->addColorBtn()->geometry(),
              QRect(panel->items()[8]->x(), first.top() + 38, 23, 22));
    // Nine columns fit the inspector's width: 36 points apart where there is room, closer where not.
    panel->show();
    for (const auto [width, step] : {std::pair{400, 36}, std::pair{310, 31}, std::pair{290, 29}}) {
        panel->resize(width, 400);
        // Lets the resize take effect before positions are read.
        QCoreApplication::processEvents();
        EXPECT_EQ(panel->items()[1]->x() - panel->items()[0]->x(), step) << width;
        // The last column is mapped to the panel, because swatch positions are relative to their
        // container.
        EXPECT_LE(panel->colorContendView()->mapTo(panel.get(), panel->items()[8]->geometry().topRight()).x(),
                  width - 14)
            << width;
        EXPECT_EQ(panel->addColorBtn()->x(), panel->items()[8]->x()) << width;
    }
}

// Rows of nine cells, the add button's included, rounded up, so it stays in view.
TEST_F(ColorPanelFixture, AskedHeightCountsRowsRoundedUpWithTheAddButton)
{
    struct Case {
        int swatches;
        int height;
    };
    // The cells are the swatches plus the add button: 8 make 9 cells and one row, 9 make 10 cells
    // and two rows, 18 make 19 cells and three. One row needs 174 and each further row 38, so
    // three need 250.
    for (const Case c : {Case{0, 174}, Case{8, 174}, Case{9, 212}, Case{17, 212}, Case{18, 250}}) {
        QStringList texts;
        // Steps each colour channel by one, which gives different valid six-digit texts for each
        // swatch.
        for (int i = 0; i < c.swatches; ++i)
            texts << QStringLiteral("#%1").arg(0x102030 + i * 0x010101, 6, 16, QLatin1Char('0')).toUpper();
        save(texts);
        auto panel = makePanel();
        std::vector<QSize> asked;
        panel->setUpdateSizeHandle([&](const QSize& s) { asked.push_back(s); });
        panel->reloadData();
        SCOPED_TRACE(c.swatches);
        // One reload has to ask for a size once; a second request would make the host lay out
        // twice.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], QSize(310, c.height));
        EXPECT_EQ(panel->contendSize().height(), c.height);
        // The add button lies inside the height asked for.
        EXPECT_LE(panel->colorContendView()->y() + panel->addColorBtn()->geometry().bottom(), c.height);
    }
}

TEST_F(ColorPanelFixture, SavedListIsReadAsWrittenSkippingUnreadableEntriesAndKeepingClear)
{
    save({"#123456", "zz", "#12", "#00000000", "#ABCDEF"});
    auto panel = makePanel();
    panel->reloadData();
    ASSERT_EQ(panel->colors().size(), 3u);
    EXPECT_EQ(panel->colors()[0], QColor(0x12, 0x34, 0x56));
    // The eight-digit text is a colour with zero alpha, not an unreadable entry, so it keeps its
    // place between the two others.
    EXPECT_LT(panel->colors()[1].alphaF(), 0.001);
    // The list is written back without the unreadable entries, so the next panel does not meet
    // them again.
    EXPECT_EQ(saved(), (QStringList{"#123456", "#00000000", "#ABCDEF"}));

    // A clear swatch comes back clear in the next panel.
    auto next = makePanel();
    next->reloadData();
    ASSERT_EQ(next->colors().size(), 3u);
    EXPECT_LT(next->colors()[1].alphaF(), 0.001);

    // An empty saved list stays empty: the presets return only when the key is absent.
    save({});
    auto empty = makePanel();
    empty->reloadData();
    EXPECT_TRUE(empty->colors().empty());
    EXPECT_EQ(store->objectForKey(kKey).toList().size(), 0);
    // Tells an empty list from a missing key: QVariant is invalid when nothing is stored, and only
    // that case brings the presets.
    EXPECT_TRUE(store->objectForKey(kKey).isValid());
}

TEST_F(ColorPanelFixture, SwatchClickPicksItsColourAndTheMenuEditsTheList)
{
    save({"#000000", "#E83737", "#10A1F2", "#F4FF4E"});
    auto panel = makePanel();
    panel->setOriginalColor(QColor(QStringLiteral("#10A1F2")));
    panel->reloadData();
    panel->items()[1]->click();
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0], QColor(QStringLiteral("#E83737")));
    EXPECT_EQ(selectedIndices(*panel), std::vector<int>{1});
    EXPECT_EQ(panel->colorSelView()->color(), picks[0]);
    EXPECT_EQ(panel->colorField()->text(), "#E83737");

    // No menu on the first swatch; only "Remove" on the colour button's own colour.
    EXPECT_TRUE(panel->items()[0]->menuTitles().isEmpty());
    // The original colour is the third swatch's, but after the click the current one is #E83737.
    // Replacing a swatch by its own colour would do nothing, so that row is left out here.
    EXPECT_EQ(panel->items()[1]->menuTitles(), QStringList{"Remove the color"});
    EXPECT_EQ(panel->items()[2]->menuTitles(), (QStringList{"Remove the color", "Replace the color"}));

    // The fourth swatch takes the current colour, #E83737, although the second already has it:
    // replacing does not merge equal colours.
    panel->items()[3]->replaceColor();
    // Events are processed before the saved list is read, so that an edit put off to the event
    // loop has been carried out.
    QCoreApplication::processEvents();
    EXPECT_EQ(saved(), (QStringList{"#000000", "#E83737", "#10A1F2", "#E83737"}));
    panel->items()[2]->removeColor();
    QCoreApplication::processEvents();
    EXPECT_EQ(saved(), (QStringList{"#000000", "#E83737", "#E83737"}));
    EXPECT_EQ(picks.size(), 1u) << "menu edits report no pick";
}

// The panel's texts come from the interface language's table, and follow a switch of it.
TEST_F(ColorPanelFixture, TextsAndMenuRowsFollowTheInterfaceLanguage)
{
    save({"#000000", "#E83737", "#10A1F2"});
    auto panel = makePanel();
    panel->setOriginalColor(QColor(QStringLiteral("#10A1F2")));
    panel->reloadData();
    panel->items()[1]->click(); // another colour than the third swatch's is chosen: it offers both rows
    // Collects the texts afresh on each call, since the labels, tooltips and menu rows change with
    // the language.
    const auto shown = [&] {
        QStringList texts;
        for (const QLabel* label : panel->findChildren<QLabel*>())
            texts << label->text();
        for (const QAbstractButton* button : panel->findChildren<QAbstractButton*>())
            texts << button->toolTip();
        texts << panel->items()[2]->menuTitles() << VideoEdit_ColorView::colorText(Qt::transparent);
        return texts;
    };
    // Changing the setting is one half; the notification is what tells an existing panel to read
    // its texts again.
    const auto switchTo = [](const char* language) {
        GeneralSettings::defaults().setLanguage(QString::fromUtf8(language));
        foundation::NotificationCenter::defaultCenter().post(
            QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey));
    };
    const struct {
        const char* language;
        std::vector<const char*> texts;
    } cases[] = {
        {"English", {"Background Color", "Reset", "Remove the color", "Replace the color", "None"}},
        {"简体中文", {"背景颜色", "重置", "删除颜色", "替换颜色", "无"}},
        {"繁體中文", {"背景顏色", "重設", "刪除顏色", "替換顏色", "無"}},
    };
    for (const auto& c : cases) {
        switchTo(c.language);
        const QStringList texts = shown();
        for (const char* text : c.texts)
            EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << c.language << ": " << text;
    }
    // The setting is shared by the whole process, so English is restored for the tests that
    // follow. The loop uses EXPECT, not ASSERT, so a failed text does not skip this.
    switchTo("English");
}

TEST_F(ColorPanelFixture, HexFieldAcceptsSixDigitsReshowsTheColourOnBadTextAndMeansClearWhenEmpty)
{
    save({"#ABCDEF", "#112233"});
    auto panel = makePanel();
    panel->setOriginalColor(QColor(QStringLiteral("#112233")));
    panel->reloadData();
    struct Case {
        const char* typed;
        const char* shown;
        QColor reported;
        std::vector<int> selected;
    };
    // The cases run in order on one panel, so each starts from the colour the last one left. Three
    // digits or a "g" fall back to that colour, still reported as a pick. In "ab#c#def#" the #
    // signs are dropped, which leaves six valid digits.
    const Case cases[] = {
        {"#abc", "#112233", QColor(0x11, 0x22, 0x33), {1}},
        {"ab#c#def#", "#ABCDEF", QColor(0xAB, 0xCD, 0xEF), {0}},
        {"12345g", "#ABCDEF", QColor(0xAB, 0xCD, 0xEF), {0}},
        {"", "None", QColor(Qt::transparent), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        picks.clear();
        panel->colorField()->setText(QString::fromLatin1(c.typed));
        // Setting the text from code does not finish the edit, so the signal is sent by hand.
        emit panel->colorField()->editingFinished();
        EXPECT_EQ(panel->colorField()->text(), QString::fromLatin1(c.shown));
        ASSERT_EQ(picks.size(), 1u);
        // Compared as packed RGBA numbers, because QColor's own comparison also looks at how the
        // colour is represented.
        EXPECT_EQ(picks[0].rgba(), c.reported.rgba());
        EXPECT_EQ(selectedIndices(*panel), c.selected);
    }
}

TEST_F(ColorPanelFixture, ClosingTheAddButtonsPickerAddsANewColourOnceAndReportsIt)
{
    save({"#000000", "#E83737"});
    auto panel = makePanel();
    panel->setOriginalColor(QColor(Qt::transparent));
    panel->reloadData();
    // One dialog serves every panel, so what counts on closing it is which control opened it last.
    QColorDialog* dialog = SharedColorPanel::panel().dialog();

    // Opened at white when the current colour is clear; picks while open are not reported.
    panel->addColorBtn()->click();
    EXPECT_EQ(dialog->currentColor(), QColor(Qt::white));
    dialog->setCurrentColor(QColor(QStringLiteral("#2FBC9E")));
    EXPECT_TRUE(picks.empty());
    // Hiding is the moment of choice for the add button: it adds the colour if new, selects it and
    // reports one pick.
    dialog->hide();
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0], QColor(QStringLiteral("#2FBC9E")));
    EXPECT_EQ(saved(), (QStringList{"#000000", "#E83737", "#2FBC9E"}));
    EXPECT_EQ(selectedIndices(*panel), std::vector<int>{2});

    // A colour already in the list adds nothing but is still picked.
    panel->addColorBtn()->click();
    dialog->setCurrentColor(QColor(QStringLiteral("#E83737")));
    dialog->hide();
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_EQ(picks[1], QColor(QStringLiteral("#E83737")));
    EXPECT_EQ(saved().size(), 3);

    // Once another control has opened the picker, closing it is not the add button's.
    panel->addColorBtn()->click();
    // The colour button takes the open dialog over from the add button, so the list must stay at
    // three on closing even though the colour is new.
    panel->colorSelView()->colorBtn()->click();
    dialog->setCurrentColor(QColor(QStringLiteral("#0D71F8")));
    dialog->hide();
    EXPECT_EQ(saved().size(), 3);
    // Every colour the picker passes through is a pick of its own; the last is the one set.
    ASSERT_GT(picks.size(), 2u) << "the colour button reports the picker's colour";
    EXPECT_EQ(picks.back(), QColor(QStringLiteral("#0D71F8")));
    EXPECT_EQ(panel->colorField()->text(), "#0D71F8");
    // #0D71F8 is not among the saved swatches, so none may stay selected.
    EXPECT_TRUE(selectedIndices(*panel).empty());
    panel->removeColorPanel();
}

TEST_F(ColorPanelFixture, ResetRestoresTheResetColourWhenSetElseTheOriginal)
{
    save({"#000000", "#E83737", "#10A1F2"});
    // Background tab: reset always gives black.
    auto background = makePanel();
    background->setOriginalColor(QColor(QStringLiteral("#10A1F2")));
    // The reset colour differs from the original here, so the result shows which of the two is
    // used.
    background->setRebackColor(QColor(Qt::black));
    background->reloadData();
    background->items()[1]->click();
    background->rebackBtn()->click();
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(resets[0], QColor(Qt::black));
    EXPECT_EQ(background->colorField()->text(), "#000000");
    EXPECT_EQ(selectedIndices(*background), std::vector<int>{0});

    // Sticker tab: reset gives the sampled colour back.
    resets.clear();
    // No reset colour is set on this panel, so it falls back to the original one.
    auto sticker = makePanel();
    sticker->setOriginalColor(QColor(QStringLiteral("#10A1F2")));
    sticker->reloadData();
    sticker->items()[1]->click();
    sticker->rebackBtn()->click();
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(resets[0], QColor(QStringLiteral("#10A1F2")));
    EXPECT_EQ(selectedIndices(*sticker), std::vector<int>{2});
}

namespace {

struct ColourDelegate : VideoEditsViewDelegate {
    // Answers the view's question whether the background is being edited; when true, the clip
    // offers the background tabs.
    bool background = false;
    std::vector<QColor> backgrounds;
    // The picture is recorded by its size, which is enough to tell that the right one came along.
    std::vector<std::pair<QColor, QSize>> stickerPicks, stickerResets;
    int sourceUpdates = 0;

    bool videoEditsViewIsEditBackgroundInfo(VideoEditsView*) override { return background; }
    void videoEditsViewDidUpdateSource(VideoEditsView*, const std::shared_ptr<VESource>&) override { ++sourceUpdates; }
    void videoEditsViewDidSelectColor(VideoEditsView*, const QColor& color) override { backgrounds.push_back(color); }
    void videoEditsViewDidSelectColorWithStickerImage(VideoEditsView*, const QColor& color, const QImage& image) override
    {
        stickerPicks.emplace_back(color, image.size());
    }
    void videoEditsViewDidRebackWithColorWithStickerImage(VideoEditsView*, const QColor& color,
                                                          const QImage& image) override
    {
        stickerResets.emplace_back(color, image.size());
    }
};

void forgetSavedSwatches()
{
    // Inside the view the panel is not handed the fixture's store but reads the standard defaults.
    // A list left there by an earlier run would change the swatch count and the indices used
    // below.
    foundation::UserDefaults::standardUserDefaults().removeObject(kKey);
}

} // namespace

TEST(ColourTabs, BackgroundTabShowsTheProjectsColourReportsPicksAndResetAsItAndSwitchesBlurOff)
{
    forgetSavedSwatches();
    ColourDelegate delegate;
    delegate.background = true;
    VideoEditsView view;
    view.resize(310, 570);
    view.setDelegate(&delegate);
    auto project = VEProject::init();
    project->setBackgroundColor(QColor(QStringLiteral("#10A1F2")));
    view.setProject(project);
    auto clip = std::make_shared<VEVideoSource>();
    clip->setProject(project);
    // -1 means that no video track was found yet; in that case one is added, so the clip always
    // sits on a track that belongs to the project.
    int64_t firstVideoTrack = -1;
    for (const auto& track : project->tracks())
        if (track->trackType() == 1) {
            firstVideoTrack = track->trackIndex();
            break;
        }
    if (firstVideoTrack < 0)
        firstVideoTrack = project->addTrackWithType(1)->trackIndex();
    clip->setTrackIndex(firstVideoTrack);
    auto filter = clip->renderParameter() ? clip->renderParameter()->backgroundFilter() : nullptr;
    ASSERT_TRUE(filter);
    // With the blur on, the view starts on tab 11, so the later move to tab 8 is a real change
    // that has to switch the blur off.
    filter->setEnableBackGround(true);
    view.setSource(clip);
    ASSERT_EQ(view.typeViewsArr(), (std::vector<unsigned>{8, 11}));
    // The first selection comes over the main queue, so clicking a tab before it arrived could be
    // undone by it.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return view.selViewType() == 11u; }))
        << "the first selection follows the blur switch";

    view.typeItems()[0]->typeItemClicked();
    ASSERT_EQ(view.selViewType(), 8u);
    EXPECT_FALSE(filter->enableBackGround());
    EXPECT_GE(delegate.sourceUpdates, 1);
    VideoEdit_ColorView* panel = view.colorView();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->colorField()->text(), "#10A1F2");
    ASSERT_EQ(panel->items().size(), 17u);
    // The project's #10A1F2 is the eleventh preset, index 10.
    EXPECT_TRUE(panel->items()[10]->isSelected());
    // 212 is the height asked for by two rows, so the view has to have followed the panel's
    // request.
    EXPECT_GE(panel->height(), 212);

    panel->items()[2]->click();
    panel->rebackBtn()->click();
    EXPECT_EQ(delegate.backgrounds,
              (std::vector<QColor>{QColor(QStringLiteral("#E83737")), QColor(Qt::black)}))
        << "a background reset is reported as a pick of black";
    EXPECT_TRUE(delegate.stickerPicks.empty());
}

TEST(ColourTabs, StickerTabStartsAtThePicturesColourAndReportsWithTheUncolouredPicture)
{
    forgetSavedSwatches();
    ColourDelegate delegate;
    VideoEditsView view;
    view.resize(310, 570);
    view.setDelegate(&delegate);
    VideoEditsCatalogue catalogue;
    // Matches the bare name "heart", although the path is "/stickers/heart_2x.png", so the view
    // has to strip the folder, the "_2x" and the extension before asking.
    catalogue.isRecolourableSticker = [](const QString& name) { return name == QStringLiteral("heart"); };
    view.setCatalogue(catalogue);
    auto sticker = std::make_shared<VEImageSource>();
    sticker->setSubType(VESourceSubTypeGif);
    sticker->setFilePath(QStringLiteral("/stickers/heart_2x.png"));
    QImage picture(40, 30, QImage::Format_ARGB32);
    // A single colour over the whole picture makes the sampled colour the same wherever it is
    // taken.
    picture.fill(QColor(QStringLiteral("#2FBC9E")));
    sticker->setImage(picture);
    view.setSource(sticker);
    // Waits for the swatches too, because the tab can be selected before its panel has been
    // filled.
    ASSERT_TRUE(testsupport::pumpMainUntil(
        [&] { return view.selViewType() == 9u && view.colorView() && !view.colorView()->items().empty(); }));
    VideoEdit_ColorView* panel = view.colorView();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->colorField()->text(), "#2FBC9E");

    panel->items()[3]->click();
    panel->rebackBtn()->click();
    ASSERT_EQ(delegate.stickerPicks.size(), 1u);
    // Index 3 is the preset #F58928; the size 40 x 30 shows that the sticker's own picture went
    // along with it.
    EXPECT_EQ(delegate.stickerPicks[0], std::make_pair(QColor(QStringLiteral("#F58928")), QSize(40, 30)));
    ASSERT_EQ(delegate.stickerResets.size(), 1u);
    // Unlike the background tab, which resets to black, this one goes back to the colour sampled
    // from the picture, and through a callback of its own.
    EXPECT_EQ(delegate.stickerResets[0], std::make_pair(QColor(QStringLiteral("#2FBC9E")), QSize(40, 30)));
    EXPECT_TRUE(delegate.backgrounds.empty());
}
