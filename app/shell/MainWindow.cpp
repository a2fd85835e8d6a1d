/*
 * Builds the start window in two stages: a frame with title, size and background, then the columns
 * of panes inside it. The plain constructor runs both at once, while the frame-only one leaves the
 * second to a later buildContent() call. Building the frame also registers the window in a pointer
 * shared by the process, which mainWindow() reads under a lock and the destructor clears. The
 * create and project panes start empty, with layouts ready to take the views placed in them.
 */
#include "shell/MainWindow.h"

#include "shell/BundleInfo.h"
#include "uikit/AutoResize.h"
#include "uikit/FlatPanels.h"
#include "uikit/PlainTextLabel.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMutex>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Guards each use of the pointer below; it does not keep the window alive for a caller that has
// fetched it.
QMutex registrationLock;
QPointer<MainWindow> registered;

QPixmap logoPixmap()
{
    QPixmap pixmap(96, 96);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#C04CF8")));
    painter.drawRoundedRect(QRectF(4, 4, 88, 88), 20, 20);
    painter.setBrush(Qt::white);
    // The triangle spans x 36 to 70 and y 26 to 70, so it is centred vertically on the 96-pixel
    // pixmap and its centroid (x about 47) falls near the middle.
    const QPointF play[] = {{36, 26}, {70, 48}, {36, 70}};
    painter.drawPolygon(play, 3);
    return pixmap;
}
} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    buildFrame();
    buildContent();
}

MainWindow::MainWindow(FrameOnly, QWidget* parent) : QMainWindow(parent)
{
    buildFrame();
    prefault_.holdUntilShown();
}

void MainWindow::buildFrame()
{
    setWindowTitle(QStringLiteral("Tavlo Editor"));
    // Room for the window manager's title bar, which is not known before the window maps.
    uikit::placeOnScreen(this, QSize(1280, 800), 40);
    setBackgroundColor(QColor(QString::fromLatin1(backgroundColorName())));
    QMutexLocker lock(&registrationLock);
    // The newest window takes the registration, whichever constructor made it.
    registered = this;
}

void MainWindow::buildContent()
{
    // The first pane doubles as the "already built" mark, so a repeated call changes nothing.
    if (appInfoView_)
        return;
    prefault_.startShown();
    auto* central = new QWidget(this);
    auto* columns = new QHBoxLayout(central);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);

    appInfoView_ = new QWidget(central);
    appInfoView_->setFixedWidth(240);
    auto* info = new QVBoxLayout(appInfoView_);
    info->setContentsMargins(24, 48, 24, 24);
    info->setSpacing(16);
    logoImg_ = new QLabel(appInfoView_);
    logoImg_->setPixmap(logoPixmap());
    logoImg_->setAlignment(Qt::AlignHCenter);
    appNameLbl_ = new uikit::PlainTextLabel(appInfoView_);
    appNameLbl_->setAlignment(Qt::AlignHCenter);
    QFont nameFont = appNameLbl_->font();
    nameFont.setPixelSize(18);
    nameFont.setWeight(QFont::DemiBold);
    appNameLbl_->setFont(nameFont);
    QPalette nameLook = appNameLbl_->palette();
    nameLook.setColor(QPalette::WindowText, Qt::white);
    appNameLbl_->setPalette(nameLook);
    openFilesBtn_ = new FilledButton(QColor(0xc0, 0x4c, 0xf8), 6, QColor(255, 255, 255, 221), appInfoView_);
    openFilesBtn_->setMinimumHeight(36);
    info->addWidget(logoImg_);
    info->addWidget(appNameLbl_);
    info->addWidget(openFilesBtn_);
    info->addStretch(1);

    seplineView_ = new QWidget(central);
    seplineView_->setFixedWidth(1);
    seplineView_->setAutoFillBackground(true);

    auto* right = new QWidget(central);
    auto* rows = new QVBoxLayout(right);
    rows->setContentsMargins(0, 0, 0, 0);
    createBGView_ = new QWidget(right);
    createBGView_->setMinimumHeight(140);
    projectListBGView_ = new QWidget(right);
    // The zero-margin layouts let a view added later fill its pane and follow its size.
    for (QWidget* host : {createBGView_, projectListBGView_}) {
        auto* fill = new QVBoxLayout(host);
        fill->setContentsMargins(0, 0, 0, 0);
    }
    rows->addWidget(createBGView_);
    // The stretch of 1 gives spare height to the project list; the create area keeps at least 140
    // pixels.
    rows->addWidget(projectListBGView_, 1);

    columns->addWidget(appInfoView_);
    columns->addWidget(seplineView_);
    columns->addWidget(right, 1);
    setCentralWidget(central);
    // The call made by buildFrame() came before the separator existed and returned early, so this
    // second one is what colours it.
    setBackgroundColor(palette().color(QPalette::Window)); // the frame's, on the new panes too

    const BundleInfo& bundle = BundleInfo::main();
    // The first non-empty name wins: display name, then bundle name, then the fixed title.
    appNameLbl_->setText(!bundle.displayName.isEmpty() ? bundle.displayName
                         : !bundle.bundleName.isEmpty() ? bundle.bundleName
                                                        : QStringLiteral("Tavlo Editor"));
}

MainWindow::~MainWindow()
{
    QMutexLocker lock(&registrationLock);
    // A window that has been replaced must leave its successor registered. Clearing here, ahead of
    // the base destructors, keeps mainWindow() from returning a half-destroyed window.
    if (registered == this)
        registered = nullptr;
}

MainWindow* MainWindow::mainWindow()
{
    QMutexLocker lock(&registrationLock);
    return registered;
}

void MainWindow::setBackgroundColor(const QColor& color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
    setAutoFillBackground(true);
    if (!seplineView_)
        return;
    // The separator is black at 30 % over the window, given as the colour that
    // makes: a translucent fill the window's height is blended in the paint
    // engine's worker threads, and waiting for them holds up the first paint.
    QPalette line = seplineView_->palette();
    // For the default #181719, which is (24, 23, 25), the products 16.8, 16.1 and 17.5 are cut to
    // (16, 16, 17).
    line.setColor(QPalette::Window, QColor(int(color.red() * 0.7), int(color.green() * 0.7), int(color.blue() * 0.7)));
    seplineView_->setPalette(line);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The start window is never destroyed: closing hides it.
    event->ignore();
    // The ignored event leaves the window as it was, so it is hidden explicitly, and before the
    // signal, so that receivers find it already hidden.
    hide();
    emit closedByUser();
}
