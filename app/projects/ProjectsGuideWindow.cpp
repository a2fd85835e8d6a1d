/*
 * Lays out the welcome panel in fixed coordinates and steers a movie player that can be absent.
 * The constructor makes the player and turns pointer tracking on. From then on the player reports
 * to playStateChanged, which sets the button's picture and the still image, while the event filter
 * hands pointer moves to mouseMoved, which decides whether the button is visible. Closing deletes
 * the player and leaves m_systemPlayView null, so code that handles clicks, moves and reports
 * tests it first, and the next showEvent makes a new player.
 */
#include "projects/ProjectsGuideWindow.h"

#include "shell/GeneralSettings.h"
#include "uikit/Localized.h"
#include "uikit/SystemColorManager.h"
#include "uikit/SystemPlayerView.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/NotificationCenter.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

namespace {

QString lt(const char* key)
{
    return GeneralSettings::defaults().localizedString(QString::fromUtf8(key));
}

// kMovieFrame depends on these: its width 530 is 610 less 40 on each side, and its height 298 is
// 530 * 9 / 16 rounded down.
constexpr int kWidth = 610;
constexpr int kHeight = 512;
// The movie area: 16:9 under the text, above the button.
const QRect kMovieFrame(40, 104, 530, 298);

QFont faceOf(int size, QFont::Weight weight)
{
    QFont font;
    font.setPointSize(size);
    font.setWeight(weight);
    return font;
}

} // namespace

ProjectsGuideWindow* ProjectsGuideWindow::guideWindow()
{
    // Made on the first call and kept for the process.
    static ProjectsGuideWindow* window = new ProjectsGuideWindow;
    return window;
}

ProjectsGuideWindow::ProjectsGuideWindow() : QWidget(nullptr, Qt::Window)
{
    // guideWindow returns the same pointer for the whole process, so closing must only hide the
    // window.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(kWidth, kHeight);

    m_contendView = new QWidget(this);
    m_contendView->setObjectName(QStringLiteral("contendView"));
    m_contendView->setGeometry(0, 0, kWidth, kHeight);
    m_contendView->setAutoFillBackground(true);
    QPalette panel = m_contendView->palette();
    panel.setColor(QPalette::Window, QColor(QStringLiteral("#1F1F1F")));
    m_contendView->setPalette(panel);

    m_desInfoLbl = new QLabel(m_contendView);
    m_desInfoLbl->setWordWrap(true);
    m_desInfoLbl->setAlignment(Qt::AlignCenter);
    m_desInfoLbl->setFont(faceOf(13, QFont::Black));
    m_desInfoLbl->setStyleSheet(QStringLiteral("color: rgba(255,255,255,222); background: transparent;"));
    m_desInfoLbl->setGeometry(40, 28, kWidth - 80, 60);

    m_playContendView = new QWidget(m_contendView);
    m_playContendView->setObjectName(QStringLiteral("playContendView"));
    m_playContendView->setGeometry(kMovieFrame);

    m_thumbImg = new QLabel(m_playContendView);
    m_thumbImg->setGeometry(m_playContendView->rect());
    m_thumbImg->setScaledContents(true);
    // The still image lies over the player; mouse events pass through it to what is below.
    m_thumbImg->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_playBtn = new QToolButton(m_playContendView);
    // Half of the 56 pixel button is taken from the middle of the movie area, giving (237, 121).
    // The radius 28 makes it round.
    m_playBtn->setGeometry(kMovieFrame.width() / 2 - 28, kMovieFrame.height() / 2 - 28, 56, 56);
    m_playBtn->setAutoRaise(true);
    m_playBtn->setStyleSheet(QStringLiteral(
        "QToolButton { background: rgba(0,0,0,110); color: white; border-radius: 28px; font-size: 22px; }"));
    connect(m_playBtn, &QToolButton::clicked, this, &ProjectsGuideWindow::playBtnClicked);

    m_thanksBtn = new QPushButton(m_contendView);
    m_thanksBtn->setGeometry(kWidth / 2 - 90, 436, 180, 36);
    m_thanksBtn->setFont(faceOf(13, QFont::Medium));
    m_thanksBtn->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; border-radius: 6px; color: rgba(255,255,255,222); }")
            .arg(SystemColorManager::systemColorManager().mainColor().name(QColor::HexArgb)));
    connect(m_thanksBtn, &QPushButton::clicked, this, &ProjectsGuideWindow::thanksBtnClicked);

    updateLanguage();
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);

    // Runs after the still image and the button exist, because loadMovie uses both, and before
    // addArea, which only reaches widgets already there.
    makePlayer();
    m_playBtn->show();
    addArea();
}

// Call it only while m_systemPlayView is null, since the pointer is simply overwritten.
void ProjectsGuideWindow::makePlayer()
{
    // The player fills the movie area under the still image and the button.
    m_systemPlayView = new SystemPlayerView(m_playContendView);
    m_systemPlayView->setGeometry(m_playContendView->rect());
    // A new child starts on top of its siblings.
    m_systemPlayView->lower();
    loadMovie(foundation::Resources::pathForResource(QStringLiteral("ProjectsGuide"), QStringLiteral("mp4")));
    showPlayImage(false);
}

void ProjectsGuideWindow::showEvent(QShowEvent* event)
{
    // Shown again after a close, which dropped the player: the tutorial
    // movie anew, its picture tracked as the rest of the panel.
    if (!m_systemPlayView) {
        makePlayer();
        // If removeArea has turned tracking off, it stays off for the new player as well.
        if (m_tracking)
            addArea();
    }
    QWidget::showEvent(event);
}

