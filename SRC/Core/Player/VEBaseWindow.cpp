#include "Core/Player/VEBaseWindow.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

// The bar: paints its colour, moves the window when dragged and zooms it on a double click.
class VEBaseWindow::TitleBar : public QWidget {
public:
    explicit TitleBar(VEBaseWindow* window) : QWidget(window), m_window(window) {}
    QColor color;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (color.alpha() == 0)
            return;
        QPainter painter(this);
        painter.fillRect(rect(), color);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(event);
        QWindow* handle = m_window->windowHandle();
        if (!handle)
            return;
        const Qt::Edges edges = m_window->edgesAt(mapTo(m_window, event->position().toPoint()));
        if (edges)
            handle->startSystemResize(edges);
        else
            handle->startSystemMove();
        event->accept();
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_window->toggleZoom();
    }

private:
    VEBaseWindow* m_window;
};

// The title: one line, centred, shortened in the middle when it does not fit;
// rich text is drawn by the label itself.
class VEBaseWindow::TitleLabel : public QLabel {
public:
    explicit TitleLabel(QWidget* parent) : QLabel(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAlignment(Qt::AlignCenter);
        setTextInteractionFlags(Qt::NoTextInteraction);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (textFormat() == Qt::RichText)
            return QLabel::paintEvent(event);
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, width());
        painter.drawText(rect(), Qt::AlignCenter, shown);
    }
};

namespace {
const QColor kDefaultBarColor(0, 0, 0, qRound(0.87 * 255));
const QColor kDefaultTitleColor(255, 255, 255, qRound(0.87 * 255));

QToolButton* makeWindowButton(QWidget* parent, const char* color, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(12, 12);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 6px; background: %1; }"
                                         "QToolButton:pressed { background: #808080; }")
                              .arg(QLatin1String(color)));
    return button;
}
} // namespace

VEBaseWindow::VEBaseWindow(QWidget* parent) : VEBaseWindow(0, parent) {}

VEBaseWindow::VEBaseWindow(double titleLeftOffset, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_titleLeftOffset(titleLeftOffset)
{
    setMouseTracking(true);
    setContentsMargins(kResizeBorder, kTitleBarHeight, kResizeBorder, kResizeBorder);
    setMinimumSize(240, kTitleBarHeight + 2 * kResizeBorder);
    loadBaseViews();
}

VEBaseWindow::~VEBaseWindow() = default;

QWidget* VEBaseWindow::titleBarView() const { return m_titleBarView; }

QLabel* VEBaseWindow::titleLbl() const { return m_titleLbl; }

void VEBaseWindow::loadBaseViews()
{
    if (!m_titleBarView) {
        m_titleBarView = new TitleBar(this);
        m_titleBarView->setObjectName(QStringLiteral("VETitleBarView"));
        m_titleBarView->setGeometry(0, 0, width(), kTitleBarHeight);
        m_titleBarView->color = titleBackgroundColor();
        m_closeButton = makeWindowButton(m_titleBarView, "#FF5F57", "VEWindowCloseButton");
        m_miniaturizeButton = makeWindowButton(m_titleBarView, "#FEBC2E", "VEWindowMiniaturizeButton");
        m_zoomButton = makeWindowButton(m_titleBarView, "#28C840", "VEWindowZoomButton");
        connect(m_closeButton, &QToolButton::clicked, this, [this] { close(); });
        connect(m_miniaturizeButton, &QToolButton::clicked, this, [this] { showMinimized(); });
        connect(m_zoomButton, &QToolButton::clicked, this, [this] { toggleZoom(); });
    }
    if (m_titleLbl)
        return;
    const double barWidth = m_titleBarView->width();
    const double barHeight = m_titleBarView->height();
    m_labelInsetX = titleInsetForOffset(m_titleLeftOffset);
    m_labelInsetY = (barHeight - kTitleLabelHeight) / 2;
    m_titleLbl = new TitleLabel(m_titleBarView);
    m_titleLbl->setObjectName(QStringLiteral("VETitleLabel"));
    QFont font = m_titleLbl->font();
    font.setPointSizeF(13);
    m_titleLbl->setFont(font);
    QPalette palette = m_titleLbl->palette();
    palette.setColor(QPalette::WindowText, titleColor());
    m_titleLbl->setPalette(palette);
    m_titleLbl->setGeometry(QRectF(m_labelInsetX, m_labelInsetY, std::max(0.0, barWidth - 2 * m_labelInsetX),
                                   std::max(0.0, barHeight - 2 * m_labelInsetY))
                                .toRect());
    m_titleLbl->setText(m_titleString);
    layoutTitleBar();
}

void VEBaseWindow::setTitleString(const QString& title)
{
    m_titleString = title;
    setWindowTitle(title);
    if (m_titleLbl) {
        m_titleLbl->setTextFormat(Qt::PlainText);
        m_titleLbl->setText(title);
    }
}

void VEBaseWindow::setTitleAttribuString(const QString& html)
{
    m_titleAttribuString = html;
    if (m_titleLbl) {
        m_titleLbl->setTextFormat(Qt::RichText);
        m_titleLbl->setText(html);
    }
}

QColor VEBaseWindow::titleBackgroundColor() const { return m_titleBackgroundColor.value_or(kDefaultBarColor); }

void VEBaseWindow::setTitleBackgroundColor(const std::optional<QColor>& color)
{
    m_titleBackgroundColor = color;
    if (m_titleBarView) {
        m_titleBarView->color = titleBackgroundColor();
        m_titleBarView->update();
    }
}

QColor VEBaseWindow::titleColor() const { return m_titleColor.value_or(kDefaultTitleColor); }

void VEBaseWindow::setTitleColor(const std::optional<QColor>& color)
{
    m_titleColor = color;
    if (m_titleLbl) {
        QPalette palette = m_titleLbl->palette();
        palette.setColor(QPalette::WindowText, titleColor());
        m_titleLbl->setPalette(palette);
        m_titleLbl->update();
    }
}

void VEBaseWindow::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

Qt::Edges VEBaseWindow::edgesAt(const QPoint& point) const
{
    if (isMaximized() || isFullScreen())
        return {};
    Qt::Edges edges;
    if (point.x() < kResizeBorder)
        edges |= Qt::LeftEdge;
    if (point.x() >= width() - kResizeBorder)
        edges |= Qt::RightEdge;
    if (point.y() < kResizeBorder)
        edges |= Qt::TopEdge;
    if (point.y() >= height() - kResizeBorder)
        edges |= Qt::BottomEdge;
    return edges;
}

void VEBaseWindow::paintEvent(QPaintEvent*)
{
    if (!m_backgroundColor.isValid())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), m_backgroundColor);
}

void VEBaseWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutTitleBar();
}

void VEBaseWindow::layoutTitleBar()
{
    if (!m_titleBarView)
        return;
    m_titleBarView->setGeometry(0, 0, width(), m_titleBarView->height());
    m_titleBarView->raise();
    const int buttonY = (m_titleBarView->height() - 12) / 2;
    m_closeButton->move(10, buttonY);
    m_miniaturizeButton->move(30, buttonY);
    m_zoomButton->move(50, buttonY);
    if (m_titleLbl) {
        // The label keeps its distances from the bar's edges as the bar grows.
        const QRectF bar(0, 0, m_titleBarView->width(), m_titleBarView->height());
        m_titleLbl->setGeometry(QRectF(m_labelInsetX, m_labelInsetY, std::max(0.0, bar.width() - 2 * m_labelInsetX),
                                       std::max(0.0, bar.height() - 2 * m_labelInsetY))
                                    .toRect());
    }
}

void VEBaseWindow::mousePressEvent(QMouseEvent* event)
{
    const Qt::Edges edges = edgesAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && edges && windowHandle()) {
        windowHandle()->startSystemResize(edges);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void VEBaseWindow::mouseMoveEvent(QMouseEvent* event)
{
    const Qt::Edges edges = edgesAt(event->position().toPoint());
    if ((edges & Qt::LeftEdge && edges & Qt::TopEdge) || (edges & Qt::RightEdge && edges & Qt::BottomEdge))
        setCursor(Qt::SizeFDiagCursor);
    else if ((edges & Qt::RightEdge && edges & Qt::TopEdge) || (edges & Qt::LeftEdge && edges & Qt::BottomEdge))
        setCursor(Qt::SizeBDiagCursor);
    else if (edges & (Qt::LeftEdge | Qt::RightEdge))
        setCursor(Qt::SizeHorCursor);
    else if (edges & (Qt::TopEdge | Qt::BottomEdge))
        setCursor(Qt::SizeVerCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

void VEBaseWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        // A zoomed window has no border to resize by.
        const int border = isMaximized() || isFullScreen() ? 0 : kResizeBorder;
        setContentsMargins(border, kTitleBarHeight, border, border);
    }
    QWidget::changeEvent(event);
}

void VEBaseWindow::toggleZoom()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}
