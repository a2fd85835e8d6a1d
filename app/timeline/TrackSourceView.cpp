#include "timeline/TrackSourceView.h"

#include "timeline/SourceViewBottomView.h"
#include "timeline/TimelineGeometry.h"
#include "timeline/TrackAudioSourceView.h"
#include "timeline/TrackFilterSourceView.h"
#include "timeline/TrackImageSourceView.h"
#include "timeline/TrackStickerSourceView.h"
#include "timeline/TrackTextSourceView.h"
#include "timeline/TrackVideoSourceView.h"

#include "editing/ProjectEditManager.h"
#include "uikit/BaseButton.h"
#include "uikit/Localized.h"
#include "uikit/SystemColorManager.h"
#include "uikit/SystemFontManager.h"

#include "Core/Parameters/VEAnimation.h"
#include "Core/Parameters/VEEffectManager.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Parameters/VEMaskFilter.h"
#include "Core/Player/VEThumbView.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEPlaybackSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VESourceMultiSelectManager.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETrackItem.h"

#include "platform/ui/BottomLeftFrame.h"
#include "platform/ui/HexColor.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <set>

namespace {

constexpr int32_t kPictureSubType = 1;
constexpr int32_t kStickerSubType = 2;
constexpr int32_t kAnimatedTextSubType = 7;
constexpr int32_t kMosaicSubType = 8;
// The row of icon, title and link mark inside the body.
constexpr double kRowY = 40;
constexpr double kRowHeight = 16;

const QString kFileNotExistsNoti = QStringLiteral("FileNotExistsNoti");

QColor hex(const char* text)
{
    return ui::HexColor::colorWithHexString(QString::fromLatin1(text)).value_or(QColor());
}

bool isGifImage(const VESource& source)
{
    const auto* image = dynamic_cast<const VEImageSource*>(&source);
    return image && image->isGif();
}

QString inAnimationName(int64_t type)
{
    static const char* const names[] = {"Fade",           "Right",          "Left",          "Up",
                                        "Down",           "Fade Zoom In",   "Fade Zoom Out", "Scroll to Right",
                                        "Scroll to Left", "Scroll to Top",  "Scroll to Down", "Blur",
                                        "Vertical",       "",               "Typewriter"};
    if (type < 1 || type > 15 || !*names[type - 1])
        return QString();
    return uikit::localizedString(QString::fromLatin1(names[type - 1]));
}

} // namespace

TrackSourceView::TrackSourceView(QWidget* parent) : BaseDraggedSourceView(parent)
{
    const auto& fonts = SystemFontManager::systemFontManager();
    const auto& colors = SystemColorManager::systemColorManager();
    m_contentView = new ui::BottomLeftView(this);
    m_contentView->setBorderWidth(1);
    m_contentView->setCornerRadius(6);
    m_contentView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleLabel = new QLabel(m_contentView);
    m_titleLabel->setFont(fonts.title6());
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::WindowText, colors.trackTitle());
    m_titleLabel->setPalette(palette);
    QPointer<TrackSourceView> weak(this);
    m_fileToken = foundation::NotificationCenter::defaultCenter().addObserver(
        kFileNotExistsNoti, [weak](const foundation::Notification& n) {
            const QString path = n.objectMap().value(QStringLiteral("filePath")).toString();
            QMetaObject::invokeMethod(QCoreApplication::instance(), [weak, path] {
                if (weak)
                    weak->fileStateDidUpdate(path);
            }, Qt::AutoConnection);
        });
    m_keyframeReset.setSingleShot(true);
    m_keyframeReset.setInterval(200);
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setInterval(500);
    QObject::connect(&m_settleTimer, &QTimer::timeout, [this] { settled(); });
    QObject::connect(&m_keyframeReset, &QTimer::timeout, [this] { m_keyframesClickCount = 0; });
    setMouseTracking(true);
    setOptions(kOptionMove | kOptionTrim);
}