ProjectsGuideWindow::~ProjectsGuideWindow()
{
    removeArea();
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void ProjectsGuideWindow::loadMovie(const QString& path)
{
    if (!m_systemPlayView)
        return;
    m_systemPlayView->loadWithPath(path, [](bool) {});
    m_systemPlayView->setPlayHandle([this](bool playing, double progress) { playStateChanged(playing, progress); });
    // The first picture stands for the movie while it is at its start or end.
    m_thumbImg->setPixmap(QPixmap::fromImage(m_systemPlayView->currentImage()));
    m_thumbImg->setVisible(true);
    m_thumbImg->raise();
    m_playBtn->raise();
}

void ProjectsGuideWindow::updateLanguage()
{
    m_desInfoLbl->setText(lt("Welcome to Tavlo Editor! We'd like to introduce you how to use Tavlo Editor, a "
                             "professional and easy-to-use video editing software!"));
    m_thanksBtn->setText(lt("Watch Tutorial"));
}

void ProjectsGuideWindow::showPlayImage(bool playing)
{
    // The picture shows what a click will do, so a playing movie gets the pause picture. The
    // object name changes with it even when the picture file is not found.
    const QString image = playing ? QStringLiteral("project_guide_pause") : QStringLiteral("project_guide_play");
    m_playBtn->setObjectName(image);
    const QString file = foundation::Resources::pathForResource(image, QStringLiteral("png"));
    if (!file.isEmpty()) {
        m_playBtn->setIcon(QIcon(file));
        m_playBtn->setIconSize(QSize(28, 28));
        m_playBtn->setText(QString());
    } else {
        m_playBtn->setText(playing ? QStringLiteral("❚❚") : QStringLiteral("▶"));
    }
}

void ProjectsGuideWindow::playStateChanged(bool playing, double progress)
{
    showPlayImage(playing);
    // A progress of 0.4 hides the still image. Exactly 1.0 shows it again, pauses the player and
    // moves it back near the beginning, so the next play starts over. The comparison is exact:
    // 0.999 still counts as running.
    if (progress != 0) {
        m_thumbImg->setVisible(false);
        if (progress == 1.0) {
            m_thumbImg->setVisible(true);
            if (m_systemPlayView) {
                m_systemPlayView->pause();
                m_systemPlayView->seekToTime(0.01);
            }
        }
    } else {
        m_thumbImg->setVisible(true);
    }
}

void ProjectsGuideWindow::addArea()
{
    removeArea();
    // Moves are reported with no button held, and while dragging.
    m_contendView->setMouseTracking(true);
    // Mouse tracking and event filters belong to single widgets and are not inherited, so each
    // descendant present now is set up. A player made later needs another call, as in showEvent.
    for (QWidget* child : m_contendView->findChildren<QWidget*>())
        child->setMouseTracking(true);
    m_contendView->installEventFilter(this);
    for (QWidget* child : m_contendView->findChildren<QWidget*>())
        child->installEventFilter(this);
    m_tracking = true;
}

void ProjectsGuideWindow::removeArea()
{
    if (!m_tracking)
        return;
    m_contendView->removeEventFilter(this);
    for (QWidget* child : m_contendView->findChildren<QWidget*>())
        child->removeEventFilter(this);
    m_tracking = false;
}

bool ProjectsGuideWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (m_tracking) {
        if (event->type() == QEvent::MouseMove) {
            auto* widget = static_cast<QWidget*>(watched);
            // The position is relative to whichever child got the event, while mouseMoved expects
            // window coordinates. The cast holds because addArea installs the filter on widgets
            // only.
            mouseMoved(widget->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint()));
        } else if (event->type() == QEvent::Leave && watched == m_contendView) {
            mouseExited();
        }
    }
    // Moves are only watched, not consumed, so the widgets still receive them.
    return QWidget::eventFilter(watched, event);
}

void ProjectsGuideWindow::playBtnClicked()
{
    if (!m_systemPlayView)
        return;
    // The button's picture is not touched here; it changes when the player reports its new state
    // to playStateChanged.
    if (m_systemPlayView->isPlaying())
        m_systemPlayView->pause();
    else
        m_systemPlayView->play();
}

void ProjectsGuideWindow::thanksBtnClicked()
{
    // Only starts the movie: a click while it plays does nothing.
    if (m_systemPlayView && !m_systemPlayView->isPlaying())
        m_systemPlayView->play();
}

void ProjectsGuideWindow::mouseMoved(const QPoint& windowPosition)
{
    const bool playing = m_systemPlayView && m_systemPlayView->isPlaying();
    if (!playing) {
        m_playBtn->setVisible(true);
        return;
    }
    // With the panel at the window's origin this is (40, 104) with size 530 by 298. Edges count as
    // inside, so (569, 401) shows the button and (570, 401) hides it.
    const QRect movie(m_playContendView->mapTo(this, QPoint(0, 0)), m_playContendView->size());
    m_playBtn->setVisible(movie.contains(windowPosition));
}

void ProjectsGuideWindow::mouseExited()
{
    m_playBtn->setVisible(!(m_systemPlayView && m_systemPlayView->isPlaying()));
}

// The null pointer left here tells showEvent to make a new player. A second call finds no player
// and changes nothing.
bool ProjectsGuideWindow::windowShouldClose()
{
    if (m_systemPlayView) {
        m_systemPlayView->pause();
        m_systemPlayView->setParent(nullptr);
        delete m_systemPlayView;
        m_systemPlayView = nullptr;
    }
    return true;
}

void ProjectsGuideWindow::closeEvent(QCloseEvent* event)
{
    if (windowShouldClose())
        event->accept();
    else
        event->ignore();
}
