/*
 * Builds the tabs, aspect pop-up, viewer switch and export button, and keeps their look in step
 * with a few stored values. Setters store a value and restyle but call none of the editor's
 * handlers themselves. A tab, aspect or viewer action runs its setter first and the handler
 * second, so the handler already finds the new state; an export click changes nothing and is just
 * reported. Layout and language changes run setters again with the stored values, since texts,
 * colours and positions are derived from them. Drag events share one single-shot timer that opens
 * the tab rested on.
 */
#include "editor/TopBarView.h"

#include "platform/foundation/NotificationCenter.h"
#include "shell/APPGuideManager.h"
#include "shell/KeyCodes.h"
#include "uikit/BasePopView.h"
#include "uikit/EditImages.h"
#include "uikit/Localized.h"
#include "uikit/SystemColorManager.h"

#include <QDragEnterEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {
// In both tables index i belongs to tab type i + 1. A null guide key means the tab has no guide,
// so its dot stays hidden.
const char* const kTabNames[3] = {"Media", "Resources", "Effects"};
const char* const kGuideKeys[3] = {nullptr, "Edit_ResourcesKey", "Edit_EffectKey"};
constexpr int kTabX = 20;
constexpr int kTabWidth = 86;
constexpr int kTabGap = 8;
constexpr int kCheckWidth = 96;
constexpr int kExportWidth = 104;
constexpr int kPopWidth = 96;
constexpr int kControlHeight = 28;

// Writes the alpha as 0 to 255 and not as a fraction: white at alpha 221 becomes "rgba(255, 255,
// 255, 221)".
QString colorText(const QColor& color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

QFont barFont(const char* face, QFont::Weight weight)
{
    QFont font(QString::fromLatin1(face));
    // A missing face falls back to the system font of the same size and weight.
    if (!QFontInfo(font).exactMatch())
        font = QFont();
    // Size and weight are set after the fallback, so the substitute font gets them too.
    font.setPixelSize(13);
    font.setWeight(weight);
    return font;
}
} // namespace

TopBarView::TopBarView(QWidget* parent) : BaseView(parent)
{
    setObjectName(QStringLiteral("TopBarView"));
    setFixedHeight(kHeight);
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(this);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
        tabButtons_[i] = button;
        tabImages_[i] = new QLabel(button);
        // The labels lie on top of the button, so they let mouse events through to it.
        tabImages_[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        tabLabels_[i] = new QLabel(button);
        tabLabels_[i]->setAlignment(Qt::AlignCenter);
        tabLabels_[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        tipDots_[i] = new QLabel(button);
        tipDots_[i]->setFixedSize(6, 6);
        tipDots_[i]->setStyleSheet(QStringLiteral("background: #FF4D4F; border-radius: 3px;"));
        tipDots_[i]->setVisible(false);
        // A constant per pass, captured by value, so each button reports its own number.
        const int type = i + 1;
        connect(button, &QPushButton::clicked, this, [this, type] { tabClicked(type); });
    }
    // Drags only pass over the bar: it takes none, but a rest over a tab opens it.
    setAcceptDrops(true);
    springTimer_ = new QTimer(this);
    springTimer_->setSingleShot(true);
    springTimer_->setInterval(kSpringDelayMs);
    connect(springTimer_, &QTimer::timeout, this, [this] {
        // springType_ is 0 once the drag has left, and it equals sourceType_ if the tab was opened
        // some other way during the wait. Neither case needs a change.
        if (springType_ == 0 || springType_ == sourceType_)
            return;
        setSourceType(springType_);
        // False tells the editor that a resting drag opened the tab; tabClicked passes true.
        if (sourceHander)
            sourceHander(springType_, false);
    });
    colorLineView_ = new QWidget(this);
    colorLineView_->setStyleSheet(QStringLiteral("background: %1; border-radius: 1px;")
                                      .arg(colorText(SystemColorManager::systemColorManager().mainColor())));

    aspectPop_ = new BasePopView(this);
    aspectPop_->setBoardColor(QColor::fromRgbF(1 / 3.0, 1 / 3.0, 1 / 3.0, 1));
    // The pop-up takes plain callbacks, which Qt does not disconnect when the bar dies, so they
    // hold a guarded pointer and test it first.
    QPointer<TopBarView> self(this);
    aspectPop_->setHander([self](quint64 index) {
        if (self)
            self->aspectChosen(int(index));
    });
    // The flag is ignored: the editor is told whichever value comes.
    aspectPop_->setDisapperHandle([self](bool) {
        if (self && self->chooseRatioTypeHandle)
            self->chooseRatioTypeHandle();
    });

    checkBtn_ = new QPushButton(this);
    checkBtn_->setObjectName(QStringLiteral("checkBtn"));
    checkBtn_->setIcon(editimages::named(QStringLiteral("ic_navigationbar_checker")));
    checkField_ = new QLabel(checkBtn_);
    checkField_->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(checkBtn_, &QPushButton::clicked, this, [this] { checkClicked(); });

    exportBtn_ = new QPushButton(this);
    exportBtn_->setObjectName(QStringLiteral("exportBtn"));
    exportImg_ = new QLabel(exportBtn_);
    exportImg_->setAttribute(Qt::WA_TransparentForMouseEvents);
    exportImg_->setPixmap(editimages::named(QStringLiteral("ic_navigationbar_export_unslect")).pixmap(20, 20));
    exportField_ = new QLabel(exportBtn_);
    exportField_->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(exportBtn_, &QPushButton::clicked, this, [this] { exportClicked(); });

    setSourceType(sourceType_);
    setAspectTypeEnabled(true);
    // Needs all the controls above to exist, because it sets their texts and runs layoutParts,
    // which places them.
    updateLanguage();
    refreshGuideDots();
    foundation::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("GuideKeyStatusUpdateNoti"),
        [self](const foundation::Notification&) {
            // Reads the guides from a zero timer and not in the middle of the notification call.
            QTimer::singleShot(0, self, [self] {
                if (self)
                    self->refreshGuideDots();
            });
        },
        nullptr, this);
    setExportEnabled(false);
    setIsExpand(false);
}

