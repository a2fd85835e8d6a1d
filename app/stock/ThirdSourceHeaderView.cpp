/*
 * Lays out and drives the header's two rows: the service line with its refresh control, and the
 * media-type options. The numeric list type selects the icon, the name and the options, and
 * showDownloadInfo_ overrides it for the downloaded list. Set that flag before the list type,
 * because the options are built from both when the type is set, and choose the media type last,
 * because it marks one of the options just built. Clicks go to the delegate, and the refresh icon
 * spins until endRefresh is called.
 */
#include "stock/ThirdSourceHeaderView.h"

#include "stock/SelectItemView.h"
#include "stock/SpinningIcon.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BottomLeftFrame.h"
#include "uikit/Localized.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace {

struct Option {
    const char* title;
    quint64 mediaType;
};

// The downloaded list has its own options whatever the list type is. Type 7 falls to the default
// and gets none, which is why layoutRows hides the option row for it.
QList<Option> optionsFor(quint64 listType, bool downloaded)
{
    if (downloaded)
        return {{"Video", 2}, {"Picture", 1}, {"GIF", 3}};
    switch (listType) {
    case 6:
        return {{"Picture", 1}, {"GIF", 3}};
    case 8:
    case 9:
        return {{"Picture", 1}, {"Video", 2}};
    default:
        return {};
    }
}

QString serviceName(quint64 listType)
{
    switch (listType) {
    case 6:
        return QStringLiteral("GIPHY");
    case 7:
        return QStringLiteral("Unsplash");
    case 8:
        return QStringLiteral("Pexels");
    case 9:
        return QStringLiteral("Pixabay");
    default:
        return {};
    }
}

QString serviceIcon(quint64 listType)
{
    switch (listType) {
    case 6:
        return QStringLiteral("ic_giphy");
    case 7:
        return QStringLiteral("ic_unsplash");
    case 8:
        return QStringLiteral("ic_pexels");
    case 9:
        return QStringLiteral("ic_pixabay");
    default:
        return {};
    }
}

QLabel* label(QWidget* parent, int pixelSize, bool bold)
{
    auto* made = new QLabel(parent);
    QFont font = made->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    made->setFont(font);
    made->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 222);"));
    return made;
}

} // namespace

// Members are initialised in the order of their declaration, so desBGView_ and categoryBGView_
// must stay declared before the children that take them as parent.
ThirdSourceHeaderView::ThirdSourceHeaderView(QWidget* parent)
    : QWidget(parent), desBGView_(new QWidget(this)), iconImg_(new QLabel(desBGView_)),
      iconTitleLbl_(label(desBGView_, 13, true)), refreshBtn_(new QToolButton(desBGView_)),
      refreshLbl_(label(desBGView_, 12, false)), refreshLblBtn_(new QToolButton(desBGView_)),
      categoryBGView_(new QWidget(this)),
      categorySelImg_(new QWidget(categoryBGView_)), spin_(new QTimer(this))
{
    categoryBGView_->setAttribute(Qt::WA_StyledBackground);
    categoryBGView_->setStyleSheet(QStringLiteral("background: rgb(31, 31, 31);"));
    categorySelImg_->setAttribute(Qt::WA_StyledBackground);
    categorySelImg_->setStyleSheet(QStringLiteral("background: #C04CF8; border-radius: 1px;"));
    categorySelImg_->setGeometry(0, 0, 32, 2);
    categorySelImg_->hide();
    refreshBtn_->setAutoRaise(true);
    refreshBtn_->setIcon(QIcon(ui::imageNamed(QStringLiteral("ic_stock_refresh"))));
    refreshBtn_->setIconSize(QSize(14, 14));
    refreshBtn_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(refreshBtn_, &QToolButton::clicked, this, [this] { refreshBtnClicked(); });
    refreshLblBtn_->setAutoRaise(true);
    refreshLblBtn_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(refreshLblBtn_, &QToolButton::clicked, this, [this] { refreshBtnClicked(); });
    spin_->setInterval(50);
    connect(spin_, &QTimer::timeout, this, [this] {
        // Each 50 ms tick turns the icon 18 degrees anticlockwise, so 20 ticks make a full turn in
        // one second. The remainder keeps the angle between -360 and 0.
        angle_ = std::fmod(angle_ - 18.0, 360.0);
        // Each step starts from the unturned picture; turning the last result again would blur it
        // more with every tick.
        const QPixmap base = ui::imageNamed(QStringLiteral("ic_stock_refresh"));
        refreshBtn_->setIcon(QIcon(spunAboutCentre(base, angle_)));
    });
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
    updateLanguage();
}

ThirdSourceHeaderView::~ThirdSourceHeaderView()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void ThirdSourceHeaderView::updateLanguage()
{
    refreshLbl_->setText(uikit::localizedString(QStringLiteral("Refresh")));
    // Only types 6 to 9 have a service name; for others the line keeps its text. The name replaces
    // %@ after the lookup, so a translation can place it anywhere.
    if (sourceListType_ >= 6 && sourceListType_ <= 9)
        iconTitleLbl_->setText(uikit::localizedString(QStringLiteral("Powered by %@"))
                                   .replace(QStringLiteral("%@"), serviceName(sourceListType_)));
}

