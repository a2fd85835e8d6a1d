/*
 * Runs the colour panel: it keeps one list of swatch colours, draws it as a grid and reports picks
 * through the handlers. The constructor loads the list but builds no swatches; reloadData() does
 * that, and the add, replace and remove paths change the list and then go through the same
 * rebuild, which also saves it. The colour button holds the current colour that the hex field and
 * the replace command read back, while selectColor_ decides which swatches a rebuild marks. The
 * add button borrows the shared colour picker under its own owner object, and an event filter on
 * the picker's dialog turns its closing into a new swatch.
 */
#include "inspector/VideoEdit_ColorView.h"

#include "inspector/SharedColorPanel.h"
#include "inspector/Text_ColorEditView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BottomLeftFrame.h"
#include "platform/ui/HexColor.h"
#include "uikit/Localized.h"
#include "uikit/SystemColorManager.h"
#include "uikit/SystemFontManager.h"

#include <QColorDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

namespace {

constexpr int kColumns = 9;
constexpr int kGridTop = 96;

// The text in the interface language. Not named tr(): inside the members that is QObject::tr, whose
// context (the class's name) no string table has.
QString lt(const char* key)
{
    return uikit::localizedString(QString::fromLatin1(key));
}

// An invalid colour counts as clear, so a clip without a colour and a transparent one are treated
// alike. The limit sits below the smallest visible 8-bit alpha: 1/255 is about 0.004 and is not
// clear.
bool isClear(const QColor& color)
{
    return !color.isValid() || color.alphaF() < 0.001;
}

QString swatchStyle(const QColor& color, const QString& border)
{
    // A clear swatch is drawn as a struck-through box.
    return isClear(color)
               ? QStringLiteral("QPushButton { %1 border-radius: 3px; background: qlineargradient(x1:0, y1:1, x2:1,"
                                " y2:0, stop:0 transparent, stop:0.45 transparent, stop:0.5 #EF3333,"
                                " stop:0.55 transparent, stop:1 transparent); }")
                     .arg(border)
               : QStringLiteral("QPushButton { %1 border-radius: 3px; background: %2; }").arg(border, color.name());
}

} // namespace

EditColorItem::EditColorItem(QWidget* parent)
    : QPushButton(parent)
{
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
}

// Restyles the button even when the state is unchanged, so it has to run after `color` is set;
// assigning `color` alone repaints nothing. The selection border wins over the grey outline that a
// clear, unselected swatch gets.
void EditColorItem::setIsSelected(bool selected)
{
    selected_ = selected;
    QString border = QStringLiteral("border: none;");
    if (selected)
        border = QStringLiteral("border: 1px solid %1;").arg(SystemColorManager::systemColorManager().mainColor().name());
    else if (isClear(color))
        border = QStringLiteral("border: 1px solid #333333;");
    setStyleSheet(swatchStyle(color, border));
}

// The order matters: mousePressEvent takes entry 0 as remove and entry 1 as replace. Tag 11000 is
// the first swatch and also the default tag, so an item that has not been given another tag shows
// no menu.
QStringList EditColorItem::menuTitles() const
{
    if (tagIndex == 11000)
        return {};
    QStringList titles{lt("Remove the color")};
    if (canReplace && canReplace(const_cast<EditColorItem*>(this)))
        titles << lt("Replace the color");
    return titles;
}

void EditColorItem::replaceColor()
{
    if (replaceHandle)
        replaceHandle(this);
}

void EditColorItem::removeColor()
{
    if (deleteHandle)
        deleteHandle(this);
}

void EditColorItem::mousePressEvent(QMouseEvent* event)
{
    // Other buttons go to QPushButton, which produces the clicked signal that selects the swatch.
    // A right press stays here, so opening the menu does not select.
    if (event->button() != Qt::RightButton) {
        QPushButton::mousePressEvent(event);
        return;
    }
    const QStringList titles = menuTitles();
    if (titles.isEmpty())
        return;
    QMenu menu(lt("Color"), this);
    QAction* remove = menu.addAction(titles[0]);
    QAction* replace = titles.size() > 1 ? menu.addAction(titles[1]) : nullptr;
    QAction* chosen = menu.exec(event->globalPosition().toPoint());
    // exec() returns null when the menu is dismissed. The test on `chosen` comes first because
    // `replace` is null too when that entry is missing, and the two nulls would otherwise compare
    // equal.
    if (chosen && chosen == remove)
        removeColor();
    else if (chosen && chosen == replace)
        replaceColor();
}

