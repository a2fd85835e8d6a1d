#include "shell/UserConnectWindow.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextHelpers.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/GeneralSettings.h"
#include "shell/RequestServerNet.h"
#include "shell/ShellServices.h"
#include "uikit/Localized.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kShownKey = QStringLiteral("UserConnectWindowShowKey");

QString connectText(const QString& key)
{
    return GeneralSettings::defaults().localizedString(key);
}
} // namespace

bool UserConnectWindow::needShowConnect()
{
    return !foundation::UserDefaults::standardUserDefaults().objectForKey(kShownKey).isValid();
}

UserConnectWindow* UserConnectWindow::window()
{
    return new UserConnectWindow;
}

UserConnectWindow::UserConnectWindow() : QWidget(nullptr, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setStyleSheet(QStringLiteral("background: #1F1F1F;"));
    resize(420, 360);
    auto* layout = new QVBoxLayout(this);
    contendView_ = new QWidget(this);
    auto* inner = new QVBoxLayout(contendView_);
    contendImg_ = new QLabel(contendView_);
    contendImg_->setAlignment(Qt::AlignCenter);
    contendImg_->setMinimumHeight(140);
    infoLbl3_ = new QLabel(contendView_);
    QFont question = infoLbl3_->font();
    question.setPointSize(13);
    question.setWeight(QFont::Black);
    infoLbl3_->setFont(question);
    infoLbl3_->setStyleSheet(QStringLiteral("color: white;"));
    infoLbl3_->setAlignment(Qt::AlignCenter);
    auto* emailBGView = new QWidget(contendView_);
    emailBGView->setStyleSheet(QStringLiteral("background: rgba(255,255,255,0.14); border-radius: 22px;"));
    auto* emailLayout = new QVBoxLayout(emailBGView);
    emailField_ = new QLineEdit(emailBGView);
    emailField_->setStyleSheet(QStringLiteral("background: transparent; color: white; border: none;"));
    emailLayout->addWidget(emailField_);
    subscribeBtn_ = new QPushButton(contendView_);
    subscribeBtn_->setMinimumHeight(40);
    subscribeBtn_->setStyleSheet(QStringLiteral("background: #C04CF8; color: white; border-radius: 20px;"));
    connect(subscribeBtn_, &QPushButton::clicked, this, [this] { subscribtnClicked(); });
    inner->addWidget(contendImg_);
    inner->addWidget(infoLbl3_);
    inner->addWidget(emailBGView);
    inner->addWidget(subscribeBtn_);
    layout->addWidget(contendView_);
    successLbl_ = new QLabel(this);
    successLbl_->setAlignment(Qt::AlignCenter);
    successLbl_->setStyleSheet(QStringLiteral("background: rgba(0,0,0,0.8); color: white; border-radius: 6px; padding: 10px;"));
    successLbl_->hide();

    setFocus();
    auto& store = foundation::UserDefaults::standardUserDefaults();
    store.setObject(QStringLiteral("YES"), kShownKey);
    store.synchronize();
    updateLanguage();
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
}

UserConnectWindow::~UserConnectWindow()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void UserConnectWindow::updateLanguage()
{
    const QString language = GeneralSettings::defaults().language();
    const QString picture = language == QLatin1String("简体中文")   ? QStringLiteral("connect_bg_icon_ch")
                            : language == QLatin1String("繁體中文") ? QStringLiteral("connect_bg_icon_cnT")
                                                                    : QStringLiteral("connect_bg_icon_en");
    contendImg_->setObjectName(picture);
    infoLbl3_->setText(connectText(QStringLiteral("Where should we send the infos?")));
    emailField_->setPlaceholderText(connectText(QStringLiteral("Enter your email")));
    QFont font = subscribeBtn_->font();
    font.setPointSize(14);
    font.setWeight(QFont::DemiBold);
    subscribeBtn_->setFont(font);
    subscribeBtn_->setText(connectText(QStringLiteral("Subscribe Now")));
}

void UserConnectWindow::checkAndShow()
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
}

void UserConnectWindow::subscribtnClicked()
{
    const QString address = emailField_->text().trimmed();
    if (address.isEmpty() || !foundation::isValidEmail(address))
        return;
    QPointer<UserConnectWindow> self(this);
    TavloServerManager::manager().connectToUserWithEmail(
        address, [self](const QVariant&, const std::optional<RequestError>& error) {
            if (!self || error)
                return;
            self->successLbl_->setText(connectText(QStringLiteral("You have successfully subscribed!")));
            self->successLbl_->adjustSize();
            self->successLbl_->move(self->rect().center() - self->successLbl_->rect().center());
            self->successLbl_->show();
            self->successLbl_->raise();
            QTimer::singleShot(3500, self->successLbl_, &QWidget::hide);
            QTimer::singleShot(1000, self, [self] {
                if (self)
                    self->close();
            });
        });
}

bool UserConnectWindow::windowShouldClose()
{
    if (closeHandle_)
        closeHandle_();
    return true;
}

void UserConnectWindow::closeEvent(QCloseEvent* event)
{
    if (windowShouldClose())
        event->accept();
    else
        event->ignore();
}

void UserConnectWindow::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
}
