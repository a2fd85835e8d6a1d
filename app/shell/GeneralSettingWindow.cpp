/*
 * Builds the preferences pages in code and moves values between the settings and the widgets. The
 * load methods copy stored values into the widgets and rows_, which hold the edits until
 * doneAction() writes them back; cancelAction() runs the same loads again. A click on a menu entry
 * goes from the item to the menu, which marks it, and on to setType(), which turns the page. Page,
 * row and field numbers are plain indexes shared by several arrays, so their orders have to stay
 * in step. Saving a new language posts a notification that this window observes too, so the loads
 * also run from updateLanguage().
 */
#include "shell/GeneralSettingWindow.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/GeneralSettings.h"
#include "shell/StockServiceSettings.h"
#include "uikit/ControlText.h"
#include "uikit/Localized.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Goes through defaults(), so the first text asked for may also create the settings object. The
// English text is itself the key, and a key without a translation comes back unchanged, so a
// missing entry shows English and not a blank.
QString settingText(const QString& key)
{
    return GeneralSettings::defaults().localizedString(key);
}

QFont face(int size, QFont::Weight weight)
{
    QFont font;
    font.setPointSize(size);
    font.setWeight(weight);
    return font;
}

// Each language is listed under its own name, and that name is also the value GeneralSettings
// stores and compares, so the strings must match its constants exactly. The order gives the combo
// box indexes; the last entry is the one shown when the stored name is not in the list.
const QStringList& languages()
{
    static const QStringList names = {QStringLiteral("English"), QStringLiteral("简体中文"), QStringLiteral("繁體中文")};
    return names;
}

// Indexed like rows_: the order has to agree with stored[] in loadFileLocationViews() and with the
// row numbers in doneAction(), or a folder would appear under another caption.
const char* const kRowCaptions[4] = {"Project", "Snapshot", "Audio Recording", "Video Recording"};

// The stock services in the order of their fields, with the caption of each key.
const struct {
    // The position in this table is also the index into stockCaptions_ and stockKeys_, so
    // reordering it changes which field stockKeyField() returns for a number.
    StockServiceSettings::Service service;
    const char* caption;
} kStockKeys[4] = {{StockServiceSettings::Service::Giphy, "Giphy API Key"},
                   {StockServiceSettings::Service::Unsplash, "Unsplash Access Key"},
                   {StockServiceSettings::Service::Pexels, "Pexels API Key"},
                   {StockServiceSettings::Service::Pixabay, "Pixabay API Key"}};
} // namespace

// Only the label is in the layout; the flat button has no text and lies over it, placed by
// resizeEvent(). Starting with setSelected(false) gives the label its dim colour before an image
// name or title is set.
GeneralSettingMenuItem::GeneralSettingMenuItem(QWidget* parent)
    : QWidget(parent), menuItemBtn_(new QPushButton(this)), menuItemLbl_(new QLabel(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->addWidget(menuItemLbl_);
    menuItemBtn_->setFlat(true);
    menuItemBtn_->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    connect(menuItemBtn_, &QPushButton::clicked, this, [this] { itemAction(); });
    setMinimumHeight(36);
    setSelected(false);
}

// The button is outside the layout, so it has to be stretched over the entry on each resize.
// Raising it puts it above the label, which was created later and would otherwise lie between the
// mouse and the button.
void GeneralSettingMenuItem::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    menuItemBtn_->setGeometry(rect());
    menuItemBtn_->raise();
}

// Stores the state first, since the image setters call this again with selected_ to refresh the
// picture. The image name that fits the state goes into the dynamic property "imageShown".
void GeneralSettingMenuItem::setSelected(bool selected)
{
    selected_ = selected;
    setProperty("imageShown", selected ? selectImageName_ : imageName_);
    menuItemLbl_->setStyleSheet(selected ? QStringLiteral("color: #C04CF8;")
                                         : QStringLiteral("color: rgba(255,255,255,0.4);"));
}