VideoEdit_ColorView::VideoEdit_ColorView(QWidget* parent, foundation::UserDefaults* store)
    : QWidget(parent)
    , store_(store ? store : &foundation::UserDefaults::standardUserDefaults())
    , colorTitleLbl_(new QLabel(this))
    , colorField_(new QLineEdit(this))
    , colorRebackBtn_(new QPushButton(this))
    , colorSelView_(new Text_ColorEditView(this))
    , colorContendView_(new QWidget(this))
    , addedColorPanelOwner_(new QObject(this))
{
    resize(310, 212);
    const QString white87 = QStringLiteral("color: rgba(255, 255, 255, 222);");
    colorTitleLbl_->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Bold"), 13, QFont::Bold));
    colorTitleLbl_->setStyleSheet(white87);
    colorTitleLbl_->setGeometry(20, 16, 220, 18);
    colorField_->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 13, QFont::Normal));
    colorField_->setStyleSheet(QStringLiteral("QLineEdit { %1 background: rgb(77, 77, 77); border: none;"
                                              " border-radius: 4px; padding-left: 4px; }")
                                   .arg(white87));
    colorField_->setGeometry(20, 52, 90, 22);
    colorSelView_->setDirectShowColorPanel(true);
    // QRect::right() is x + width - 1, so the extra 1 gives the true edge: 20 + 90 = 110, and the
    // button starts 8 points further on, at 118.
    colorSelView_->move(colorField_->geometry().right() + 1 + 8, 53);
    // A colour picked on the button need not be in the grid, so the swatch marks are taken off
    // once it has been reported.
    colorSelView_->setSelectHandle([this](const QColor& color) {
        colorField_->setText(colorText(color));
        if (selectHandle_)
            selectHandle_(color);
        for (EditColorItem* item : items_)
            item->setIsSelected(false);
    });
    colorRebackBtn_->setIcon(QIcon(ui::imageNamed(QStringLiteral("ic_inspector_reset"))));
    colorRebackBtn_->setFlat(true);
    colorRebackBtn_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    colorRebackBtn_->setFocusPolicy(Qt::NoFocus);
    connect(colorRebackBtn_, &QPushButton::clicked, this, [this] { rebackBtnClicked(); });
    connect(colorField_, &QLineEdit::editingFinished, this, [this] { colorFieldDidEndEditing(); });
    colorContendView_->setAttribute(Qt::WA_TranslucentBackground);
    loadColors();
    // The observer captures this panel and is registered with it as owner; the destructor removes
    // it by that owner, so a later language change cannot call into a destroyed panel.
    foundation::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("kLocalizedLanguageUpdateNotificationKey"),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
    updateLanguage();
    // Places the children at once instead of waiting for Qt to deliver a resize. The event
    // argument is unused, so null is fine, and positionCells() copes with there being no swatches
    // or add button yet.
    resizeEvent(nullptr);
}

VideoEdit_ColorView::~VideoEdit_ColorView()
{
    // The hex field loses the focus as the children go, after this part of the panel is gone.
    disconnect(colorField_, nullptr, this, nullptr);
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
    SharedColorPanel::panel().release(addedColorPanelOwner_);
}

void VideoEdit_ColorView::updateLanguage()
{
    colorTitleLbl_->setText(lt("Background Color"));
    colorRebackBtn_->setToolTip(lt("Reset"));
}