void TrackSourceView::updateEffectStrip()
{
    // Most clips carry no effect: the strip is made for the first that does.
    if (!m_bottomView) {
        if (!m_source || !SourceViewBottomView::hasEffects(*m_source))
            return;
        m_bottomView = new SourceViewBottomView(m_contentView);
        // Where it stands among the body's parts: directly above the title.
        m_bottomView->stackUnder(m_titleLabel);
        m_titleLabel->stackUnder(m_bottomView);
        m_bottomView->setFrame(QRectF(0, 4, m_contentView->frame().width(), 18));
        QPointer<TrackSourceView> weak(this);
        m_bottomView->setEffectBtnClicked([weak](SourceViewBottomView*, const std::shared_ptr<VESource>& s) {
            if (weak && weak->m_isCanEdit && weak->m_effectBtnClicked)
                weak->m_effectBtnClicked(weak, s);
        });
        m_bottomView->setEffectBtnDoubleClicked([weak](SourceViewBottomView*, const std::shared_ptr<VESource>& s) {
            if (weak && weak->m_isCanEdit && weak->m_effectBtnDoubleClicked)
                weak->m_effectBtnDoubleClicked(weak, s);
        });
        m_bottomView->setDidSelected([weak](QWidget* button, const std::shared_ptr<VESource>& data, int64_t type) {
            if (weak && weak->m_isCanEdit && weak->m_bottomToolDidSelected)
                weak->m_bottomToolDidSelected(weak, button, data, type);
        });
    }
    m_bottomView->setSource(m_source);
    m_bottomView->resetButtonView();
}

void TrackSourceView::makeLinkButton()
{
    m_linkButton = new QLabel(m_contentView);
    m_linkButton->setPixmap(ui::imageNamed(QStringLiteral("ic_axis_link")));
    if (m_linkButton->pixmap().isNull())
        m_linkButton->setText(QStringLiteral("\u221E"));
    m_linkButton->setPalette(m_titleLabel->palette());
}

void TrackSourceView::makeSpeedBadge()
{
    const auto& colors = SystemColorManager::systemColorManager();
    m_speedContentView = new ui::BottomLeftView(m_contentView);
    m_speedContentView->setCornerRadius(4);
    m_speedContentView->setBackgroundColor(colors.trackSpeedBG());
    m_speedLabel = new QLabel(m_speedContentView);
    m_speedLabel->setFont(SystemFontManager::systemFontManager().title6());
    m_speedLabel->setAlignment(Qt::AlignCenter);
    QPalette speedPalette = m_speedLabel->palette();
    speedPalette.setColor(QPalette::WindowText, colors.trackSpeedTitle());
    m_speedLabel->setPalette(speedPalette);
    m_speedLabel->show();
}

TrackSourceView::~TrackSourceView()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(m_fileToken);
    for (ui::BottomLeftView* part : m_seldomParts)
        if (!part->parentWidget())
            delete part;
}

ui::BottomLeftView* TrackSourceView::makeSeldomPart()
{
    auto* part = new ui::BottomLeftView;
    part->hide();
    m_seldomParts.push_back(part);
    return part;
}

void TrackSourceView::showSeldomPart(ui::BottomLeftView* part, bool shown, QWidget* below)
{
    if (shown && !part->parentWidget()) {
        part->setParent(m_contentView);
        if (below) {
            part->stackUnder(below);
            below->stackUnder(part);
        } else {
            part->lower();
        }
        part->applyFrame();
    }
    part->setVisible(shown);
}

int TrackSourceView::kindOf(const VESource& source)
{
    switch (source.sourceType()) {
    case VESourceTypeVideo: return kKindVideo;
    case VESourceTypeImage:
        if (source.subType() == kPictureSubType)
            return kKindPicture;
        if (source.subType() == kStickerSubType)
            return kKindSticker;
        return kKindNone;
    case VESourceTypeAudio: return kKindSound;
    case VESourceTypeText: return kKindText;
    case VESourceTypeFilter: return kKindFilter;
    default: return kKindNone;
    }
}

