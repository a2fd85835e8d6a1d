#include "Core/Player/VEEditPreviewView.h"

#include "Core/Player/VEFrameTransitionTool.h"
#include "Core/Player/VEColorConfig.h"
#include "Core/Project/VEAspectRatio.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "platform/foundation/Log.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPalette>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {
QString lt(const char* english)
{
    return QCoreApplication::translate("Localizable", english);
}

constexpr int kItemY = 10;
constexpr int kItemHeight = 20;

// The player tool bar: mode, play, frame back and on, rate, zoom, aspect,
// snapshot and volume at their places in the strip, each reported to the
// handlers the pane sets. It changes nothing itself.
class PreviewToolStrip : public QWidget {
public:
    static constexpr int kHeight = VEEditPreviewView::kToolBarHeight;
    using ButtonHandler = std::function<void(int64_t tag)>;
    using PopButtonHandler = std::function<void(int64_t tag, int64_t index, const QStringList& items)>;
    using VolumeHandler = std::function<void(double value, int64_t state)>;

    explicit PreviewToolStrip(QWidget* parent = nullptr);
    ~PreviewToolStrip() override;

    void setButtonHandler(ButtonHandler handler) { m_buttonHandler = std::move(handler); }
    void setPopButtonHandler(PopButtonHandler handler) { m_popButtonHandler = std::move(handler); }
    void setVolumeHandler(VolumeHandler handler) { m_volumeHandler = std::move(handler); }

    // The entries of the pop-up items, in their order.
    static QStringList modeTexts();
    static QStringList rateTexts();
    static QStringList zoomTexts();
    static QStringList aspectTexts();

    QComboBox* popButton(int64_t tag) const;
    QAbstractButton* button(int64_t tag) const;
    // Shows the play button as playing (its selected look) or not.
    void setPlaying(bool playing);

private:
    QComboBox* addPopButton(int64_t tag, int x, const QStringList& items, int selected);
    QAbstractButton* addButton(int64_t tag, int x, const QString& text, const QString& toolTip);

    ButtonHandler m_buttonHandler;
    PopButtonHandler m_popButtonHandler;
    VolumeHandler m_volumeHandler;
    std::vector<std::pair<int64_t, QComboBox*>> m_popButtons;
    std::vector<std::pair<int64_t, QAbstractButton*>> m_buttons;
};

PreviewToolStrip::PreviewToolStrip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PreviewToolStrip"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, VEColorConfig::config().backgroundColor1());
    setPalette(palette);
    setMinimumHeight(kHeight);
    setStyleSheet(QStringLiteral("QComboBox { color: white; background: #2E2E2E; border: 1px solid #444; "
                                 "border-radius: 3px; padding-left: 4px; font-size: 11px; }"
                                 "QToolButton { color: white; background: transparent; border: none; "
                                 "font-size: 13px; }"
                                 "QToolButton:checked { color: #C04CF8; }"));
    addPopButton(VEEditPreviewView::kToolMode, 8, modeTexts(), 0);
    QAbstractButton* play = addButton(VEEditPreviewView::kToolPlay, 96, QStringLiteral("\u25B6"), lt("Play"));
    play->setCheckable(true);
    addButton(VEEditPreviewView::kToolFrameBack, 124, QStringLiteral("\u25C0\u2759"), lt("Previous frame"));
    addButton(VEEditPreviewView::kToolFrameOn, 152, QStringLiteral("\u2759\u25B6"), lt("Next frame"));
    addPopButton(VEEditPreviewView::kToolRate, 180, rateTexts(), 4);
    addPopButton(VEEditPreviewView::kToolZoom, 268, zoomTexts(), 3);
    addPopButton(VEEditPreviewView::kToolAspect, 356, aspectTexts(), 1);
    addButton(VEEditPreviewView::kToolSnapshot, 444, QStringLiteral("\u25A3"), lt("Snapshot"));
    QAbstractButton* volume = addButton(VEEditPreviewView::kToolVolume, 472, QString(), lt("Volume"));
    volume->setIcon(style()->standardIcon(QStyle::SP_MediaVolume));
    volume->setCheckable(true);
    // The volume item mutes and restores: it reports 0 or 1, as one finished change.
    disconnect(volume, nullptr, this, nullptr);
    connect(volume, &QAbstractButton::toggled, this, [this, volume](bool muted) {
        volume->setIcon(style()->standardIcon(muted ? QStyle::SP_MediaVolumeMuted : QStyle::SP_MediaVolume));
        if (m_volumeHandler)
            m_volumeHandler(muted ? 0.0 : 1.0, 3);
    });
}

PreviewToolStrip::~PreviewToolStrip() = default;

QStringList PreviewToolStrip::modeTexts()
{
    return {QStringLiteral("移动"), QStringLiteral("裁剪")};
}