// Reapplies the current state so that the new name counts at once. On an unselected entry
// "imageShown" becomes this name; on a selected one it stays the selected name.
void GeneralSettingMenuItem::setImageName(const QString& name)
{
    imageName_ = name;
    setSelected(selected_);
}

void GeneralSettingMenuItem::setSelectImageName(const QString& name)
{
    selectImageName_ = name;
    setSelected(selected_);
}

void GeneralSettingMenuItem::setTitle(const QString& title)
{
    title_ = title;
    menuItemLbl_->setText(title);
}

void GeneralSettingMenuItem::itemAction()
{
    if (hander_)
        hander_(this);
}

// The three entries must exist before updateLanguage() runs, because it fills them in and does not
// create them. Inside a constructor the virtual call reaches this class's own version.
GeneralSettingMenu::GeneralSettingMenu(QWidget* parent) : BaseView(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 16, 8, 16);
    for (int i = 0; i < 3; ++i) {
        auto* item = new GeneralSettingMenuItem(this);
        itemViews_.append(item);
        layout->addWidget(item);
    }
    layout->addStretch(1);
    updateLanguage();
}

// Marks the entry but does not call hander_, so the window's setType() can call it without
// starting a loop. A type that matches no entry, such as -1, leaves them all unmarked.
void GeneralSettingMenu::setType(int type)
{
    type_ = type;
    for (int i = 0; i < itemViews_.size(); ++i)
        itemViews_[i]->setSelected(i == type);
}

// Fills the fixed entries position by position. With two maps for three entries the third is
// hidden; a fourth map would have no entry to go to. The handlers hold the menu through a
// QPointer, so a click that arrives after its destruction does nothing.
void GeneralSettingMenu::setItemsInfo(const QList<QVariantMap>& items)
{
    itemsInfo_ = items;
    QPointer<GeneralSettingMenu> self(this);
    for (int i = 0; i < itemViews_.size(); ++i) {
        GeneralSettingMenuItem* view = itemViews_[i];
        if (i >= items.size()) {
            view->hide();
            continue;
        }
        view->show();
        view->setImageName(items[i].value(QStringLiteral("imageName")).toString());
        view->setSelectImageName(items[i].value(QStringLiteral("selectImageName")).toString());
        view->setTitle(items[i].value(QStringLiteral("title")).toString());
        view->setHander([self](GeneralSettingMenuItem* entry) {
            if (self)
                self->itemAction(entry);
        });
    }
}

// Marks the entry before telling the handler, so type() already returns the new index when the
// handler runs. An item that is not in the list gives -1, which is passed on as it is.
void GeneralSettingMenu::itemAction(GeneralSettingMenuItem* item)
{
    const int index = itemViews_.indexOf(item);
    setType(index);
    if (hander_)
        hander_(this, index);
}

void GeneralSettingMenu::updateLanguage()
{
    BaseView::updateLanguage();
    // The position of a map is the page number in the window's settingViews_, so a new entry needs
    // a page at the same index and one more item from the constructor's loop.
    setItemsInfo({
        {{QStringLiteral("imageName"), QStringLiteral("ic_set_general_nor.pdf")},
         {QStringLiteral("selectImageName"), QStringLiteral("ic_set_general_sel.pdf")},
         {QStringLiteral("title"), settingText(QStringLiteral("General"))}},
        {{QStringLiteral("imageName"), QStringLiteral("ic_set_filelocation_nor.pdf")},
         {QStringLiteral("selectImageName"), QStringLiteral("ic_set_filelocation_sel.pdf")},
         {QStringLiteral("title"), settingText(QStringLiteral("File Location"))}},
        {{QStringLiteral("imageName"), QStringLiteral("ic_set_general_nor.pdf")},
         {QStringLiteral("selectImageName"), QStringLiteral("ic_set_general_sel.pdf")},
         {QStringLiteral("title"), settingText(QStringLiteral("Stock Services"))}},
    });
    setType(type_);
}