TrackSourceView* TrackSourceView::sourceViewWithSource(const std::shared_ptr<VESource>& source, QWidget* parent)
{
    if (!source)
        return nullptr;
    TrackSourceView* view = nullptr;
    switch (kindOf(*source)) {
    case kKindVideo: view = new TrackVideoSourceView(parent); break;
    case kKindPicture: view = new TrackImageSourceView(parent); break;
    case kKindSticker: view = new TrackStickerSourceView(parent); break;
    case kKindSound: view = new TrackAudioSourceView(parent); break;
    case kKindText: view = new TrackTextSourceView(parent); break;
    case kKindFilter: view = new TrackFilterSourceView(parent); break;
    default: return nullptr;
    }
    view->m_kind = kindOf(*source);
    return view;
}

void TrackSourceView::prepareForReuse()
{
    // A clip shown before is applied whole again when it comes back: it may have changed while out of sight.
    m_source.reset();
    setIsSelected(false);
    m_tempSourceView = nullptr;
    m_tempSource.reset();
    m_keyframesClickCount = 0;
    m_zoom = 0;
}

double TrackSourceView::widthOfSeconds() const
{
    return ProjectEditManager::projectEditManager().widthOfSeconds();
}

QRectF TrackSourceView::contentBounds() const
{
    return m_contentView->bounds();
}

// ---- Applying a clip ----------------------------------------------------------------------

void TrackSourceView::setSource(const std::shared_ptr<VESource>& source)
{
    m_source = source;
    if (m_bottomView)
        m_bottomView->setSource(source);
    updateSource();
}

void TrackSourceView::updateSource()
{
    if (!m_source)
        return;
    updateBackgroundColor();
    m_iconName = iconNameForSource(*m_source);
    // Sound and video clips show no icon: the label is made for the first clip that has one.
    if (!m_iconName.isEmpty() && !m_iconImgBtn) {
        m_iconImgBtn = new QLabel(m_contentView);
        m_iconImgBtn->stackUnder(m_titleLabel);
        updateViewsConstraints();
    }
    if (m_iconImgBtn) {
        m_iconImgBtn->setPixmap(m_iconName.isEmpty() ? QPixmap() : ui::imageNamed(m_iconName));
        m_iconImgBtn->setVisible(!m_iconName.isEmpty());
    }
    setTitleText(titleForSource(*m_source));
    updateEffectStrip();
    updateSpeedData();
    if (m_source->isLink() && !m_linkButton) {
        makeLinkButton();
        updateViewsConstraints();
    }
    if (m_linkButton)
        m_linkButton->setVisible(m_source->isLink());
    updateStateWithTrackItem(nullptr);
    m_keyframePoints.clear();
    if (const auto keyframes = m_source->keyFramesParameter())
        m_keyframePoints = keyframes->keyframePoints();
    rebuildKeyframeMarkers();
    updateEffectStrip();
    if (frame().height() == timeline::kRowHeight)
        layoutParts();
}

void TrackSourceView::resetSource()
{
    setIsSelected(isSelected());
    if (m_source)
        setTitleText(titleForSource(*m_source));
}

QLabel* TrackSourceView::addOwnTitleLabel()
{
    auto* label = new QLabel(m_contentView);
    label->setFont(m_titleLabel->font());
    label->setPalette(m_titleLabel->palette());
    m_titleLabel->hide();
    return label;
}

void TrackSourceView::setTitleText(const QString& text)
{
    titleLabel()->setText(text);
}

QString TrackSourceView::shortenedTitle(const QString& title)
{
    if (title.size() <= 50)
        return title;
    return QStringLiteral("%1...%2").arg(title.left(22), title.right(22));
}

