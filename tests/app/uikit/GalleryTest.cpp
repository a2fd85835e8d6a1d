// Every window and view of the kit opens and paints. With TAVLO_SHOTS_DIR set,
// each picture is also saved there as "<name>.png".

#include "uikit/APPGuideTypeView.h"
#include "uikit/AdjustLineView.h"
#include "uikit/AlertActionWindow.h"
#include "uikit/AlertWindow.h"
#include "uikit/BasePopWindow.h"
#include "uikit/BaseWindow.h"
#include "uikit/CustomSearchView.h"
#include "uikit/GuideStringAlertWindow.h"
#include "uikit/NormalBtn.h"
#include "uikit/PercentageSliderView.h"
#include "uikit/ProgressView.h"
#include "uikit/SepLine.h"
#include "uikit/SizeDragView.h"
#include "uikit/SizeInputView.h"
#include "uikit/VETimeTextField.h"
#include "uikit/VerticalProgressView.h"
#include "uikit/VerticalTextFieldCell.h"
#include "uikit/BaseButton.h"
#include "uikit/BasePopView.h"
#include "uikit/CustomCornerView.h"
#include "uikit/CustomMenu.h"
#include "uikit/CustomTableHeadView.h"
#include "uikit/FileNotFoundWindow.h"
#include "uikit/FloatInputView.h"
#include "uikit/HelpAlertWindow.h"
#include "uikit/PopMenu.h"
#include "uikit/TLAlertView.h"
#include "uikit/VEOverlayScrollView.h"
#include "uikit/YVMoveWindow.h"
#include "uikit/ZStepSlider.h"
#include "platform/ui/PopMenuEntry.h"

#include <QMenu>

#include "platform/ui/BottomLeftFrame.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Shows the widget, lets pending events run, then grabs it and checks the picture. The picture's
// size is in device pixels and the widget's in logical ones, so the equality holds at a device
// pixel ratio of 1. Widgets that are already visible can be passed too, since showing them again
// changes nothing.
void shoot(QWidget* widget, const char* name)
{
    widget->show();
    // Layout and show events are handled by the event loop, so it gets a short turn before the
    // grab.
    testsupport::pumpMainFor(0.02);
    const QPixmap picture = widget->grab();
    EXPECT_FALSE(picture.isNull()) << name;
    EXPECT_EQ(picture.size(), widget->size()) << name;
    const QByteArray folder = qgetenv("TAVLO_SHOTS_DIR");
    // An unset and an empty variable are treated alike: the checks above have run and nothing is
    // written.
    if (!folder.isEmpty()) {
        // mkpath() succeeds when the folder already exists, so it can run again for each picture.
        QDir().mkpath(QString::fromLocal8Bit(folder));
        picture.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    }
}

} // namespace