// The window is built at the first call, which needs a running QApplication as any widget does.
// The constructor is private, so other code gets the window from here.
GeneralSettingWindow* GeneralSettingWindow::window()
{
    static GeneralSettingWindow* shared = new GeneralSettingWindow;
    return shared;
}

// The order matters near the end: the menu, the pages and settingViews_ have to exist before
// setType(0), and the labels and fields before the load methods, which use the pointers directly.
GeneralSettingWindow::GeneralSettingWindow()
{
    setTitleBackgroundColor(QColor(QStringLiteral("#1F1F1F")));
    setTitleColor(QColor(Qt::white));
    resize(680, 440);
    QWidget* content = contentView();
    content->setStyleSheet(QStringLiteral("background: #1F1F1F; color: white;"));
    auto* columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    auto* menuView = new QWidget(content);
    menuView->setFixedWidth(170);
    menuView->setStyleSheet(QStringLiteral("background: #2B2B2B;"));
    auto* menuLayout = new QVBoxLayout(menuView);
    menuLayout->setContentsMargins(0, 0, 0, 0);
    settingMenu_ = new GeneralSettingMenu(menuView);
    menuLayout->addWidget(settingMenu_);
    columns->addWidget(menuView);

    auto* right = new QWidget(content);
    auto* rightLayout = new QVBoxLayout(right);
    // Made without a parent because addLayout() on the next line takes it into rightLayout.
    pages_ = new QStackedLayout;
    rightLayout->addLayout(pages_, 1);
    columns->addWidget(right, 1);

    generalSettingView_ = new QWidget(right);
    auto* general = new QHBoxLayout(generalSettingView_);
    languageLbl_ = new QLabel(generalSettingView_);
    languagePopView_ = new QComboBox(generalSettingView_);
    languagePopView_->addItems(languages());
    languagePopView_->setStyleSheet(QStringLiteral("QComboBox { background: #3a3a3a; color: white; border-radius: 4px;"
                                                   " padding: 2px 8px; }"));
    // The pop-up is as wide as its longest language, not the window.
    languagePopView_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    languagePopView_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    general->addWidget(languageLbl_);
    general->addWidget(languagePopView_);
    general->addStretch(1);
    general->setAlignment(Qt::AlignTop);

    fileLocationView_ = new QWidget(right);
    auto* files = new QVBoxLayout(fileLocationView_);
    for (int i = 0; i < 4; ++i) {
        Row& row = rows_[i];
        row.caption = new QLabel(fileLocationView_);
        auto* line = new QHBoxLayout;
        row.background = new QWidget(fileLocationView_);
        row.background->setMinimumHeight(28);
        row.background->setStyleSheet(QStringLiteral("background: rgba(255,255,255,0.16); border-radius: 4px;"));
        // The value label is a child of the background but in no layout, so refreshValueLblFrame()
        // has to place it whenever the path or the size changes.
        row.value = new QLabel(row.background);
        row.choose = new QPushButton(QStringLiteral("…"), fileLocationView_);
        row.choose->setFixedWidth(36);
        QPushButton* button = row.choose;
        // One method serves the four buttons; the button itself is passed so that
        // chooseBtnClicked() can find its row by comparing pointers.
        connect(button, &QPushButton::clicked, this, [this, button] { chooseBtnClicked(button); });
        line->addWidget(row.background, 1);
        line->addWidget(row.choose);
        files->addWidget(row.caption);
        files->addLayout(line);
    }
    files->addStretch(1);

    stockServicesView_ = new QWidget(right);
    auto* stock = new QVBoxLayout(stockServicesView_);
    for (int i = 0; i < 4; ++i) {
        stockCaptions_[i] = new QLabel(stockServicesView_);
        stockCaptions_[i]->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.6);"));
        stockKeys_[i] = new QLineEdit(stockServicesView_);
        stockKeys_[i]->setObjectName(QStringLiteral("StockKey_") +
                                     StockServiceSettings::serviceName(kStockKeys[i].service));
        // A key is a secret: shown only while it is typed.
        stockKeys_[i]->setEchoMode(QLineEdit::PasswordEchoOnEdit);
        stockKeys_[i]->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(255,255,255,0.16); color: white;"
                                                    " border: none; border-radius: 4px; padding: 4px 8px; }"));
        stock->addWidget(stockCaptions_[i]);
        stock->addWidget(stockKeys_[i]);
    }
    stockNote_ = new QLabel(stockServicesView_);
    stockNote_->setWordWrap(true);
    stockNote_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.4);"));
    stock->addWidget(stockNote_);
    stock->addStretch(1);

    pages_->addWidget(generalSettingView_);
    pages_->addWidget(fileLocationView_);
    pages_->addWidget(stockServicesView_);
    // Listed in the order of the menu entries: index 1 is File Location in both, so the menu's
    // index serves directly as the page number.
    settingViews_ = {generalSettingView_, fileLocationView_, stockServicesView_};

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancelBtn_ = new QPushButton(right);
    doneBtn_ = new QPushButton(right);
    cancelBtn_->setStyleSheet(QStringLiteral("background: rgba(255,255,255,0.16); border-radius: 6px; "
                                             "color: rgba(255,255,255,0.87); padding: 4px 16px;"));
    doneBtn_->setStyleSheet(QStringLiteral("background: #C04CF8; border-radius: 6px; "
                                           "color: rgba(255,255,255,0.87); padding: 4px 16px;"));
    buttons->addWidget(cancelBtn_);
    buttons->addWidget(doneBtn_);
    rightLayout->addLayout(buttons);
    connect(cancelBtn_, &QPushButton::clicked, this, [this] { cancelAction(); });
    connect(doneBtn_, &QPushButton::clicked, this, [this] { doneAction(); });

    loadGeneralSettingViews();
    loadFileLocationViews();
    loadStockServiceViews();
    setType(0);
    QTimer::singleShot(100, this, [this] { setType(0); });
    QPointer<GeneralSettingWindow> self(this);
    settingMenu_->setHander([self](GeneralSettingMenu*, int index) {
        if (self)
            self->setType(index, true);
    });
    updateLanguage();
    // The observer captures this, so it must not outlive the window. It is registered with the
    // window as owner, and the destructor removes it through that owner.
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
}

