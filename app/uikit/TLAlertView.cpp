#include "uikit/TLAlertView.h"

#include "uikit/SystemFontManager.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

#include <cmath>

TLAlertView::TLAlertView(QWidget* parent) : QWidget(parent)
{
    setUp();
}

TLAlertView* TLAlertView::alertView()
{
    return new TLAlertView;
}

void TLAlertView::setUp()
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    titleField_ = new QLabel(this);
    titleField_->setGeometry(0, 16, 190, 18);
    titleField_->setAlignment(Qt::AlignCenter);
    titleField_->setFont(uikit::systemFontOfSize(18));
    // Its own look, whatever style sheet the host carries.
    titleField_->setStyleSheet(QStringLiteral("background: transparent; color: rgba(255, 255, 255, 222);"));
}

void TLAlertView::showFromView(QWidget* view, const QString& title)
{
    // A view that is not inside a window has no content to lay the toast over;
    // a window on screen is its own content.
    if (!view || (!view->parentWidget() && !view->isVisible())) {
        deleteLater();
        return;
    }
    showInView(view->window(), title);
}

void TLAlertView::showInView(QWidget* host, const QString& title)
{
    if (!host)
        return;
    titleField_->setWordWrap(false);
    titleField_->setText(title);
    const QFontMetricsF metrics(titleField_->font());
    const double fittedWidth = std::ceil(metrics.horizontalAdvance(title));
    const double lineHeight = std::ceil(metrics.height());
    const double w = std::max(fittedWidth + 10, 200.0);
    const double hostWidth = host->width(), hostHeight = host->height();
    setParent(host);
    // Host geometry is y down; both layouts are centred vertically, so they read the same.
    if (w < hostWidth - 30) {
        setGeometry(QRectF((hostWidth - w) / 2, (hostHeight - 60) / 2, w, 60).toRect());
        titleField_->setGeometry(QRectF(0, (60 - lineHeight) / 2, w, lineHeight).toRect());
    } else {
        titleField_->setWordWrap(true);
        const double textWidth = hostWidth - 30;
        const double t = std::ceil(metrics.boundingRect(QRectF(0, 0, textWidth, 1e7), Qt::TextWordWrap, title).height());
        setGeometry(QRectF(10, (hostHeight - t) / 2, hostWidth - 20, t + 10).toRect());
        titleField_->setGeometry(QRectF(0, 5, hostWidth - 20 - 10, t).toRect());
    }
    show();
    raise();
    // The toast goes by itself; the host owns it until then.
    auto* removal = findChild<QTimer*>(QStringLiteral("removal"));
    if (!removal) {
        removal = new QTimer(this);
        removal->setObjectName(QStringLiteral("removal"));
        removal->setSingleShot(true);
        connect(removal, &QTimer::timeout, this, &QObject::deleteLater);
    }
    removal->start(kLifetimeMs);
}

void TLAlertView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(box, QColor::fromRgbF(0, 0, 0, 0.8f));
}