QStringList PreviewToolStrip::rateTexts()
{
    return {QStringLiteral("0.1 倍"), QStringLiteral("0.25 倍"), QStringLiteral("0.5 倍"),
            QStringLiteral("0.75 倍"), QStringLiteral("1 倍"), QStringLiteral("2 倍"),
            QStringLiteral("4 倍"), QStringLiteral("8 倍"), QStringLiteral("16 倍")};
}

QStringList PreviewToolStrip::zoomTexts()
{
    return {QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"),
            QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%")};
}

QStringList PreviewToolStrip::aspectTexts()
{
    return {QStringLiteral("1:1"), QStringLiteral("16:9"), QStringLiteral("9:16"), QStringLiteral("4:3"),
            QStringLiteral("3:4")};
}

QComboBox* PreviewToolStrip::popButton(int64_t tag) const
{
    for (const auto& [t, box] : m_popButtons)
        if (t == tag)
            return box;
    return nullptr;
}

QAbstractButton* PreviewToolStrip::button(int64_t tag) const
{
    for (const auto& [t, b] : m_buttons)
        if (t == tag)
            return b;
    return nullptr;
}

void PreviewToolStrip::setPlaying(bool playing)
{
    if (QAbstractButton* play = button(VEEditPreviewView::kToolPlay)) {
        const QSignalBlocker block(play);
        play->setChecked(playing);
        play->setText(playing ? QStringLiteral("\u275A\u275A") : QStringLiteral("\u25B6"));
    }
}

QComboBox* PreviewToolStrip::addPopButton(int64_t tag, int x, const QStringList& items, int selected)
{
    auto* box = new QComboBox(this);
    box->addItems(items);
    box->setCurrentIndex(selected);
    box->setGeometry(x, kItemY, 80, kItemHeight);
    box->setFocusPolicy(Qt::NoFocus);
    connect(box, &QComboBox::activated, this, [this, tag, items](int index) {
        if (m_popButtonHandler)
            m_popButtonHandler(tag, index, items);
    });
    m_popButtons.emplace_back(tag, box);
    return box;
}

QAbstractButton* PreviewToolStrip::addButton(int64_t tag, int x, const QString& text, const QString& toolTip)
{
    auto* button = new QToolButton(this);
    button->setText(text);
    button->setToolTip(toolTip);
    button->setGeometry(x, kItemY, 20, kItemHeight);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QAbstractButton::clicked, this, [this, tag] {
        if (m_buttonHandler)
            m_buttonHandler(tag);
    });
    m_buttons.emplace_back(tag, button);
    return button;
}

PreviewToolStrip* stripOf(QWidget* view)
{
    return static_cast<PreviewToolStrip*>(view);
}

} // namespace

VEEditPreviewView::VEEditPreviewView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VEEditPreviewView"));
    // The pane's own layout: the player surface over the tool bar.
    m_contentView = new QWidget(this);
    m_contentView->setObjectName(QStringLiteral("VEEditPreviewContentView"));
    m_playerPreviewView = new VEPlayerPreviewView(m_contentView);
    m_bottomToolView = new PreviewToolStrip(m_contentView);
    // initData: the pane starts in move mode; the player keeps its own mode until told.
    m_editHandleModelState = 2;
    // initUI
    m_playerPreviewView->setDelegate(this);
    stripOf(m_bottomToolView)->setButtonHandler([this](int64_t tag) { toolButtonDidSelect(tag); });
    stripOf(m_bottomToolView)->setPopButtonHandler([this](int64_t tag, int64_t index, const QStringList& items) {
        if (index >= 0 && index < items.size())
            toolPopButtonDidSelect(tag, items.at(index));
    });
    stripOf(m_bottomToolView)->setVolumeHandler([this](double value, int64_t state) { toolVolumeDidChange(value, state); });
    layoutPanes();
}

VEEditPreviewView::~VEEditPreviewView()
{
    foundation::log("VEEditPreviewView", QStringLiteral("VEEditPreviewView dealloc"));
    if (m_playerPreviewView)
        m_playerPreviewView->setDelegate(nullptr);
}

void VEEditPreviewView::setProject(const std::shared_ptr<VEProject>& project)
{
    m_project = project;
    m_playerPreviewView->setProject(project);
    // The player places the picture for a project it has: the zoom comes after it.
    if (project) {
        // The stored zoom stands; a project that never had one is fitted into the pane.
        const double stored = project->scale();
        setScale(stored > 0 && std::isfinite(stored) ? stored : fitScale());
    }
}

void VEEditPreviewView::setEditHandleModelState(int64_t state)
{
    m_editHandleModelState = state;
    m_playerPreviewView->setEditHandleModelState(state);
}