// Built once, on the first call. Black leads the list, so in a fresh grid it takes the first
// place, the one without a menu.
const std::vector<QColor>& VideoEdit_ColorView::presetColors()
{
    static const std::vector<QColor> presets = [] {
        std::vector<QColor> colors{QColor(Qt::black)};
        for (const char* text : {"#FFFFFF", "#E83737", "#F58928", "#CBE078", "#F4FF4E", "#1DCF68", "#2FBC9E",
                                 "#6CE5B9", "#57CCF2", "#10A1F2", "#0D71F8", "#AA43FF", "#DC88F5", "#F0689C",
                                 "#FFE1EE", "#D4C595"})
            colors.push_back(QColor(QString::fromLatin1(text)));
        return colors;
    }();
    return presets;
}

QString VideoEdit_ColorView::colorText(const QColor& color)
{
    return isClear(color) ? lt("None") : ui::HexColor::hexStringWithColor(color);
}

void VideoEdit_ColorView::loadColors()
{
    const QVariant saved = store_->objectForKey(QString::fromLatin1(kSavedColorsKey));
    // The presets stand in only when nothing is stored under the key. A stored empty list is
    // respected and gives a grid with just the add button.
    if (!saved.isValid()) {
        colorlistArr_ = presetColors();
        return;
    }
    colorlistArr_.clear();
    for (const QVariant& entry : saved.toList()) {
        // A saved entry that is not a colour is skipped.
        if (const auto color = ui::HexColor::colorWithHexString(entry.toString()))
            colorlistArr_.push_back(*color);
    }
}

void VideoEdit_ColorView::saveColors()
{
    QVariantList texts;
    for (const QColor& color : colorlistArr_)
        texts << (isClear(color) ? ui::HexColor::hexStringWithColor(QColor(Qt::transparent), true)
                                 : ui::HexColor::hexStringWithColor(color));
    store_->setObject(texts, QString::fromLatin1(kSavedColorsKey));
    store_->synchronize();
}

// The add button takes a cell as well, and the division rounds up. The 17 presets make 18 cells,
// (18 + 8) / 9 = 2 rows, so the height is 76 + 136 = 212; an 18th swatch starts a third row and
// gives 250.
QSize VideoEdit_ColorView::contendSize() const
{
    const int cells = int(colorlistArr_.size()) + 1;
    const int rows = (cells + kColumns - 1) / kColumns;
    return {width(), 38 * rows + 16 + 120};
}

std::vector<EditColorItem*> VideoEdit_ColorView::items() const
{
    return items_;
}

// Leaves the swatch marks alone: the caller follows with reloadData(), or with
// selectItemsMatching() as the reset does. The field's text is taken from the colour button, so
// the two agree for an invalid colour too.
void VideoEdit_ColorView::setOriginalColor(const QColor& color)
{
    originalColor_ = color;
    selectColor_ = color;
    colorSelView_->setColor(color.isValid() ? color : QColor(Qt::transparent));
    colorField_->setText(colorText(colorSelView_->color()));
}

void VideoEdit_ColorView::reloadData()
{
    reloadColorInfo();
}

