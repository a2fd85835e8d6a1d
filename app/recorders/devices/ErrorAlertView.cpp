/*
 * Builds a backdrop with a panel over it and turns a button click into a call of the stored
 * handler, followed by the overlay's own removal. Callers set the title, file and handler, then
 * attach it with showInView, which hands ownership to the host through Qt parenting. setFileURL
 * settles whether the second button saves, and saveAction reads that state at click time.
 */
#include "recorders/devices/ErrorAlertView.h"

#include "uikit/Localized.h"

#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

namespace {

QString buttonStyle(const char* background)
{
    return QStringLiteral("QPushButton { color: rgba(255, 255, 255, 222); background-color: %1; border-radius: 10px;"
                          " font-family: \"Helvetica Neue\"; font-size: 18px; }")
        .arg(QLatin1String(background));
}

} // namespace

ErrorAlertView* ErrorAlertView::view()
{
    return new ErrorAlertView;
}

ErrorAlertView::ErrorAlertView(QWidget* parent) : QWidget(parent)
{
    m_bgView = new QWidget(this);
    m_bgView->setAttribute(Qt::WA_StyledBackground);
    m_bgView->setStyleSheet(QStringLiteral("background-color: rgba(51, 51, 51, 222);"));
    m_contentCV = new QWidget(this);
    m_contentCV->resize(420, 200);
    m_alertTitleLbl = new QLabel(m_contentCV);
    m_alertTitleLbl->setGeometry(20, 30, 380, 60);
    m_alertTitleLbl->setAlignment(Qt::AlignCenter);
    m_alertTitleLbl->setWordWrap(true);
    m_alertTitleLbl->setStyleSheet(QStringLiteral("color: white; font-size: 16px;"));
    m_retryBtn = new QPushButton(uikit::localizedString(QStringLiteral("Re-record")), m_contentCV);
    m_retryBtn->setGeometry(40, 120, 160, 44);
    m_retryBtn->setStyleSheet(buttonStyle("#737373"));
    m_saveBtn = new QPushButton(m_contentCV);
    m_saveBtn->setGeometry(220, 120, 160, 44);
    m_saveBtn->setStyleSheet(buttonStyle("#FF4F4F"));
    connect(m_retryBtn, &QPushButton::clicked, this, [this] { retryAction(); });
    connect(m_saveBtn, &QPushButton::clicked, this, [this] { saveAction(); });
    m_initSize = m_contentCV->size();
    // Gives the second button its first caption, so it must come after m_saveBtn is created.
    setSupportSave(false);
}

void ErrorAlertView::setAlertTitle(const QString& title)
{
    m_alertTitleLbl->setText(title);
}

QString ErrorAlertView::alertTitle() const
{
    return m_alertTitleLbl->text();
}

void ErrorAlertView::setFileURL(const QUrl& url)
{
    m_fileURL = url;
    // A URL without a scheme does not count as local, so "/tmp/a.mov" is taken from path(); the
    // whole string serves only when the path is empty.
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.path().isEmpty() ? url.toString() : url.path();
    setSupportSave(!path.isEmpty() && QFileInfo(path).isFile());
}

void ErrorAlertView::setSupportSave(bool support)
{
    m_supportSave = support;
    m_saveBtn->setText(uikit::localizedString(support ? QStringLiteral("Save") : QStringLiteral("Done")));
}

void ErrorAlertView::showInView(QWidget* host)
{
    if (!host)
        return;
    // Reparenting hides a widget, so show() has to come after it.
    setParent(host);
    setGeometry(host->rect());
    layoutPanel();
    raise();
    show();
}

// Can run inside a button's clicked signal, so deletion is left to the event loop.
void ErrorAlertView::hidden()
{
    hide();
    setParent(nullptr);
    deleteLater();
}

void ErrorAlertView::retryAction()
{
    // The handler may destroy this overlay, for instance along with its host; the guarded pointer
    // then turns null and hidden() is skipped.
    QPointer<ErrorAlertView> self(this);
    if (m_hander)
        m_hander(ReRecord);
    if (self)
        hidden();
}

void ErrorAlertView::saveAction()
{
    QPointer<ErrorAlertView> self(this);
    if (m_hander)
        m_hander(m_supportSave ? Save : Done);
    if (self)
        hidden();
}

void ErrorAlertView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void ErrorAlertView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void ErrorAlertView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPanel();
}

// An 800 × 600 overlay puts the 420 × 200 panel at (190, 200); a 400 × 300 one narrows it to 400 ×
// 200 at (0, 50).
void ErrorAlertView::layoutPanel()
{
    // The panel keeps its laid-out size, centred, shrunk only to fit a smaller overlay.
    const int w = std::min(m_initSize.width(), width());
    const int h = std::min(m_initSize.height(), height());
    m_bgView->setGeometry(rect());
    m_contentCV->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}
