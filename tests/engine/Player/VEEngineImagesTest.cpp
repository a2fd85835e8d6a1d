// The pictures the engine's tool bars, buttons, handles and menus ask for by
// name are there, at the sizes their views lay them out at, and the bars'
// buttons show them (dimmed when disabled).

#include "Core/Player/VEBaseButton.h"
#include "Core/Player/VEBasePopView.h"
#include "Core/Player/VEEditToolItemButton.h"
#include "Core/Player/VEEditToolItemVolume.h"
#include "Core/Player/VEEditToolView.h"
#include "Core/Player/VEPreviewPlayerToolView.h"
#include "Core/Player/VEPreviewToolBar.h"
#include "Core/Player/VEVolumeButton.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QLabel>

#include <gtest/gtest.h>

// Looks up pictures by name and checks that each has its exact size and some visible content, then
// checks that the bars' widgets really hold such pictures. The first test needs only the image
// lookup. The second builds the widgets without showing them and reads their images directly or
// through grab(), so no event loop has to run.
TEST(VEEngineImages, EveryNamedPictureIsThereAtItsSize)
{
    // Names are matched as spelled, so "ic_palyer_play_nor" must keep its spelling here for as
    // long as the picture is stored under it. Sizes are width by height: the three sidebar
    // transition pictures share the height 24 and narrow from 24 to 8 to 2.
    const struct {
        const char* name;
        QSize size;
    } pictures[] = {
        {"ic_palyer_play_nor", {20, 20}},         {"ic_palyer_stop_sel", {20, 20}},
        {"ic_player_slowput_nor", {20, 20}},      {"ic_playrer_quickput_nor", {20, 20}},
        {"ic_play_screenshot_nor", {20, 20}},     {"ic_axis_sound_on", {20, 20}},
        {"ic_axis_sound_off", {20, 20}},          {"ic_player_audio_nor", {20, 20}},
        {"ic_player_audio_sel", {20, 20}},        {"ic_player_cutout_left_nor", {20, 20}},
        {"ic_player_cutout_left_sel", {20, 20}},  {"ic_player_cutout_right_nor", {20, 20}},
        {"ic_player_cutout_right_sel", {20, 20}}, {"ic_player_transform_nor", {20, 20}},
        {"ic_player_transform_sel", {20, 20}},    {"ic_player_tailor_nor", {20, 20}},
        {"ic_player_tailor_sel", {20, 20}},       {"ic_player_speed_nor", {20, 20}},
        {"ic_player_speed_sel", {20, 20}},        {"ic_player_replay_nor", {20, 20}},
        {"ic_player_fullscreen_nor", {20, 20}},   {"ic_player_rotating", {15, 24}},
        {"edit_ic_right_white1", {14, 14}},       {"edit_ic_right_white", {14, 14}},
        {"ic_pop_arrow_down", {10, 10}},          {"ic_axis_video", {20, 20}},
        {"ic_axis_audio", {20, 20}},              {"ic_axis_lock_on", {20, 20}},
        {"ic_axis_lock_off", {20, 20}},           {"ic_axis_show_on", {20, 20}},
        {"ic_axis_show_off", {20, 20}},           {"ic_axis_mark_tag_nor", {20, 20}},
        {"ic_axis_mark_tag_sel", {20, 20}},       {"ic_checker_mark", {20, 20}},
        {"ic_checker_mark_sel", {20, 20}},        {"ic_axis_text", {16, 16}},
        {"ic_axis_stickers", {16, 16}},           {"ic_axis_mosaic_nor", {16, 16}},
        {"ic_edit_picture", {16, 16}},            {"ic_sidebar_transitions_nor", {24, 24}},
        {"ic_sidebar_transitions_mid", {8, 24}},  {"ic_sidebar_transitions_small", {2, 24}},
        {"transition_fadeintowhite01_nor", {24, 24}}, {"transition_fadeintoblack01_nor", {24, 24}},
        {"transition_blend01_nor", {24, 24}},       {"transition_spin01_nor", {24, 24}},
        {"transition_wipeleft01_nor", {24, 24}},    {"transition_wiperight01_nor", {24, 24}},
        {"transition_horizontalblur01_nor", {24, 24}}, {"transition_verticalblur01_nor", {24, 24}},
        {"transition_crosszoom01_nor", {24, 24}},   {"transition_spotlight01_nor", {24, 24}},
        {"transition_clockwipe01_nor", {24, 24}},   {"transition_clockwipe01_sel", {24, 24}},
        {"transition_fadeintowhite01_sel", {24, 24}}, {"transition_fadeintoblack01_sel", {24, 24}},
        {"transition_blend01_sel", {24, 24}},       {"transition_spin01_sel", {24, 24}},
        {"transition_wipeleft01_sel", {24, 24}},    {"transition_wiperight01_sel", {24, 24}},
        {"transition_horizontalblur01_sel", {24, 24}}, {"transition_verticalblur01_sel", {24, 24}},
        {"transition_crosszoom01_sel", {24, 24}},   {"transition_spotlight01_sel", {24, 24}},
    };
    for (const auto& p : pictures) {
        const QPixmap pixmap = ui::imageNamed(QString::fromLatin1(p.name));
        // A missing picture ends the test here, because its size and pixels would tell nothing;
        // the two later checks only record a failure and let the loop go on.
        ASSERT_FALSE(pixmap.isNull()) << p.name;
        // QPixmap::size() counts device pixels, so a 20 by 20 picture stored at a pixel ratio of 2
        // would report 40 by 40 and fail.
        EXPECT_EQ(pixmap.size(), p.size) << p.name;
        // Something is drawn: not every pixel is clear.
        const QImage image = pixmap.toImage();
        bool drawn = false;
        // Both loops test the flag, so the scan stops at the first pixel with an alpha above 0.
        // Only a fully clear picture is read to its end, 576 pixels for one of 24 by 24.
        for (int y = 0; y < image.height() && !drawn; ++y)
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = image.pixelColor(x, y).alpha() > 0;
        EXPECT_TRUE(drawn) << p.name;
    }
}