// Rebuilds the grid from colorlistArr_ and saves the list. The old swatches are deleted on the
// spot, so this must not be called directly from a swatch's own handler, and pointers obtained
// from items() are dangling afterwards.
void VideoEdit_ColorView::reloadColorInfo()
{
    for (EditColorItem* item : items_)
        delete item;
    items_.clear();
    // The owner hears the new size before the swatches exist, so a resize it makes in response is
    // already in effect when positionCells() runs below.
    if (updateSizeHandle_)
        updateSizeHandle_(contendSize());
    const int n = int(colorlistArr_.size());
    for (int i = 0; i < n; ++i) {
        auto* item = new EditColorItem(colorContendView_);
        item->color = colorlistArr_[size_t(i)];
        // The tag encodes the place in colorlistArr_: the third swatch has 11002, and the handlers
        // subtract 11000 to get index 2. A change to the list must be followed by a rebuild, or
        // the tags no longer fit.
        item->tagIndex = 11000 + i;
        // The text comparison catches colours that differ as QColor values but read the same, such
        // as an invalid selection and a transparent swatch, both "None". Duplicates in the list
        // are all marked.
        const bool same = item->color == selectColor_ || colorText(item->color) == colorText(selectColor_);
        item->setIsSelected(same);
        // Asked when the menu is built, so it compares with the colour button's colour at that
        // moment; replacing a swatch by the same colour is not offered.
        item->canReplace = [this](EditColorItem* swatch) { return swatch->color != colorSelView_->color(); };
        item->replaceHandle = [this](EditColorItem* swatch) {
            const size_t index = size_t(swatch->tagIndex - 11000);
            if (index < colorlistArr_.size()) {
                colorlistArr_[index] = colorSelView_->color();
                // Queued because the rebuild deletes this swatch while its menu code is still on
                // the stack. With the panel as context, the call is dropped if the panel is
                // destroyed first.
                QMetaObject::invokeMethod(this, [this] { reloadColorInfo(); }, Qt::QueuedConnection);
            }
        };
        item->deleteHandle = [this](EditColorItem* swatch) {
            const size_t index = size_t(swatch->tagIndex - 11000);
            if (index < colorlistArr_.size()) {
                colorlistArr_.erase(colorlistArr_.begin() + long(index));
                // Queued for the same reason as in the replace handler: the swatch being removed
                // is still running its own event.
                QMetaObject::invokeMethod(this, [this] { reloadColorInfo(); }, Qt::QueuedConnection);
            }
        };
        connect(item, &QPushButton::clicked, this, [this, item] { colorItemClicked(item); });
        // A child added to a parent that is already visible stays hidden until it is shown.
        item->show();
        items_.push_back(item);
    }
    // Created once and kept across rebuilds; it is not in items_, so the deletion above does not
    // touch it.
    if (!addColorBtn_) {
        addColorBtn_ = new QPushButton(QStringLiteral("+"), colorContendView_);
        addColorBtn_->setFlat(true);
        addColorBtn_->setFocusPolicy(Qt::NoFocus);
        addColorBtn_->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid rgba(255, 255, 255, 60);"
                                                   " border-radius: 3px; background: transparent;"
                                                   " color: rgba(255, 255, 255, 200); font-size: 15px; }"));
        connect(addColorBtn_, &QPushButton::clicked, this, [this] { addColorBtnClicked(); });
    }
    positionCells();
    addColorBtn_->show();
    saveColors();
}

int VideoEdit_ColorView::columnStep() const
{
    // 36 points a column where nine fit beside the 20-point margin; closer on a
    // narrower inspector, so the ninth column and the add button stay in view.
    return std::clamp((width() - 20 - 14 - 23) / (kColumns - 1), 26, 36);
}

void VideoEdit_ColorView::positionCells()
{
    const int step = columnStep();
    // Cell 9 wraps to the start of the second row: x = 20, y = 38 + 8 = 46. The add button uses
    // the index just past the last swatch.
    const auto cell = [step](int i) { return QPoint(20 + step * (i % kColumns), 38 * (i / kColumns) + 8); };
    for (size_t i = 0; i < items_.size(); ++i)
        items_[i]->setGeometry(QRect(cell(int(i)), QSize(22, 22)));
    if (addColorBtn_)
        addColorBtn_->setGeometry(QRect(cell(int(items_.size())), QSize(23, 22)));
}

void VideoEdit_ColorView::colorItemClicked(EditColorItem* item)
{
    for (EditColorItem* other : items_)
        other->setIsSelected(other == item);
    selectColor_ = item->color;
    colorSelView_->setColor(selectColor_);
    colorField_->setText(colorText(selectColor_));
    if (selectHandle_)
        selectHandle_(selectColor_);
}

void VideoEdit_ColorView::selectItemsMatching(const QColor& color)
{
    for (EditColorItem* item : items_)
        item->setIsSelected(item->color == color);
}