QString TrackSourceView::titleForSource(const VESource& source)
{
    QString title;
    const int32_t type = source.sourceType();
    if (type == VESourceTypeVideo || type == VESourceTypeAudio ||
        (type == VESourceTypeImage && (source.subType() == kPictureSubType || source.subType() == kStickerSubType))) {
        if (const auto info = source.info())
            title = info->tempTagName().isEmpty() ? info->assetName() : info->tempTagName();
    } else if (type == VESourceTypeFilter) {
        title = uikit::localizedString(source.subType() == kMosaicSubType ? QStringLiteral("Mosaic")
                                                                          : QStringLiteral("Filter"));
    } else if (type == VESourceTypeText && source.subType() == kAnimatedTextSubType) {
        if (const auto animation = source.animation()) {
            if (animation->animationType() == 1)
                title = inAnimationName(animation->inAnimationTypeBaseType());
            else if (animation->animationType() == 3 && animation->specialTextType() == 15)
                title = uikit::localizedString(QStringLiteral("Typewriter"));
        }
    } else if (const auto* text = dynamic_cast<const VETextSource*>(&source)) {
        title = text->text();
    }
    return shortenedTitle(title);
}

double TrackSourceView::speedOf(const VESource& source)
{
    const auto* playback = dynamic_cast<const VEPlaybackSource*>(&source);
    return playback ? playback->speed() : 1;
}

bool TrackSourceView::isSpecialEffect(const VESource& source)
{
    const auto* filter = dynamic_cast<const VEFilterSource*>(&source);
    if (!filter)
        return false;
    // The effect names turn into filter numbers once; the lookup logs every name it is asked.
    static const std::set<int32_t> types = [] {
        std::set<int32_t> result;
        auto& effects = VEEffectManager::defaultManager();
        for (const QString& name : effects.supportedVideoAnimationTypesWithName())
            result.insert(effects.videoTypeFilterWithName(name));
        return result;
    }();
    return types.count(filter->filterType()) != 0;
}

std::pair<QColor, QColor> TrackSourceView::colorsForSource(const VESource& source)
{
    const auto& c = SystemColorManager::systemColorManager();
    const int32_t type = source.sourceType();
    if (type == VESourceTypeFilter) {
        if (source.subType() == kMosaicSubType)
            return {c.trackMosaicBG(), c.trackMosaicLine()};
        if (isSpecialEffect(source))
            return {c.trackSpecialFilterBG(), c.trackSpecialFilterLine()};
        if (dynamic_cast<const VEMaskFilter*>(&source)) {
            QColor fill = QColor::fromRgbF(0.6f, 0.6f, 0.6f);
            fill.setAlphaF(0.3f);
            return {fill, QColor::fromRgbF(0.6f, 0.6f, 0.6f)};
        }
        return {c.trackFilterBG(), c.trackFilterLine()};
    }
    if (type == VESourceTypeText)
        return {c.trackTextBG(), c.trackTextLine()};
    if ((type == VESourceTypeVideo || type == VESourceTypeAudio || type == VESourceTypeImage) && !source.isFileExist()) {
        static const QColor fill = hex("#404040"), border = hex("#666666");
        return {fill, border};
    }
    if (type == VESourceTypeVideo)
        return {c.trackVideoBG(), c.trackVideoLine()};
    if (type == VESourceTypeAudio)
        return {c.trackAudioBG(), c.trackAudioLine()};
    if (type == VESourceTypeImage) {
        if (source.subType() == kPictureSubType)
            return {c.trackPictureBG(), c.trackPictureLine()};
        if (source.subType() == kStickerSubType)
            return {c.trackStickerBG(), c.trackStickerLine()};
        return {Qt::transparent, Qt::transparent};
    }
    static const QColor border = hex("#FFFFFF");
    return {QColor(31, 31, 31), border};
}