// Walks the buttons of both bars for a non-null image, then compares one button with itself in its
// two states, and last looks for a picture among the selector's labels.
TEST(VEEngineImages, TheBarsButtonsShowAPictureAndDimWhenDisabled)
{
    VEPreviewToolBar bar;
    bar.resize(640, 40);
    // findChildren() searches the whole widget tree below the bar, so nested buttons count too;
    // the tag in the message tells which one failed.
    for (VEBaseButton* button : bar.findChildren<VEBaseButton*>())
        EXPECT_FALSE(button->image().isNull()) << button->tag();

    VEPreviewPlayerToolView tools;
    tools.resize(520, 40);
    // The casts pick the check by item type, and an item of neither type is passed over.
    for (VEEditToolItemView* view : tools.toolView()->itemViews()) {
        if (auto* button = qobject_cast<VEEditToolItemButton*>(view))
            EXPECT_FALSE(button->button()->image().isNull());
        if (auto* volume = qobject_cast<VEEditToolItemVolume*>(view))
            EXPECT_FALSE(volume->button()->image().isNull());
    }

    // The speed button is off without a clip: it draws its picture dimmed.
    VEBaseButton* speed = bar.speedButton();
    // The comparison below means something only if the button starts out disabled, so the test
    // stops here otherwise.
    ASSERT_FALSE(speed->isEnabled());
    // The dimmed picture has to be taken before the button is enabled. Both grabs come from the
    // same widget at the same size, which leaves the enabled state as the difference between them.
    const QImage dim = speed->grab().toImage();
    speed->setEnabled(true);
    const QImage lit = speed->grab().toImage();
    // This shows that the two drawings differ, not which of them is darker.
    EXPECT_NE(dim, lit);

    VEBasePopView selector;
    selector.resize(90, 24);
    EXPECT_FALSE(selector.findChildren<QLabel*>().isEmpty());
    bool arrow = false;
    // A label that holds only text returns a null pixmap, so one label with a picture is enough,
    // wherever it stands in the list.
    for (QLabel* label : selector.findChildren<QLabel*>())
        arrow = arrow || !label->pixmap().isNull();
    EXPECT_TRUE(arrow) << "the selector shows its arrow";
}