GeneralSettingWindow::~GeneralSettingWindow()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void GeneralSettingWindow::setType(int type, bool)
{
    type_ = type;
    settingMenu_->setType(type);
    // The stack shows the page and hides the others; a page shown by hand first would never be laid out
    // (the stack sizes the page it shows only as it shows it).
    if (type >= 0 && type < settingViews_.size()) {
        pages_->setCurrentWidget(settingViews_[type]);
        // A page shown for the first time has just been given its size.
        QTimer::singleShot(0, this, [this] { refreshValueLblFrame(); });
        return;
    }
    // Reached only with a number outside the pages: with -1, for instance, the menu marks no entry
    // and the pages are hidden.
    for (QWidget* page : std::as_const(settingViews_))
        page->hide();
}

// Sets the combo box from the stored language, which undoes a choice that was not saved. The
// Cancel and Save captions are renewed here too, although the buttons belong to no single page.
void GeneralSettingWindow::loadGeneralSettingViews()
{
    cancelBtn_->setFont(face(13, QFont::Medium));
    doneBtn_->setFont(face(13, QFont::Medium));
    cancelBtn_->setText(settingText(QStringLiteral("Cancel")));
    doneBtn_->setText(settingText(QStringLiteral("Save")));
    languageLbl_->setText(settingText(QStringLiteral("Language")));
    const int index = languages().indexOf(GeneralSettings::defaults().language());
    // indexOf() gives -1 for a name that is not listed; the box then shows the last of its three
    // entries, index 2.
    languagePopView_->setCurrentIndex(index < 0 ? languages().size() - 1 : index);
}