QString TrackSourceView::iconNameForSource(const VESource& source)
{
    switch (source.sourceType()) {
    case VESourceTypeFilter:
        if (source.subType() == kMosaicSubType)
            return QStringLiteral("ic_axis_mosaic_nor");
        if (isSpecialEffect(source))
            return QStringLiteral("ic_toolbar_specialeffects_nor");
        if (dynamic_cast<const VEMaskFilter*>(&source))
            return QStringLiteral("ic_topbar_effectMask");
        return QStringLiteral("ic_axis_filter");
    case VESourceTypeText: return QStringLiteral("ic_axis_text");
    case VESourceTypeImage:
        if (isGifImage(source))
            return QString();
        if (source.subType() == kPictureSubType)
            return QStringLiteral("ic_edit_picture");
        if (source.subType() == kStickerSubType)
            return QStringLiteral("ic_axis_stickers");
        return QString();
    default: return QString();
    }
}

void TrackSourceView::updateBackgroundColor()
{
    const auto [fill, border] = colorsForSource(*m_source);
    m_contentView->setBackgroundColor(fill);
    m_contentView->setBorderColor(border);
}

QString TrackSourceView::speedText(double speed)
{
    return QString::asprintf(speed > 0.25 ? "%.1fx" : "%.2fx", speed);
}

void TrackSourceView::updateSpeedData()
{
    const int32_t type = m_source->sourceType();
    const double speed = speedOf(*m_source);
    const bool shown = (type == VESourceTypeVideo || type == VESourceTypeAudio) && speed != 1;
    // The link mark and the speed badge are made for the first clip that shows them.
    if (shown && !m_speedContentView)
        makeSpeedBadge();
    if (m_speedContentView)
        m_speedContentView->setVisible(shown);
    if (shown)
        m_speedLabel->setText(speedText(speed));
    updateViewsConstraints();
}

void TrackSourceView::updateViewsConstraints()
{
    const int32_t type = m_source->sourceType();
    RowPositions p;
    if (type == VESourceTypeVideo || type == VESourceTypeAudio) {
        p.link = p.title = m_speedContentView && m_speedContentView->isVisibleTo(this) ? 66 : 8;
    } else {
        p.link = 8;
        p.title = 28;
    }
    if (type == VESourceTypeImage && isGifImage(*m_source))
        p.link = p.title = 8;
    p.icon = m_source->isLink() ? 24 : 8;
    if (m_source->isLink())
        p.title += 16;
    m_rowPositions = p;
    const double bodyWidth = m_contentView->frame().width();
    if (m_iconImgBtn)
        ui::setBottomLeftFrame(m_iconImgBtn, QRectF(p.icon, kRowY, kRowHeight, kRowHeight));
    if (m_linkButton)
        ui::setBottomLeftFrame(m_linkButton, QRectF(p.link, kRowY, kRowHeight, kRowHeight));
    ui::setBottomLeftFrame(m_titleLabel, QRectF(p.title, kRowY, std::max(0.0, bodyWidth - p.title - 4), kRowHeight));
    if (m_speedContentView) {
        m_speedContentView->setFrame(QRectF(8, kRowY, 52, kRowHeight));
        m_speedLabel->setGeometry(0, 0, 52, int(kRowHeight));
    }
}

void TrackSourceView::settleLater()
{
    if (!m_settleTimer.isActive())
        m_settleTimer.start();
}

// ---- States ----------------------------------------------------------------------------------------

void TrackSourceView::setIsSelected(bool selected)
{
    BaseDraggedSourceView::setIsSelected(selected);
    m_contentView->setBorderWidth(selected ? 3 : 1);
    if (!selected)
        disSelectedAllKeyframePoins();
}

void TrackSourceView::setIsVisible(bool visible)
{
    m_isVisible = visible;
    updateAlphaValue();
}

void TrackSourceView::setIsLock(bool lock)
{
    m_isLock = lock;
    m_isCanEdit = !lock;
    for (BaseButton* marker : m_keyframePointViews)
        marker->setEnabled(!lock);
    updateAlphaValue();
}

void TrackSourceView::updateAlphaValue()
{
    setAlphaValue(m_isLock || !m_isVisible ? 0.5 : 1);
}