TopBarView::~TopBarView()
{
    // The observer was registered with this bar as its owner. Without the removal the centre would
    // keep a callback for a bar that is gone.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

// The ratio texts are the same in all languages, but the two localized titles change, so
// updateLanguage rebuilds the pop-up's items from here.
QString TopBarView::titleForAspectType(qint64 type)
{
    switch (type) {
    case kOriginal:
        return uikit::localizedString(QStringLiteral("Original"));
    case kSquare:
        return QStringLiteral("1:1");
    case kWide:
        return QStringLiteral("16:9");
    case kTall:
        return QStringLiteral("9:16");
    case kFourThree:
        return QStringLiteral("4:3");
    case kThreeFour:
        return QStringLiteral("3:4");
    case kCinema:
        return QStringLiteral("21:9");
    case kCustom:
        return uikit::localizedString(QStringLiteral("Custom"));
    default:
        return QString();
    }
}

qint64 TopBarView::aspectTypeForTitle(const QString& title)
{
    // Compares with titles in the present language, so "16:9" gives 2 and the localized "Custom"
    // gives 12. Original is not in the list because it is also the fallback.
    for (qint64 type : {kSquare, kWide, kTall, kFourThree, kThreeFour, kCinema, kCustom})
        if (title == titleForAspectType(type))
            return type;
    return kOriginal;
}

QList<qint64> TopBarView::offeredAspectTypes()
{
    return {kCustom, kWide, kTall, kSquare, kFourThree, kCinema};
}

QPushButton* TopBarView::tabButton(int type) const
{
    // Types 1 to 3 map to indexes 0 to 2. Type 0 gives null, which setSourceType uses to hide the
    // underline.
    return type >= 1 && type <= 3 ? tabButtons_[type - 1] : nullptr;
}

QLabel* TopBarView::tabLabel(int type) const
{
    return type >= 1 && type <= 3 ? tabLabels_[type - 1] : nullptr;
}

void TopBarView::setSourceType(int type)
{
    sourceType_ = type;
    const QColor selected = SystemColorManager::systemColorManager().mainColor();
    const QColor normal(255, 255, 255, int(0.87 * 255));
    const QFont font = barFont("SFProText-Medium", QFont::Medium);
    for (int i = 0; i < 3; ++i) {
        const bool open = i + 1 == type;
        // For type 2 the images are normal_1, select_2 and normal_3 after the common prefix.
        const QString image =
            QStringLiteral("ic_big_navigationbar_%1_%2").arg(open ? QStringLiteral("select") : QStringLiteral("normal")).arg(i + 1);
        tabImages_[i]->setPixmap(editimages::named(image).pixmap(20, 20));
        tabImages_[i]->setProperty("imageName", image);
        tabLabels_[i]->setFont(font);
        tabLabels_[i]->setText(uikit::localizedString(QString::fromUtf8(kTabNames[i])));
        tabLabels_[i]->setStyleSheet(QStringLiteral("color: %1;").arg(colorText(open ? selected : normal)));
    }
    if (QPushButton* button = tabButton(type)) {
        // Placed from the button's geometry, so it must be set again after each layout. For the
        // second tab, at x 114, the line is 92 wide and 2 high at y 50.
        colorLineView_->setGeometry(button->x(), height() - 2, button->width() + 6, 2);
        colorLineView_->show();
        colorLineView_->raise();
    } else {
        colorLineView_->hide();
    }
}

void TopBarView::setAspectType(qint64 type)
{
    aspectType_ = type;
    const QString title = titleForAspectType(type);
    const QStringList items = aspectPop_->items();
    // The index is a place in the offered order and not the type: type 2 is "16:9" and sits at
    // index 1, while type 5, "3:4", is not offered and gives -1.
    aspectIndex_ = title.isEmpty() ? -1 : int(items.indexOf(title));
    // A shape the pop-up does not offer shows no item rather than the nearest one.
    if (aspectIndex_ >= 0)
        aspectPop_->setIndexOfSelected(quint64(aspectIndex_));
    else
        aspectPop_->setTitle(QString());
}

void TopBarView::setAspectTypeEnabled(bool enabled)
{
    aspectTypeEnabled_ = enabled;
    aspectPop_->setEnabled(enabled);
}

// Changes the switch's look alone; checkClicked is what reports a change to the editor.
void TopBarView::setIsExpand(bool expand)
{
    isExpand_ = expand;
    checkBtn_->setStyleSheet(
        QStringLiteral("QPushButton#checkBtn { border: none; border-radius: 4px; background: %1; }")
            .arg(expand ? QStringLiteral("rgba(255, 255, 255, 51)") : QStringLiteral("transparent")));
}

void TopBarView::setExportEnabled(bool enabled)
{
    exportEnabled_ = enabled;
    // Enabled: the brand background image (the main colour when the image is missing); dimmed: white at 16 %.
    const QString background = enabled
        ? colorText(SystemColorManager::systemColorManager().mainColor())
        : QStringLiteral("rgba(255, 255, 255, 41)");
    exportBtn_->setStyleSheet(
        QStringLiteral("QPushButton#exportBtn { border: none; border-radius: 4px; background: %1; }").arg(background));
    // The alpha is cut to a whole number: 0.87 * 255 gives 221 when enabled, and 0.6 * 0.87 * 255
    // gives 133 when dimmed.
    const QColor text(255, 255, 255, int((enabled ? 0.87 : 0.6 * 0.87) * 255));
    exportField_->setStyleSheet(QStringLiteral("color: %1;").arg(colorText(text)));
}

void TopBarView::updateLanguage()
{
    QStringList items;
    for (qint64 type : offeredAspectTypes())
        items.append(titleForAspectType(type));
    // The items are replaced before setAspectType searches them, otherwise a newly localized title
    // would be looked up among the old texts.
    aspectPop_->setItems(items);
    setAspectType(aspectType_);
    checkBtn_->setToolTip(keycodes::withDesktopKeyNames(uikit::localizedString(QStringLiteral("Show/Hide Viewer (⌘9)"))));
    aspectPop_->setToolTip(uikit::localizedString(QStringLiteral("Aspect Ratio")));
    exportBtn_->setToolTip(keycodes::withDesktopKeyNames(uikit::localizedString(QStringLiteral("Export (⌘E)"))));
    const QFont font = barFont("SFProText-Regular", QFont::Normal);
    checkField_->setFont(font);
    checkField_->setText(uikit::localizedString(QStringLiteral("Viewer")));
    checkField_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 222);"));
    checkField_->adjustSize();
    exportField_->setFont(font);
    exportField_->setText(uikit::localizedString(QStringLiteral("Export")));
    exportField_->adjustSize();
    // Comes after both adjustSize calls, because the layout centres the labels by their present
    // size.
    layoutParts();
    QPointer<TopBarView> self(this);
    // Applies the colours and tabs once more on a later pass of the event loop, with the values
    // stored by then and not those of this moment.
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->setExportEnabled(self->exportEnabled_);
        self->setSourceType(self->sourceType_);
    });
}

