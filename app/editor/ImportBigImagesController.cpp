/*
 * Builds a fixed-size frameless notice with a check box and an OK button, and reports its closing
 * to one handler. OK and the window's close event both lead to that handler, and reporting_ keeps
 * the two from reporting the same closing twice. The texts are set again whenever the language
 * notification arrives.
 */
#include "editor/ImportBigImagesController.h"

#include "platform/foundation/NotificationCenter.h"
#include "uikit/BaseButton.h"
#include "uikit/EditImages.h"
#include "uikit/Localized.h"

#include <QCloseEvent>
#include <QFontInfo>
#include <QLabel>

namespace {
// Asks for the named face and checks with QFontInfo what the system would really use, as QFont
// itself silently substitutes a missing face.
QFont noticeFont(const char* face, int size, QFont::Weight weight)
{
    QFont font(QString::fromLatin1(face));
    // A missing face falls back to the system font of the same size and weight.
    if (!QFontInfo(font).exactMatch())
        font = QFont();
    font.setPixelSize(size);
    font.setWeight(weight);
    return font;
}

const char* const kTextColor = "color: rgba(255, 255, 255, 222);";
} // namespace

ImportBigImagesController::ImportBigImagesController(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint),
      titleLbl_(new QLabel(this)),
      selectBtn_(new BaseButton(this)),
      selectLbl_(new QLabel(this)),
      confirmBtn_(new BaseButton(this))
{
    setObjectName(QStringLiteral("ImportBigImagesController"));
    resize(kWidth, kHeight);
    setStyleSheet(QStringLiteral("ImportBigImagesController { background: #232227; }"));
    // A QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    titleLbl_->setFont(noticeFont("SFProText-Regular", 14, QFont::Normal));
    titleLbl_->setStyleSheet(QString::fromLatin1(kTextColor));
    titleLbl_->setWordWrap(true);
    titleLbl_->setGeometry(30, 30, kWidth - 60, 60);
    selectLbl_->setFont(noticeFont("SFProText-Regular", 13, QFont::Normal));
    selectLbl_->setStyleSheet(QString::fromLatin1(kTextColor));
    // The bottom row shares one centre line at y = 142: the box spans 134 to 150, its label 130 to
    // 154 and the OK button 126 to 158. Change these offsets together.
    selectBtn_->setGeometry(30, kHeight - 48, 16, 16);
    selectBtn_->setFlat(true);
    selectLbl_->setGeometry(52, kHeight - 52, 300, 24);
    confirmBtn_->setBackgroundColor(QColor(QStringLiteral("#C04CF8")))->setCornerRadius(4);
    confirmBtn_->setATFont(noticeFont("SFProText-Medium", 13, QFont::Medium))->setATColor(QColor(Qt::white));
    confirmBtn_->setGeometry(kWidth - 30 - 100, kHeight - 56, 100, 32);
    connect(selectBtn_, &QPushButton::clicked, this, [this] { selectBtnClicked(); });
    connect(confirmBtn_, &QPushButton::clicked, this, [this] { confirmBtnClicked(); });

    isSelectBtn_ = false;
    selectBtn_->setIcon(editimages::named(QStringLiteral("checkbox_main_off")));
    // Keeps the name of the image shown, as the icon itself does not tell it.
    selectBtn_->setProperty("imageName", QStringLiteral("checkbox_main_off"));
    updateLanguage();
    // The observer captures this and is registered with this as its owner, which is what the
    // destructor removes it by.
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
}

ImportBigImagesController::~ImportBigImagesController()
{
    // Without this a later language change would call into a destroyed notice.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void ImportBigImagesController::updateLanguage()
{
    titleLbl_->setText(uikit::localizedString(QStringLiteral(
        "The file is too large to import. It will be compressed and imported automatically later.")));
    selectLbl_->setText(uikit::localizedString(QStringLiteral("Don't remind me again")));
    confirmBtn_->setATString(uikit::localizedString(QStringLiteral("OK")));
}

// Flips the choice and redraws the box; the choice is only kept here, for the handler to read
// through isSelectBtn().
void ImportBigImagesController::selectBtnClicked()
{
    isSelectBtn_ = !isSelectBtn_;
    const QString image = isSelectBtn_ ? QStringLiteral("checkbox_main_on") : QStringLiteral("checkbox_main_off");
    selectBtn_->setIcon(editimages::named(image));
    selectBtn_->setProperty("imageName", image);
    // Without the images the box shows its state as a mark.
    if (selectBtn_->icon().isNull())
        selectBtn_->setText(isSelectBtn_ ? QStringLiteral("✓") : QString());
}

void ImportBigImagesController::confirmBtnClicked()
{
    // The notice does not close itself: the handler closes it.
    if (!closeHandle_)
        return;
    // A handler that calls close() re-enters closeEvent() while this is set, and that event is
    // then just accepted.
    reporting_ = true;
    // Calling a copy keeps the running function alive even if the handler sets another one.
    auto handle = closeHandle_;
    handle(this);
    reporting_ = false;
}

// Reports a closing that did not start from OK, then accepts the event, so the handler cannot keep
// the window open.
void ImportBigImagesController::closeEvent(QCloseEvent* event)
{
    if (closeHandle_ && !reporting_) {
        reporting_ = true;
        auto handle = closeHandle_;
        handle(this);
        reporting_ = false;
    }
    event->accept();
}