void ThirdSourceHeaderView::setShowDownloadInfo(bool downloaded)
{
    showDownloadInfo_ = downloaded;
    // Laid out on the next turn, after the calls that follow in this one.
    QPointer<ThirdSourceHeaderView> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->layoutRows();
    });
}

void ThirdSourceHeaderView::layoutRows()
{
    desBGView_->setHidden(showDownloadInfo_);
    // Type 7 has no options, so its row is hidden unless the downloaded list is shown. With the
    // service line hidden, the option row moves up to y 0.
    const bool options = showDownloadInfo_ || sourceListType_ != 7;
    categoryBGView_->setVisible(options);
    desBGView_->setGeometry(0, 0, width(), kRowHeight);
    categoryBGView_->setGeometry(0, showDownloadInfo_ ? 0 : kRowHeight, width(), kRowHeight);
    iconImg_->setGeometry(20, 11, 18, 18);
    // At a width of 300 the title runs from 44 to 194, the refresh icon from 208 to 230 and its
    // label from 230 to 280. Below 150 the title's width stops at zero.
    iconTitleLbl_->setGeometry(44, 0, std::max(0, width() - 150), kRowHeight);
    refreshLbl_->setGeometry(width() - 20 - 50, 0, 50, kRowHeight);
    refreshLblBtn_->setGeometry(refreshLbl_->geometry());
    // The button covers the label exactly and has to lie above it to receive the clicks.
    refreshLblBtn_->raise();
    refreshBtn_->setGeometry(width() - 20 - 50 - 22, 9, 22, 22);
}

int ThirdSourceHeaderView::wantedHeight() const
{
    // One row takes 40 points, both take 80. The flag counts at once here, even while the layout
    // it asked for is still waiting.
    return showDownloadInfo_ || sourceListType_ == 7 ? kRowHeight : 2 * kRowHeight;
}

void ThirdSourceHeaderView::resizeEvent(QResizeEvent*)
{
    layoutRows();
}

// Replaces the options with those of the new type. They start unselected, and sourceMediaType_
// keeps its old value until setSourceMediaType is called.
void ThirdSourceHeaderView::setSourceListType(quint64 type)
{
    sourceListType_ = type;
    categoryBGView_->show();
    updateLanguage();
    qDeleteAll(options_);
    options_.clear();
    // A type without an icon leaves the picture as it was.
    if (const QString icon = serviceIcon(type); !icon.isEmpty())
        iconImg_->setPixmap(ui::imageNamed(icon).scaled(18, 18, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    const QList<Option> list = optionsFor(type, showDownloadInfo_);
    for (int i = 0; i < list.size(); ++i) {
        auto* item = new SelectItemView(categoryBGView_);
        // 14 points above the row's foot, the bar 10 points above it, centred under the item.
        item->setGeometry(20 + 74 * i, kRowHeight - 14 - 18, 74, 18);
        item->setTitle(QString::fromLatin1(list[i].title));
        item->mediaType = list[i].mediaType;
        QPointer<ThirdSourceHeaderView> self(this);
        item->selectHandle = [self](SelectItemView* chosen) {
            if (!self)
                return;
            // The selection is stored and drawn before the delegate hears of it, so
            // sourceMediaType() already gives the new value inside the callback.
            self->setSourceMediaType(chosen->mediaType);
            if (self->delegate)
                self->delegate->sourceHeaderViewDidSelectMediaType(self, self->sourceMediaType_);
        };
        item->show();
        options_.append(item);
    }
    layoutRows();
}

// The type is stored even when no option carries it, as for list type 7, which has none.
void ThirdSourceHeaderView::setSourceMediaType(quint64 type)
{
    sourceMediaType_ = type;
    for (SelectItemView* item : options_) {
        item->setIsSelected(item->mediaType == type);
        if (item->mediaType == type) {
            // The 32-point bar is centred in the 74-point item: (74 - 32) / 2 = 21. Under the
            // first item, at x 20, it starts at 41; under the second, at 94, it starts at 115.
            categorySelImg_->setGeometry(item->x() + 21, kRowHeight - 10 - 2, 32, 2);
            categorySelImg_->show();
            categorySelImg_->raise();
        }
    }
}

void ThirdSourceHeaderView::setHiddenRefresh(bool hidden)
{
    refreshBtn_->setHidden(hidden);
    refreshLbl_->setHidden(hidden);
    refreshLblBtn_->setHidden(hidden);
}

void ThirdSourceHeaderView::refreshBtnClicked()
{
    // Each spin starts from the upright picture. A click during a spin restarts it and asks the
    // delegate again.
    angle_ = 0;
    spin_->start();
    if (delegate)
        delegate->sourceHeaderViewDidRefresh(this);
}

void ThirdSourceHeaderView::endRefresh()
{
    spin_->stop();
    // The timer can stop in mid-turn, so the upright picture is put back.
    refreshBtn_->setIcon(QIcon(ui::imageNamed(QStringLiteral("ic_stock_refresh"))));
}

bool ThirdSourceHeaderView::isRefreshing() const
{
    return spin_->isActive();
}