// Builds one window full of controls, pictures it, then opens the pop-ups with some of those
// controls as anchors. The window is declared first and so outlives the local handles to the
// pop-ups.
TEST(Gallery, EveryWindowAndViewOpens)
{
    BaseWindow window;
    window.resize(640, 400);
    window.setTitle(QStringLiteral("Project Settings"));
    window.setTitleBackgroundColor(QColor(0x1F, 0x1F, 0x1F));
    // The layout is installed on the content view, so the controls created below without a parent
    // become its children once they are added.
    auto* column = new QVBoxLayout(window.contentView());
    auto* input = new SizeInputView;
    input->setFixedSize(80, 24);
    input->setValueFormat(3);
    input->setEditOptions(30);
    input->setSize(0.256);
    auto* drag = new SizeDragView;
    drag->setFixedSize(70, 22);
    drag->setCurrentValue(7.25);
    auto* slider = new ProgressView;
    slider->setFixedSize(220, 20);
    slider->setCurrentValue(0.5f);
    auto* vertical = new VerticalProgressView;
    vertical->setFixedSize(20, 110);
    vertical->setCurrentValue(0.3f);
    auto* scroll = new PercentageSliderView;
    scroll->setFixedSize(400, 12);
    scroll->setPercentOfPage(0.25);
    scroll->setProgress(0.4);
    auto* time = new VETimeTextField;
    time->setText(QStringLiteral("12345"));
    // No editing session takes place here, so the end of editing is signalled by hand after the
    // raw digits are set.
    time->textDidEndEditing();
    auto* search = new CustomSearchView;
    search->setFixedSize(200, 26);
    auto* white = new WhiteSepLine;
    white->setFixedSize(300, 1);
    auto* black = new BlackSepLine;
    black->setFixedSize(300, 2);
    auto* normal = new NormalBtn;
    normal->setText(QStringLiteral("Fit"));
    normal->setState(1);
    auto* cell = new VerticalTextFieldCell;
    cell->setText(QStringLiteral("Centred"));
    cell->setFixedSize(120, 30);
    auto* divider = new AdjustLineView;
    divider->setFixedHeight(6);
    // The list's type is spelled out because the pointers have different classes, from which
    // braces alone could not deduce one element type.
    for (QWidget* w : std::initializer_list<QWidget*>{input, drag, slider, vertical, scroll, time, search, white, black,
                                                      normal, cell, divider})
        column->addWidget(w);
    // A sheet without a selector applies to the content view and to the widgets inside it, so the
    // controls are pictured on this ground too.
    window.contentView()->setStyleSheet(QStringLiteral("background: #36353D;"));
    window.show();
    // The size repeats the 640 by 400 set at the start, so this call only places the window.
    ui::setFrame(&window, QRectF(40, 60, 640, 400));
    shoot(&window, "BaseWindow");
    // The two separator lines and the divider are not in this list; they appear only in the
    // picture of the whole window.
    for (auto [w, name] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {input, "SizeInputView"}, {drag, "SizeDragView"}, {slider, "ProgressView"},
             {vertical, "VerticalProgressView"}, {scroll, "PercentageSliderView"}, {time, "VETimeTextField"},
             {search, "CustomSearchView"}, {normal, "NormalBtn"}, {cell, "VerticalTextFieldCell"}})
        shoot(w, name);

    auto pop = BasePopWindow::popWindow();
    auto* content = new QLabel(QStringLiteral("Panel content"));
    content->setStyleSheet(QStringLiteral("background: #333333; color: white; border-radius: 6px;"));
    pop->setContendView(content);
    // The anchor sits in the window shown above, so it already has a place on screen when the
    // panel is positioned against it.
    pop->showInView(search, QSizeF(180, 90));
    shoot(pop.get(), "BasePopWindow");

    auto alert = AlertWindow::window();
    alert->setTitleString(QStringLiteral("Export finished"));
    alert->setAlertString(QStringLiteral("The movie was saved to the Videos folder."));
    // Auto-hiding is switched off before the alert is shown, so it is not left to vanish before
    // its picture is taken.
    alert->setEnabledAutoHidden(false);
    alert->showForView(input);
    shoot(alert.get(), "AlertWindow");

    auto action = AlertActionWindow::window();
    action->setAlertString(QStringLiteral("Screen recording needs permission."));
    // The handler does nothing, as the window is only drawn and no click is sent to it.
    action->setMoreHander([] {});
    action->showForView(slider);
    shoot(action.get(), "AlertActionWindow");

    auto guide = GuideStringAlertWindow::alertWindow();
    guide->setTitleString(QStringLiteral("The width and height may each be chosen between 16 and 4096."));
    guide->showForView(drag, -40);
    shoot(guide.get(), "GuideStringAlertWindow");

    // The overlay is a child of a plain coloured widget and the parent is pictured, so the image
    // shows the dimming laid over a ground. There is no layout here, so the overlay is given the
    // parent's whole rectangle by hand.
    QWidget backdrop;
    backdrop.resize(480, 300);
    backdrop.setStyleSheet(QStringLiteral("background: #5a7fa8;"));
    auto* overlay = new APPGuideTypeView(&backdrop);
    overlay->setGeometry(backdrop.rect());
    overlay->setCropRectStrArr({QStringLiteral("{{40, 30}, {140, 60}}")});
    // The outline lies 2 outside the cut-out on every side: the origin goes from (40, 30) to (38,
    // 28) and the size from 140 by 60 to 144 by 64.
    overlay->setCropRectLineStrArr({QStringLiteral("{{38, 28}, {144, 64}}")});
    // The last point is the arrow's tip. With y counted upwards, (110, 90) is the middle of the
    // cut-out's top edge: 40 + 140 / 2 across and 30 + 60 up.
    overlay->setLinePointStrArr({QStringLiteral("{320, 240}"), QStringLiteral("{110, 90}")});
    shoot(&backdrop, "APPGuideTypeView");
}

