#include "uikit/FileNotFoundWindow.h"

#include "platform/ui/BottomLeftFrame.h"
#include "uikit/SystemColorManager.h"
#include "uikit/SystemFontManager.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {

constexpr int kTitleWidth = 398;
constexpr int kTextWidth = 380;

double wrappedHeight(const QLabel* label, int width)
{
    if (label->text().isEmpty())
        return 0;
    return std::ceil(QFontMetricsF(label->font())
                         .boundingRect(QRectF(0, 0, width, 1e7), Qt::TextWordWrap, label->text())
                         .height());
}

QString buttonStyle(bool confirm)
{
    const QColor accent = SystemColorManager::systemColorManager().mainColor();
    if (confirm)
        return QStringLiteral("QPushButton { background: %1; color: white; border-radius: 4px; }").arg(accent.name());
    return QStringLiteral("QPushButton { background: rgba(%1, %2, %3, 26); color: %4; border: 1px solid %4; "
                          "border-radius: 4px; }")
        .arg(accent.red())
        .arg(accent.green())
        .arg(accent.blue())
        .arg(accent.name());
}

} // namespace

FileNotFoundWindow::FileNotFoundWindow()
    : QWidget(nullptr, Qt::Window), contendView_(new QWidget(this)), iconImg_(new QLabel(contendView_)),
      titleLbl_(new QLabel(contendView_)), subtitleLbl_(new QLabel(contendView_)),
      cancelBtn_(new QPushButton(contendView_)), openBtn_(new QPushButton(contendView_)),
      otherBtn_(new QPushButton(contendView_))
{
    contendView_->setObjectName(QStringLiteral("contendView"));
    contendView_->setAttribute(Qt::WA_StyledBackground);
    contendView_->setStyleSheet(QStringLiteral("#contendView { background: #36353D; }"));
    titleLbl_->setWordWrap(true);
    subtitleLbl_->setWordWrap(true);
    titleLbl_->setFont(SystemFontManager::systemFontManager().title1());
    subtitleLbl_->setFont(SystemFontManager::systemFontManager().subTitle2());
    titleLbl_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 222);"));
    subtitleLbl_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 153);"));
    iconImg_->setGeometry(40, 0, 56, 56);
    for (QPushButton* button : {cancelBtn_, otherBtn_})
        button->setStyleSheet(buttonStyle(false));
    openBtn_->setStyleSheet(buttonStyle(true));
    for (QPushButton* button : {cancelBtn_, openBtn_, otherBtn_})
        button->setFont(uikit::systemFontOfSize(14, QFont::Bold));
    connect(cancelBtn_, &QPushButton::clicked, this, [this] { report(0); });
    connect(openBtn_, &QPushButton::clicked, this, [this] { report(1); });
    connect(otherBtn_, &QPushButton::clicked, this, [this] { report(2); });
    otherBtn_->hide();
    updateInfoDict({});
}

std::unique_ptr<FileNotFoundWindow> FileNotFoundWindow::window()
{
    return std::make_unique<FileNotFoundWindow>();
}

void FileNotFoundWindow::report(unsigned result)
{
    if (operationHandle_)
        operationHandle_(this, result);
}

void FileNotFoundWindow::updateInfoDict(const QVariantMap& info)
{
    titleLbl_->setText(info.value(QStringLiteral("AlertWindowTitleKey")).toString());
    subtitleLbl_->setText(info.value(QStringLiteral("AlertWindowSubTitleKey")).toString());
    const double t = wrappedHeight(titleLbl_, kTitleWidth);
    const double u = wrappedHeight(subtitleLbl_, kTextWidth);
    const int h = int(std::max(100.0, t + u + 8 + 24) + 86);
    setFixedSize(kWidth, h);
    contendView_->setGeometry(0, 0, kWidth, h);
    ui::setFrame(iconImg_, QRectF(40, h - 24 - 56, 56, 56));
    ui::setFrame(titleLbl_, QRectF(122, h - t - 24, kTitleWidth, t));
    ui::setFrame(subtitleLbl_, QRectF(122, (h - t - 24) - 8 - u, kTextWidth, u));

    const auto fittedWidth = [](QPushButton* button) {
        return std::ceil(QFontMetricsF(button->font()).horizontalAdvance(button->text())) + 20;
    };
    const QString cancel = info.value(QStringLiteral("AlertWindowCancelBtnKey")).toString();
    cancelBtn_->setText(cancel);
    cancelBtn_->setVisible(!cancel.isEmpty());
    const double cancelWidth = fittedWidth(cancelBtn_);
    // A long cancel title grows to the left, a long confirm title to the right.
    ui::setFrame(cancelBtn_, cancelWidth > 111 ? QRectF(268 - (cancelWidth - 111), 28, cancelWidth, 32)
                                               : QRectF(268, 28, 111, 32));
    openBtn_->setText(info.value(QStringLiteral("AlertWindowConfirmBtnKey")).toString());
    ui::setFrame(openBtn_, QRectF(391, 28, std::max(111.0, fittedWidth(openBtn_)), 32));
    const QString other = info.value(QStringLiteral("AlertWindowOtherBtnKey")).toString();
    otherBtn_->setText(other);
    otherBtn_->setVisible(!other.isEmpty());
    ui::setFrame(otherBtn_, QRectF(122, 28, std::max(111.0, fittedWidth(otherBtn_)), 32));
}