// Empty text means clear, valid hex is applied and rewritten in the standard form, and other text,
// including "None", is replaced by the current colour's. The resulting colour is reported in each
// case, even when the text was rejected.
void VideoEdit_ColorView::colorFieldDidEndEditing()
{
    const QString text = colorField_->text();
    if (text.isEmpty()) {
        colorSelView_->setColor(QColor(Qt::transparent));
        colorField_->setText(colorText(QColor()));
    } else if (ui::HexColor::isValidHexString(text)) {
        if (const auto color = ui::HexColor::colorWithHexString(QString(text).remove(QLatin1Char('#')))) {
            colorSelView_->setColor(*color);
            colorField_->setText(ui::HexColor::hexStringWithColor(*color));
        }
    } else {
        colorField_->setText(colorText(colorSelView_->color()));
    }
    if (selectHandle_)
        selectHandle_(colorSelView_->color());
    selectItemsMatching(colorSelView_->color());
}

void VideoEdit_ColorView::addColorBtnClicked()
{
    const QColor current = colorSelView_->color();
    // The picker starts from white when the current colour is clear, since a transparent start
    // would give nothing visible to adjust.
    SharedColorPanel& shared = SharedColorPanel::panel();
    // Colours picked while the picker stays open are not reported; closing it adds the colour.
    shared.takeOver(addedColorPanelOwner_, isClear(current) ? QColor(Qt::white) : current, [](const QColor&) {});
    // Clicking the button again does not stack filters: Qt keeps one entry per filter object.
    shared.dialog()->installEventFilter(this);
}

void VideoEdit_ColorView::addedColorPanelWillClose()
{
    QColorDialog* dialog = SharedColorPanel::panel().dialog();
    const QColor color = dialog->currentColor();
    SharedColorPanel::panel().release(addedColorPanelOwner_);
    // A clear colour or one already in the list adds no swatch, yet it still becomes the selection
    // and is reported. selectColor_ is set before the rebuild because the rebuild reads it to mark
    // the matching swatch.
    const bool known = std::find(colorlistArr_.begin(), colorlistArr_.end(), color) != colorlistArr_.end();
    if (!isClear(color) && !known)
        colorlistArr_.push_back(color);
    selectColor_ = color;
    reloadColorInfo();
    if (selectHandle_)
        selectHandle_(selectColor_);
}

bool VideoEdit_ColorView::eventFilter(QObject* watched, QEvent* event)
{
    // The filter stays on the shared dialog after an add is finished, so it also sees the dialog
    // close for other controls; the owner test keeps those closings from adding a swatch.
    if ((event->type() == QEvent::Hide || event->type() == QEvent::Close)
        && watched == SharedColorPanel::panel().dialog()
        && SharedColorPanel::panel().isConnectedTo(addedColorPanelOwner_))
        addedColorPanelWillClose();
    return QWidget::eventFilter(watched, event);
}

// Both clients let go before the dialog is hidden. With the add button's owner still connected,
// the Hide event would pass the test in eventFilter() and add a swatch.
void VideoEdit_ColorView::removeColorPanel()
{
    SharedColorPanel& shared = SharedColorPanel::panel();
    shared.release(addedColorPanelOwner_);
    shared.release(colorSelView_);
    shared.dialog()->hide();
}

void VideoEdit_ColorView::rebackBtnClicked()
{
    // This overwrites originalColor_ with the reset colour when one is set, so the lines below
    // mark and report the restored colour. It goes out through rebackHandle_, not selectHandle_.
    setOriginalColor(rebackColor_ ? *rebackColor_ : originalColor_);
    selectItemsMatching(originalColor_);
    if (rebackHandle_)
        rebackHandle_(originalColor_);
}

// Clearing the focus makes the hex field finish its edit, so newly typed text is applied through
// colorFieldDidEndEditing().
void VideoEdit_ColorView::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // A press on the background ends an edit of the hex field.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
}

void VideoEdit_ColorView::resizeEvent(QResizeEvent*)
{
    colorRebackBtn_->setGeometry(width() - 40, 14, 20, 20);
    // The height is held at zero or more, since the panel can be shorter than the grid's top. The
    // cells are placed again because the column step depends on the width.
    colorContendView_->setGeometry(0, kGridTop, width(), std::max(0, height() - kGridTop));
    positionCells();
}