// Overwrites the four working paths with the stored ones, so an unsaved choice is lost;
// cancelAction() relies on this. The getters of the snapshot, audio and video folders create a
// missing folder, so filling this page can touch the disk.
void GeneralSettingWindow::loadFileLocationViews()
{
    GeneralSettings& settings = GeneralSettings::defaults();
    const QString stored[4] = {settings.defaultProjectPath(), settings.defaultScreenShotPath(),
                               settings.defaultAudioPath(), settings.defaultVideoPath()};
    for (int i = 0; i < 4; ++i) {
        rows_[i].caption->setFont(face(13, QFont::Normal));
        rows_[i].caption->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.6);"));
        rows_[i].value->setFont(face(13, QFont::Normal));
        rows_[i].value->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.87); background: transparent;"));
        rows_[i].path = stored[i].isNull() ? QString(QLatin1String("")) : stored[i];
        rows_[i].caption->setText(settingText(QString::fromUtf8(kRowCaptions[i])));
    }
    refreshValueLblFrame();
}

// setText() replaces whatever was typed, so unsaved keys are dropped here just as unsaved folders
// are in loadFileLocationViews().
void GeneralSettingWindow::loadStockServiceViews()
{
    for (int i = 0; i < 4; ++i) {
        stockCaptions_[i]->setFont(face(13, QFont::Normal));
        stockCaptions_[i]->setText(settingText(QString::fromLatin1(kStockKeys[i].caption)));
        stockKeys_[i]->setText(StockServiceSettings::apiKey(kStockKeys[i].service));
    }
    stockNote_->setFont(face(12, QFont::Normal));
    stockNote_->setText(settingText(QStringLiteral("The stock services answer only with a key of your own, which each "
                                          "service's website gives to its registered users.")));
}

// Places each value label inside its background with 8 pixels free on the left and right. A
// background 300 wide and 28 high gives a text width of 284; a label 16 high then sits at y = (28
// - 16) / 2 = 6. Before the first layout the background can be narrower than 16, and qMax keeps
// the width from going negative.
void GeneralSettingWindow::refreshValueLblFrame()
{
    for (Row& row : rows_) {
        const int width = qMax(0, row.background->width() - 16);
        uikit::setPathText(row.value, row.path, width);
        // adjustSize() serves only to find the height; the width it picks is replaced by
        // setGeometry() below.
        row.value->adjustSize();
        const int height = row.value->height();
        row.value->setGeometry(8, (row.background->height() - height) / 2, width, height);
    }
}

void GeneralSettingWindow::setWorkingPath(int row, const QString& path)
{
    rows_[row].path = path;
    refreshValueLblFrame();
}

void GeneralSettingWindow::updateLanguage()
{
    setTitle(settingText(QStringLiteral("Preferences")));
    setWindowTitle(settingText(QStringLiteral("Preferences")));
    loadGeneralSettingViews();
    loadFileLocationViews();
    loadStockServiceViews();
    settingMenu_->updateLanguage();
}

// Finds the row by its button and opens the chooser at that row's working path. A sender that is
// no row's button leaves row at -1: the chooser then starts in the home folder and its answer is
// dropped.
void GeneralSettingWindow::chooseBtnClicked(QObject* sender)
{
    int row = -1;
    for (int i = 0; i < 4; ++i) {
        if (rows_[i].choose == sender)
            row = i;
    }
    const QString origin = row >= 0 ? rows_[row].path : QDir::homePath();
    QPointer<GeneralSettingWindow> self(this);
    selectPathWithOriginPath(origin, [self, row](const QUrl& url) {
        // The answer can come much later, so the window is checked again. An empty URL means the
        // user cancelled, and the old path stays.
        if (!self || url.isEmpty() || row < 0)
            return;
        self->setWorkingPath(row, url.isLocalFile() ? url.toLocalFile() : url.toString());
    });
}