void TopBarView::resizeEvent(QResizeEvent* event)
{
    BaseView::resizeEvent(event);
    layoutParts();
}

void TopBarView::layoutParts()
{
    // With a bar of 52 and controls of 28 this is 12.
    const int y = (height() - kControlHeight) / 2;
    for (int i = 0; i < 3; ++i) {
        // The tabs start at x 20, 114 and 208 and take the full height of the bar.
        tabButtons_[i]->setGeometry(kTabX + i * (kTabWidth + kTabGap), 0, kTabWidth, height());
        tabImages_[i]->setGeometry(kTabWidth / 2 - 10, 6, 20, 20);
        tabLabels_[i]->setGeometry(0, 28, kTabWidth, 18);
        tipDots_[i]->move(kTabWidth / 2 + 10, 6);
    }
    // The right side is placed from right to left, each control measured from the one before, so
    // the order matters. At a width of 1000 export starts at 876, the switch at 764 and the pop-up
    // at 652.
    const int right = width() - 20;
    exportBtn_->setGeometry(right - kExportWidth, y, kExportWidth, kControlHeight);
    checkBtn_->setGeometry(exportBtn_->x() - 16 - kCheckWidth, y, kCheckWidth, kControlHeight);
    aspectPop_->setGeometry(checkBtn_->x() - 16 - kPopWidth, y, kPopWidth, kControlHeight);
    checkBtn_->setIconSize(QSize(20, 20));
    checkField_->move(26, (kControlHeight - checkField_->height()) / 2 - 1);
    const int labelWidth = exportField_->width();
    // Centres icon and text as one group; 23 is the icon's 20 plus a gap of 3. A label 40 wide
    // puts the icon at 52 - 31 = 21 and the text at 44. The + 1 below is there because
    // QRect::right() is the last pixel inside.
    exportImg_->setGeometry(kExportWidth / 2 - (labelWidth + 23) / 2, 4, 20, 20);
    exportField_->move(exportImg_->geometry().right() + 1 + 3, (kControlHeight - exportField_->height()) / 2 - 1);
    // Moves the underline to the tab's new geometry.
    setSourceType(sourceType_);
}