void TrackSourceView::updateStateWithTrackItem(const std::shared_ptr<VETrackItem>& trackItem)
{
    auto track = trackItem;
    if (!track && m_source) {
        const auto project = ProjectEditManager::projectEditManager().project();
        const int64_t index = m_source->trackIndex();
        if (project && index >= 0 && index < int64_t(project->tracks().size()))
            track = project->tracks()[size_t(index)];
    }
    // A clip outside the project's tracks shows as on a visible, unlocked track.
    setIsVisible(m_source && !m_source->hidden() && (!track || track->isVisible()));
    setIsLock(track && track->isLock());
}

void TrackSourceView::updateFileState()
{
    if (!m_source)
        return;
    updateBackgroundColor();
    m_contentView->setBorderWidth(isSelected() ? 3 : 1);
}

void TrackSourceView::fileStateDidUpdate(const QString& path)
{
    if (!m_source || path != m_source->filePath())
        return;
    m_source->setIsFileExist(QFileInfo::exists(path));
    updateFileState();
}

void TrackSourceView::selectSourcesChanged()
{
    if (m_bottomView)
        m_bottomView->selectSourcesChanged();
}

// ---- Frame -----------------------------------------------------------------------------------------

void TrackSourceView::setFrame(const QRectF& frame)
{
    // The layer places every view in sight again after each scroll, zoom
    // and drag step; most keep their frame, and their parts their places.
    if (frame.height() != timeline::kRowHeight || frame == this->frame())
        return;
    BaseDraggedSourceView::setFrame(frame);
    m_contentView->setFrame(QRectF(timeline::kClipInset, 0, std::max(0.0, frame.width() - 2 * timeline::kClipInset),
                                   frame.height()));
    if (m_bottomView) {
        m_bottomView->setFrame(QRectF(0, 4, m_contentView->frame().width(), 18));
        m_bottomView->updateFrame();
    }
    if (m_source)
        updateViewsConstraints();
    updateKeyframesFrame();
    layoutParts();
}

void TrackSourceView::updateFrameWithZoom(double zoom, int64_t)
{
    // The kinds with a strip refresh it once the zoom settles, with the
    // zoom's state: the pictures are asked for then, not at every step.
    if (m_thumbView)
        m_thumbView->setWidthOfSeconds(widthOfSeconds(), false);
    m_zoom = zoom;
    updateKeyframesFrame();
    if (m_bottomView)
        m_bottomView->updateFrame();
}

// ---- Keyframe marks ----------------------------------------------------------------------------

void TrackSourceView::rebuildKeyframeMarkers()
{
    for (BaseButton* marker : m_keyframePointViews)
        delete marker;
    m_keyframePointViews.clear();
    // Most clips have no key frames: the strip of marks is made for the first
    // that has, over the body (the trim handles' presses are taken from it).
    if (!m_keyframePoints.empty() && !m_keyframesView) {
        m_keyframesView = new ui::BottomLeftView(this);
        m_keyframesView->show();
    }
    for (size_t i = 0; i < m_keyframePoints.size(); ++i) {
        auto* marker = new BaseButton(m_keyframesView);
        marker->setFlat(true);
        marker->setNormalImage(ui::imageNamed(QStringLiteral("ic_checker_mark")));
        marker->setSelectedImage(ui::imageNamed(QStringLiteral("ic_checker_mark_sel")));
        marker->setIsSelected(false);
        marker->setProperty("tag", int(10 + i));
        QObject::connect(marker, &QPushButton::clicked, marker, [this, marker] { keyframeClick(marker); });
        marker->installEventFilter(this);
        marker->show();
        m_keyframePointViews.push_back(marker);
    }
    updateKeyframesFrame();
}

void TrackSourceView::updateKeyframesFrame()
{
    if (!m_keyframesView)
        return;
    m_keyframesView->setFrame(QRectF(0, frame().height() - 20, frame().width(), 20));
    const double w = widthOfSeconds();
    for (size_t i = 0; i < m_keyframePointViews.size() && i < m_keyframePoints.size(); ++i)
        ui::setBottomLeftFrame(m_keyframePointViews[i], QRectF(m_keyframePoints[i]->time() * w - 2, 0, 20, 20));
}