// Answers through the callback and returns no path: open() does not wait for the user, so this
// method ends while the panel is still up. An installed folderChooser_ takes over completely, and
// no panel is made.
void GeneralSettingWindow::selectPathWithOriginPath(const QString& origin, std::function<void(const QUrl&)> complention)
{
    if (folderChooser_) {
        folderChooser_(origin, std::move(complention));
        return;
    }
    auto* panel = new QFileDialog(this, QString(), origin);
    panel->setFileMode(QFileDialog::Directory);
    panel->setOption(QFileDialog::ShowDirsOnly);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    // The panel is captured as a plain pointer: its deletion on close is left to the event loop,
    // so the selection can still be read while this signal is delivered.
    connect(panel, &QFileDialog::finished, this, [panel, complention](int result) {
        if (!complention)
            return;
        if (result == QDialog::Accepted && !panel->selectedFiles().isEmpty())
            complention(QUrl::fromLocalFile(panel->selectedFiles().first()));
        else
            complention(QUrl());
    });
    panel->open();
}

// Writes folders and keys first and the language last. The language notification makes this window
// reload its widgets from the settings, so anything not yet stored at that point would be
// overwritten by the old values.
void GeneralSettingWindow::doneAction()
{
    GeneralSettings& settings = GeneralSettings::defaults();
    settings.setDefaultProjectPath(rows_[0].path);
    settings.setDefaultScreenShotPath(rows_[1].path);
    settings.setDefaultVideoPath(rows_[3].path);
    settings.setDefaultAudioPath(rows_[2].path);
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    for (int i = 0; i < 4; ++i) {
        const QString key = stockKeys_[i]->text().trimmed();
        const QString name = StockServiceSettings::apiKeyKey(kStockKeys[i].service);
        // An emptied field, or one with only spaces, removes the entry, so no blank key is stored.
        if (key.isEmpty())
            defaults.removeObject(name);
        else
            defaults.setObject(key, name);
    }
    const QString chosen = languagePopView_->currentText();
    // The language is stored before the notification goes out, because observers read the new
    // texts through the settings. An unchanged choice posts nothing.
    if (chosen != settings.language()) {
        settings.setLanguage(chosen);
        foundation::NotificationCenter::defaultCenter().post(
            QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey));
    }
    disappear();
}

// The same window is shown again next time, so the stored values are put back now; otherwise the
// discarded edits would reappear.
void GeneralSettingWindow::cancelAction()
{
    loadGeneralSettingViews();
    loadFileLocationViews();
    loadStockServiceViews();
    disappear();
}

// Closing counts as Cancel. The result is false because the window has already hidden itself and
// must not be destroyed.
bool GeneralSettingWindow::windowShouldClose()
{
    cancelAction();
    return false;
}

// Hides first, so the handler finds the window already off the screen. Both Save and Cancel end
// here.
void GeneralSettingWindow::disappear()
{
    hide();
    if (disapperHander_)
        disapperHander_(this);
}

// Ignoring the event keeps Qt from closing the window itself; the hiding is done by cancelAction()
// through windowShouldClose().
void GeneralSettingWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    windowShouldClose();
}

void GeneralSettingWindow::showEvent(QShowEvent* event)
{
    BaseWindow::showEvent(event);
    // The value labels follow their backgrounds once the layout has sized them.
    QTimer::singleShot(0, this, [this] { refreshValueLblFrame(); });
}

// The labels are measured on the next turn of the event loop, when the layouts have passed the new
// size down to the row backgrounds.
void GeneralSettingWindow::resizeEvent(QResizeEvent* event)
{
    BaseWindow::resizeEvent(event);
    QTimer::singleShot(0, this, [this] { refreshValueLblFrame(); });
}