void VEEditPreviewView::setScale(double scale)
{
    m_scale = scale;
    if (m_project)
        m_project->setScale(float(scale));
    m_playerPreviewView->setScale(scale);
}

void VEEditPreviewView::setRate(double rate)
{
    m_rate = rate;
    m_playerPreviewView->setRate(rate);
}

void VEEditPreviewView::setAspect(int64_t aspect)
{
    m_aspect = aspect;
    if (m_project) {
        const QSizeF oldSize = m_project->videoSize();
        std::shared_ptr<VEAspectRatio> ratio = m_project->aspectRatio();
        if (!ratio) {
            ratio = std::make_shared<VEAspectRatio>();
            m_project->setAspectRatio(ratio);
        }
        ratio->setAspectRatioType(aspect);
        ratio->setIsCustomVideoSize(false);
        const QSizeF newSize = m_project->videoSize();
        updateProjectAspect(m_project, newSize, oldSize);
        const QRectF fit = VEFrameTransitionTool::fetchFitRectWithFatherSize(playerAreaSize(), newSize);
        if (fit.width() > 0 && newSize.width() > 0)
            setScale(fit.width() / newSize.width());
    }
    m_playerPreviewView->setAspect(aspect);
}

void VEEditPreviewView::setFrame(const QRectF& frame)
{
    setGeometry(frame.toRect());
    layoutPanes();
}

int64_t VEEditPreviewView::playState() const { return m_playerPreviewView->playState(); }

double VEEditPreviewView::currentTime() const { return m_playerPreviewView->currentTime(); }

void VEEditPreviewView::update() { m_playerPreviewView->update(); }

void VEEditPreviewView::reset() { m_playerPreviewView->reset(); }

void VEEditPreviewView::play()
{
    m_playerPreviewView->play();
    stripOf(m_bottomToolView)->setPlaying(playState() == 1);
}

void VEEditPreviewView::pause()
{
    m_playerPreviewView->pause();
    stripOf(m_bottomToolView)->setPlaying(playState() == 1);
}

void VEEditPreviewView::seekToTime(double time, int64_t state) { m_playerPreviewView->seekToTime(time, state); }

void VEEditPreviewView::updateSources(const SourceList& sources) { m_playerPreviewView->updateSources(sources); }

void VEEditPreviewView::selectSources(const SourceList& sources) { m_playerPreviewView->selectSources(sources); }

void VEEditPreviewView::updateTracks(const TrackList& tracks) { m_playerPreviewView->updateTracks(tracks); }

void VEEditPreviewView::moveTrackIndex(int64_t from, int64_t to) { m_playerPreviewView->moveTrackIndex(from, to); }

// ---- Tool bar ----------------------------------------------------------------------------------

void VEEditPreviewView::toolButtonDidSelect(int64_t tag)
{
    switch (tag) {
    case kToolPlay:
        if (playState() == 1)
            pause();
        else
            play();
        break;
    case kToolFrameBack:
        frameStep(-1);
        break;
    case kToolFrameOn:
        frameStep(+1);
        break;
    case kToolSnapshot: {
        const QImage image = m_playerPreviewView->screenImage();
        foundation::log("VEEditPreviewView", QStringLiteral("截图成功"));
        if (m_delegate)
            m_delegate->editPreviewViewDidSreenShot(this, image);
        break;
    }
    default:
        break;
    }
}

void VEEditPreviewView::toolPopButtonDidSelect(int64_t tag, const QString& text)
{
    switch (tag) {
    case kToolMode:
        if (text == QStringLiteral("移动"))
            setEditHandleModelState(2);
        else if (text == QStringLiteral("裁剪"))
            setEditHandleModelState(3);
        break;
    case kToolRate:
        setRate(leadingNumber(text));
        break;
    case kToolZoom:
        setScale(leadingNumber(text) / 100.0);
        break;
    case kToolAspect:
        setAspect(aspectTypeWithText(text));
        break;
    default:
        break;
    }
}

void VEEditPreviewView::toolVolumeDidChange(double value, int64_t state)
{
    foundation::log("VEEditPreviewView", QString::asprintf("value %f state = %lld", value, (long long)state));
}

void VEEditPreviewView::frameStep(int direction)
{
    const double fps = m_project && m_project->fps() > 0 ? m_project->fps() : VEProject::kDefaultFps;
    double time = currentTime() + direction / fps;
    // A step never leaves the project: not before its start, not past its end.
    const double end = m_project ? std::max(0.0, m_project->duration()) : 0.0;
    time = std::clamp(time, 0.0, end);
    seekToTime(time, 3);
    if (m_delegate)
        m_delegate->editPreviewViewPlayAtTime(this, time, false);
}

// ---- Rules -----------------------------------------------------------------------------------