void TrackSourceView::keyframeClick(BaseButton* marker)
{
    if (m_isLock)
        return;
    const size_t index = size_t(marker->property("tag").toInt() - 10);
    if (index >= m_keyframePoints.size())
        return;
    const auto point = m_keyframePoints[index];
    const int64_t count = m_keyframesClickCount++;
    auto found = std::find(m_selectedPoints.begin(), m_selectedPoints.end(), point);
    if (count == 0) {
        if (VESourceMultiSelectManager::sourceMultiSelectManager().holdCommand()) {
            if (found != m_selectedPoints.end()) {
                marker->setIsSelected(false);
                m_selectedPoints.erase(found);
            } else {
                marker->setIsSelected(true);
                m_selectedPoints.push_back(point);
            }
        } else {
            for (BaseButton* other : m_keyframePointViews)
                if (other != marker)
                    other->setIsSelected(false);
            m_selectedPoints.clear();
            marker->setIsSelected(!marker->isSelected());
            if (marker->isSelected())
                m_selectedPoints.push_back(point);
        }
        if (m_keyframeDidSelected)
            m_keyframeDidSelected(this, m_selectedPoints);
    } else if (count == 1) {
        if (marker->isSelected() && found == m_selectedPoints.end())
            m_selectedPoints.push_back(point);
        else if (!marker->isSelected() && found != m_selectedPoints.end())
            m_selectedPoints.erase(found);
        if (m_keyframeDoubleClicked)
            m_keyframeDoubleClicked(this, {point});
    }
    m_keyframeReset.start();
}

void TrackSourceView::didSelectedKeyframePoint(const std::shared_ptr<VEKeyFramesPoint>& point)
{
    const auto it = std::find(m_keyframePoints.begin(), m_keyframePoints.end(), point);
    if (it == m_keyframePoints.end())
        return;
    disSelectedAllKeyframePoins();
    m_keyframePointViews[size_t(it - m_keyframePoints.begin())]->setIsSelected(true);
    m_selectedPoints = {point};
}

void TrackSourceView::disSelectedAllKeyframePoins()
{
    for (BaseButton* marker : m_keyframePointViews)
        marker->setIsSelected(false);
    m_selectedPoints.clear();
}

// ---- Pointer ---------------------------------------------------------------------------------------

void TrackSourceView::rightMouseDown(QMouseEvent* event)
{
    if (m_isCanEdit)
        BaseDraggedSourceView::rightMouseDown(event);
}

void TrackSourceView::rightMouseUp(QMouseEvent* event)
{
    if (m_isCanEdit && m_rightMouseDown)
        m_rightMouseDown(this, m_source, event);
}

bool TrackSourceView::eventFilter(QObject* watched, QEvent* event)
{
    // The trim handles lie over the key frame marks: a press on a mark inside
    // a handle starts the handle's gesture, which the view then follows.
    const QEvent::Type type = event->type();
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if (!press && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return BaseDraggedSourceView::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (press) {
        const QPointF p = ui::locationInView(this, mouse->scenePosition());
        m_handlePressOnMark = mouse->button() == Qt::LeftButton && leftTrimView() &&
                              (leftTrimView()->frame().contains(p) || rightTrimView()->frame().contains(p));
    }
    if (!m_handlePressOnMark)
        return false;
    if (press)
        mousePressEvent(mouse);
    else if (type == QEvent::MouseMove)
        mouseMoveEvent(mouse);
    else {
        m_handlePressOnMark = false;
        mouseReleaseEvent(mouse);
    }
    return true;
}

void TrackSourceView::mouseMoveEvent(QMouseEvent* event)
{
    // Moves without a button are taken only while the clip can be edited; drags always reach the base.
    if (event->buttons() == Qt::NoButton && !m_isCanEdit) {
        updateTrimCursor(event);
        return;
    }
    BaseDraggedSourceView::mouseMoveEvent(event);
}