void TopBarView::refreshGuideDots()
{
    const APPGuideManager& guides = APPGuideManager::manager();
    // A dot shows while the guide manager answers false for the tab's key.
    for (int i = 0; i < 3; ++i)
        tipDots_[i]->setVisible(kGuideKeys[i] && !guides.guideForKey(QString::fromLatin1(kGuideKeys[i])));
}

void TopBarView::dragEnterEvent(QDragEnterEvent* event)
{
    // Every drag is followed; none is dropped here.
    event->accept();
    dragMoveEvent(event);
}

void TopBarView::dragMoveEvent(QDragMoveEvent* event)
{
    int over = 0;
    for (int i = 0; i < 3; ++i)
        if (tabButtons_[i]->geometry().contains(event->position().toPoint()))
            over = i + 1;
    // Moving about inside one tab does not restart the wait; a change of tab does. After the tab
    // has opened, springType_ still names it, so the timer stays off until the pointer goes
    // elsewhere.
    if (over != springType_) {
        springType_ = over;
        springTimer_->stop();
        if (over != 0 && over != sourceType_)
            springTimer_->start();
    }
    // Accepting keeps the move events coming, while the ignore action tells the drag's source that
    // nothing would be dropped here.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

void TopBarView::dragLeaveEvent(QDragLeaveEvent*)
{
    springType_ = 0;
    springTimer_->stop();
}

void TopBarView::dropEvent(QDropEvent* event)
{
    springType_ = 0;
    springTimer_->stop();
    event->ignore();
}

void TopBarView::tabClicked(int type)
{
    // A click on the open tab closes it: with tab 2 open, clicking 2 reports 0 and clicking 3
    // reports 3.
    const int chosen = type == sourceType_ ? 0 : type;
    setSourceType(chosen);
    if (sourceHander)
        sourceHander(chosen, true);
}

void TopBarView::aspectChosen(int index)
{
    const QStringList items = aspectPop_->items();
    if (index < 0 || index >= items.size())
        return;
    // Goes by the item's text, since its index is not the type: index 1 holds "16:9", which is
    // type 2.
    const qint64 type = aspectTypeForTitle(items[index]);
    setAspectType(type);
    if (aspectHander)
        aspectHander(type);
}

void TopBarView::checkClicked()
{
    setIsExpand(!isExpand_);
    if (checkHander)
        checkHander(isExpand_);
}

void TopBarView::exportClicked()
{
    // Reported while dimmed too: the editor decides.
    if (exportHander)
        exportHander();
}