int64_t VEEditPreviewView::aspectTypeWithText(const QString& text)
{
    if (text == QStringLiteral("1:1"))
        return 1;
    if (text == QStringLiteral("16:9"))
        return 2;
    if (text == QStringLiteral("9:16"))
        return 3;
    if (text == QStringLiteral("4:3"))
        return 4;
    if (text == QStringLiteral("3:4"))
        return 5;
    return 2;
}

double VEEditPreviewView::leadingNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([-+]?(?:\\d+\\.?\\d*|\\.\\d+))"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}

void VEEditPreviewView::updateProjectAspect(const std::shared_ptr<VEProject>& project, const QSizeF& videoSize,
                                            const QSizeF& oldVideoSize)
{
    if (!project)
        return;
    VEProject::EditLock lock(*project);
    auto place = [&](const VESourceList& sources) {
        for (const std::shared_ptr<VESource>& source : sources) {
            if (!source)
                continue;
            const QRectF frame = source->baseFrame();
            const double w = frame.width(), h = frame.height();
            // The fit factor divides by the clip's size: a clip without one keeps its place.
            if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
                continue;
            const double k = std::min(videoSize.width() / w, videoSize.height() / h);
            const double x = (videoSize.width() - w * k) / 2 + (frame.x() + w / 2 - oldVideoSize.width() / 2) * k;
            const double y = (videoSize.height() - h * k) / 2 + (frame.y() + h / 2 - oldVideoSize.height() / 2) * k;
            source->setBaseFrame(QRectF(x, y, w * k, h * k));
        }
    };
    place(project->assetClips());
    place(project->annotations());
}

// ---- Player reports ----------------------------------------------------------------------------

void VEEditPreviewView::playerPreviewViewDidSelectSources(VEPlayerPreviewView*, const SourceList& sources,
                                                          int64_t state)
{
    if (m_delegate)
        m_delegate->editPreviewViewDidSelectSources(this, sources, state);
}

void VEEditPreviewView::playerPreviewViewMoveSource(VEPlayerPreviewView*, const std::shared_ptr<VESource>& source,
                                                    const SourceList& multiSources,
                                                    const std::shared_ptr<VESource>& originSource, int64_t state)
{
    if (m_delegate)
        m_delegate->editPreviewViewMoveSource(this, source, multiSources, originSource, state);
}

void VEEditPreviewView::playerPreviewViewScaleSource(VEPlayerPreviewView*, const std::shared_ptr<VESource>& source,
                                                     const std::shared_ptr<VESource>& originSource, int64_t state)
{
    if (m_delegate)
        m_delegate->editPreviewViewScaleSource(this, source, originSource, state);
}

void VEEditPreviewView::playerPreviewViewRotateSource(VEPlayerPreviewView*, const std::shared_ptr<VESource>& source,
                                                      const std::shared_ptr<VESource>& originSource, int64_t state)
{
    if (m_delegate)
        m_delegate->editPreviewViewRotateSource(this, source, originSource, state);
}

void VEEditPreviewView::playerPreviewViewCropRectChange(VEPlayerPreviewView*, const std::shared_ptr<VESource>& source,
                                                        const std::shared_ptr<VECropFilter>& originCropFilter,
                                                        const std::shared_ptr<VECropFilter>& cropFilter, int64_t state)
{
    if (m_delegate)
        m_delegate->editPreviewViewCropRectChange(this, source, originCropFilter, cropFilter, state);
}

void VEEditPreviewView::playerPreviewViewPlayAtTime(VEPlayerPreviewView*, double time, bool isEnd)
{
    if (isEnd)
        stripOf(m_bottomToolView)->setPlaying(false);
    if (m_delegate)
        m_delegate->editPreviewViewPlayAtTime(this, time, isEnd);
}

// ---- Layout ------------------------------------------------------------------------------------

void VEEditPreviewView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPanes();
}

QSizeF VEEditPreviewView::playerAreaSize() const
{
    return QSizeF(width(), std::max(0, height() - VEEditPreviewView::kToolBarHeight));
}

double VEEditPreviewView::fitScale() const
{
    const QSizeF canvas = m_project ? m_project->videoSize() : QSizeF();
    const QRectF fit = VEFrameTransitionTool::fetchFitRectWithFatherSize(playerAreaSize(), canvas);
    return fit.width() > 0 && canvas.width() > 0 ? fit.width() / canvas.width() : 0.5;
}

void VEEditPreviewView::layoutPanes()
{
    m_contentView->setGeometry(rect());
    // The tool bar keeps its strip at the bottom; the player takes the rest.
    const QSizeF area = playerAreaSize();
    m_playerPreviewView->setFrame(QRectF(0, 0, area.width(), area.height()));
    stripOf(m_bottomToolView)->setGeometry(0, int(area.height()), width(), VEEditPreviewView::kToolBarHeight);
}