// Works as the first gallery test does: a window of controls is pictured whole and then control by
// control, and the menus and alerts are opened afterwards with some of those controls as anchors.
TEST(Gallery, SecondHalfWindowsAndControlsOpen)
{
    QWidget window;
    window.resize(560, 420);
    window.setStyleSheet(QStringLiteral("background: #36353D;"));
    auto* column = new QVBoxLayout(&window);
    auto* pop = new BasePopView;
    pop->setFixedSize(150, 26);
    pop->setBoardColor(QColor(0x44, 0x44, 0x44));
    pop->setItems({QStringLiteral("MP4"), QStringLiteral("MOV"), QStringLiteral("GIF")});
    auto* floatInput = new FloatInputView;
    floatInput->setFixedSize(70, 22);
    floatInput->setMaxValue(10);
    floatInput->setEnabled(true);
    floatInput->setCurrentValue(7.5);
    auto* steps = new ZStepSlider;
    steps->setFixedSize(215, 50);
    steps->setNumberOfStep(4);
    steps->setMargin(10);
    // There is one title for each of the four steps set above; the two have to be changed
    // together.
    steps->setTitleArray({QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High"), QStringLiteral("Best")});
    steps->setIndex(2);
    auto* head = new CustomTableHeadView;
    head->setFixedSize(400, 28);
    // The column widths add up to the head's fixed width: 180 + 80 + 140 = 400.
    head->updateWithColumnsArr({QVariantMap{{QStringLiteral("title"), QStringLiteral("Name")}, {QStringLiteral("width"), 180}},
                                QVariantMap{{QStringLiteral("title"), QStringLiteral("Size")}, {QStringLiteral("width"), 80}},
                                QVariantMap{{QStringLiteral("title"), QStringLiteral("Date")}, {QStringLiteral("width"), 140}}});
    auto* corner = new CustomCornerView;
    corner->setFixedSize(200, 50);
    // These are plain public fields, so writing them triggers no repaint by itself. They are set
    // before the view is first shown, and the first paint finds them in place.
    corner->drawFillColor = QColor(0x22, 0x22, 0x22);
    corner->rightTopValue = 8;
    corner->rightBottomValue = 8;
    auto* button = new BaseButton;
    button->setFixedSize(120, 30);
    button->setATString(QStringLiteral("Rename"))->setATColor(QColor(Qt::white))->setBackgroundColor(QColor(0xC0, 0x4C, 0xF8))->setCornerRadius(4);
    // Called last, once the text, colours and radius have all been set through the chained calls.
    button->apply();
    auto* scroll = new VEOverlayScrollView;
    scroll->setFixedSize(200, 80);
    // At more than 10 pixels a line, eight lines outgrow the view's height of 80 and leave
    // something to scroll.
    auto* lines = new QLabel(QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix\nseven\neight"));
    scroll->setWidget(lines);
    for (QWidget* w : std::initializer_list<QWidget*>{pop, floatInput, steps, head, corner, button, scroll})
        column->addWidget(w);
    shoot(&window, "SecondHalfControls");
    for (auto [w, name] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {pop, "BasePopView"}, {floatInput, "FloatInputView"}, {steps, "ZStepSlider"}, {head, "CustomTableHeadView"},
             {corner, "CustomCornerView"}, {button, "BaseButton"}, {scroll, "VEOverlayScrollView"}})
        shoot(w, name);

    auto menu = PopMenu::menu();
    // The items differ in their two flags (true and true, false and true, true and false), and the
    // last also carries a second string, so one picture covers several kinds of row.
    menu->setItems({ui::popmenu::groupForGroupTitle(QStringLiteral("Quality"),
                                                    {ui::popmenu::itemForTitle(QStringLiteral("High"), {}, true, true, {}),
                                                     ui::popmenu::itemForTitle(QStringLiteral("Normal"), {}, false, true, {})}),
                    ui::popmenu::groupForGroupTitle(QStringLiteral("FPS"),
                                                    {ui::popmenu::itemForTitle(QStringLiteral("30"), {}, false, true, {}),
                                                     ui::popmenu::itemForTitle(QStringLiteral("60"), QStringLiteral("Smooth motion"), true, false, {})})});
    menu->showInView(pop);
    shoot(menu.get(), "PopMenu");
    // The menu is dismissed before the next one opens, so the two pop-ups do not overlap.
    menu->hidden();

    auto context = CustomMenu::menu();
    context->addMenuItemWithDict(CustomMenu::itemWithTitle(QStringLiteral("Rename"), true, 5));
    context->addSepline();
    context->addMenuItemWithDict(CustomMenu::itemWithTitle(QStringLiteral("Delete"), false, 5));
    // There is no mouse event to pass, so the button is the only anchor given. The call has to
    // return without waiting for a choice, because the picture is taken afterwards on the same
    // thread.
    context->popUpWithEvent(nullptr, button);
    // The wrapper hands out the menu widget it works with; that widget is what gets pictured and
    // then hidden.
    shoot(context->fileRightMenu(), "CustomMenu");
    context->fileRightMenu()->hide();

    TLAlertView* toast = TLAlertView::alertView();
    toast->showFromView(button, QStringLiteral("Renamed Successfully"));
    // The window is pictured rather than the toast itself, and a grab includes child widgets only,
    // so the toast appears in the image only if it is placed inside this window.
    shoot(&window, "TLAlertView");

    auto help = HelpAlertWindow::window();
    help->setAlertString(QStringLiteral("Choose the part of the screen to record."));
    help->setMoreHander([] {});
    help->showForView(steps);
    shoot(help.get(), "HelpAlertWindow");
    help->hidden();

    auto alert = FileNotFoundWindow::window();
    // The keys are plain strings that must match those the window looks up, and a misspelt one
    // would not be caught by the compiler.
    alert->updateInfoDict({{QStringLiteral("AlertWindowTitleKey"), QStringLiteral("Note")},
                           {QStringLiteral("AlertWindowSubTitleKey"), QStringLiteral("Are you sure to quit the schedule recording?")},
                           {QStringLiteral("AlertWindowCancelBtnKey"), QStringLiteral("Cancel")},
                           {QStringLiteral("AlertWindowConfirmBtnKey"), QStringLiteral("Exit")}});
    // No separate call shows this window; shoot() does it.
    shoot(alert.get(), "FileNotFoundWindow");

    YVMoveWindow camera;
    camera.setStyleSheet(QStringLiteral("background: black;"));
    // The frame is set before the first show and gives the window its 200 by 150 size, which
    // shoot() then compares with the picture.
    ui::setFrame(&camera, QRectF(300, 200, 200, 150));
    shoot(&camera, "YVMoveWindow");
}
