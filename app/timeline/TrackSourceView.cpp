/*
 * Shows one clip on the timeline, as a widget one row high. paintEvent draws the body, picture
 * strip, waveform, icon and title in one pass, while the effect strip, link mark, speed badge and
 * key frame marks are child widgets made when first needed. sourceViewWithSource picks the
 * subclass for a clip but does not apply the clip: setSource does, and updateSource derives the
 * look from it. setFrame sets the body rect that painting and placing both read. Lock and
 * visibility come from the track and decide whether the clip can be edited. Presses reach the base
 * class's gestures unless the effects badge or a key frame mark takes them.
 */
#include "timeline/TrackSourceView.h"

#include "timeline/SourceViewBottomView.h"
#include "timeline/TimelineGeometry.h"
#include "timeline/TrackLabelLayout.h"
#include "timeline/TrackAudioSourceView.h"
#include "timeline/TrackFilterSourceView.h"
#include "timeline/TrackImageSourceView.h"
#include "timeline/TrackStickerSourceView.h"
#include "timeline/TrackTextSourceView.h"
#include "timeline/TrackVideoSourceView.h"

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
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VESourceMultiSelectManager.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETrackItem.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/BottomLeftFrame.h"
#include "platform/ui/HexColor.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QPointer>

#include <algorithm>
#include <set>

namespace {

// A sub type has meaning only together with the source type: 1 and 2 are tested on image sources,
// 7 on text and 8 on filters.
constexpr int32_t kPictureSubType = 1;
constexpr int32_t kStickerSubType = 2;
constexpr int32_t kAnimatedTextSubType = 7;
constexpr int32_t kMosaicSubType = 8;
// The row of icon, title and link mark inside the body.
constexpr double kRowY = 40;
constexpr double kTitleRowHeight = 16;

const QString kFileNotExistsNoti = QStringLiteral("FileNotExistsNoti");

QColor hex(const char* text)
{
    // Text that is no colour gives an invalid QColor instead of failing.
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
    // Types count from 1, so type 1 is the first name and 15 the last. Type 14 has an empty name
    // and, like a number out of range, gives an empty string.
    if (type < 1 || type > 15 || !*names[type - 1])
        return QString();
    return uikit::localizedString(QString::fromLatin1(names[type - 1]));
}

} // namespace

TrackSourceView::TrackSourceView(QWidget* parent) : BaseDraggedSourceView(parent)
{
    // The callback holds a weak pointer and the path, nothing more. The view is reached later on
    // the main thread, by when it may have been deleted.
    QPointer<TrackSourceView> weak(this);
    m_fileToken = foundation::NotificationCenter::defaultCenter().addObserver(
        kFileNotExistsNoti, [weak](const foundation::Notification& n) {
            const QString path = n.objectMap().value(QStringLiteral("filePath")).toString();
            foundation::runOnMain([weak, path] {
                if (weak)
                    weak->fileStateDidUpdate(path);
            });
        });
    // Clicks on key frame marks less than 200 ms apart belong together: keyframeClick counts them,
    // and this timer sets the count back.
    m_keyframeReset.setSingleShot(true);
    m_keyframeReset.setInterval(200);
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setInterval(500);
    // Both timers are members of the view, so they stop with it and the plain this in their
    // handlers cannot outlive it.
    QObject::connect(&m_settleTimer, &QTimer::timeout, [this] { settled(); });
    QObject::connect(&m_keyframeReset, &QTimer::timeout, [this] { m_keyframesClickCount = 0; });
    setMouseTracking(true);
    setOptions(kOptionMove | kOptionTrim);
}

// Once made, the strip stays for the life of the view and is given the next clip's source, even
// one without effects. A null source or one without effects makes no strip.
void TrackSourceView::updateEffectStrip()
{
    // Most clips carry no effect: the strip is made for the first that does.
    if (!m_bottomView) {
        if (!m_source || !SourceViewBottomView::hasEffects(*m_source))
            return;
        m_bottomView = new SourceViewBottomView(this);
        addBodyPart(m_bottomView);
        // The same rect as in setFrame. It is set here too, because the view may have had its
        // frame long before the first effect appears.
        m_bottomView->setFrame(inView(QRectF(0, 4, m_body.frame.width(), 18)));
        // The strip's handlers pass a click on only while the view is alive and unlocked, and only
        // if someone has set the matching handler.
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

// Makes the mark without placing it: the caller runs updateViewsConstraints afterwards.
void TrackSourceView::makeLinkButton()
{
    m_linkButton = new QLabel(this);
    addBodyPart(m_linkButton);
    m_linkButton->setPixmap(ui::imageNamed(QStringLiteral("ic_axis_link")));
    // The infinity sign stands in when the picture cannot be loaded.
    if (m_linkButton->pixmap().isNull())
        m_linkButton->setText(QStringLiteral("\u221E"));
    QPalette palette = m_linkButton->palette();
    palette.setColor(QPalette::WindowText, titleColor());
    m_linkButton->setPalette(palette);
}

// Badge and label are made together, so code that has found the badge may use the label. The badge
// is shown or hidden by updateSpeedData.
void TrackSourceView::makeSpeedBadge()
{
    const auto& colors = SystemColorManager::systemColorManager();
    m_speedContentView = new ui::BottomLeftView(this);
    addBodyPart(m_speedContentView);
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
    // The notification centre would otherwise keep calling the block of a view that is gone.
    foundation::NotificationCenter::defaultCenter().removeObserver(m_fileToken);
}

void TrackSourceView::addBodyPart(QWidget* part)
{
    // The body took no presses, nor did its parts.
    part->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Under the key frame marks, which lie over the body.
    if (m_keyframesView)
        part->stackUnder(m_keyframesView);
}

// The parts are children of the view, not of the body, so Qt cuts them at the view's edge and the
// mask has to cut them at the body's. In a body 30 wide, a badge 52 wide at x 8 keeps its first 22
// pixels. To be called again whenever part or body has moved.
void TrackSourceView::clipToBody(QWidget* part) const
{
    const QRect place = part->geometry();
    const QRect inside = place & bodyRect();
    if (inside == place) {
        // Touches the mask only when there is one, as this runs for each new frame.
        if (!part->mask().isEmpty())
            part->clearMask();
        return;
    }
    // A region outside the part when nothing of it is inside: an empty one would clear the mask.
    part->setMask(inside.isEmpty() ? QRegion(-1, -1, 1, 1) : QRegion(inside.translated(-place.topLeft())));
}

void TrackSourceView::makeStrip()
{
    m_thumbView = new VEThumbView(QRectF(), this);
    addBodyPart(m_thumbView);
    // The strip is drawn through paintCells within this view's paintEvent, which puts it under the
    // title that is painted there as well.
    m_thumbView->setPaintedByOwner(true);
    m_thumbView->lower();
}

namespace {

// A clip view's waveform asks the view for a paint (none while one is due
// for the view's new size, as the waveform follows it).
class ViewGraph final : public AudioGraph {
public:
    // The plain pointer is enough, as the view owns its graph and outlives it.
    explicit ViewGraph(ui::BottomLeftView* view) : m_view(view) {}

protected:
    void changed() override { m_view->updateUnlessResized(); }

private:
    ui::BottomLeftView* m_view;
};

} // namespace

void TrackSourceView::makeGraph()
{
    m_graph = std::make_unique<ViewGraph>(this);
}

bool TrackSourceView::graphOnScreen() const
{
    // Tests the waveform's own place against the part of the view that its ancestors leave in
    // sight, so a long clip whose waveform is scrolled away gives false.
    return m_graph && m_graph->isShown() &&
           ui::rectInsideAncestors(this).intersects(ui::widgetRectFromFrame(m_graph->place(), height()));
}

QRectF TrackSourceView::inView(const QRectF& bodyFrame) const
{
    // Frames of parts are given from the body's corner, which lies kClipInset inside the view.
    // Child widgets need this shift; what paintEvent draws does not, as its painter already starts
    // at the body.
    return bodyFrame.translated(m_body.frame.topLeft());
}

QRect TrackSourceView::bodyRect() const
{
    return ui::widgetRectFromFrame(m_body.frame, height());
}

QFont TrackSourceView::titleFont() const
{
    return SystemFontManager::systemFontManager().title6();
}

QColor TrackSourceView::titleColor() const
{
    return SystemColorManager::systemColorManager().trackTitle();
}

QRectF TrackSourceView::titleFrame() const
{
    const double bodyWidth = m_body.frame.width();
    // The title runs to 4 pixels before the body's end: in a body 100 wide with the title at 28 it
    // gets 68. A body too narrow gives width 0, and paintLabel then draws nothing.
    return QRectF(m_rowPositions.title, kRowY, std::max(0.0, bodyWidth - m_rowPositions.title - 4), kTitleRowHeight);
}

// Sets the black cover for a lost file. overTitle chooses its layer: beneath the icon and title,
// which stay readable, or over them.
void TrackSourceView::setFileLost(bool shown, bool overTitle)
{
    if (m_fileLostShown == shown && m_fileLostOverTitle == overTitle)
        return;
    m_fileLostShown = shown;
    m_fileLostOverTitle = overTitle;
    update();
}

// The frame is in body coordinates, and the painter must already be moved to the body's corner.
void TrackSourceView::paintLabel(QPainter& painter, const QString& text, const QRectF& frame) const
{
    if (text.isEmpty())
        return;
    const QRect place = ui::widgetRectFromFrame(frame, m_body.frame.height());
    if (place.isEmpty())
        return;
    // As a plain-text label draws: left-aligned, centred in its height, cut at its edges.
    painter.save();
    // Intersecting keeps the body's clip in force, so a title cannot run out of a short body.
    painter.setClipRect(place, Qt::IntersectClip);
    painter.setFont(titleFont());
    // The pen a style's item text takes from the palette's text role, without
    // a palette made at every paint.
    painter.setPen(QPen(QBrush(titleColor()), painter.pen().widthF()));
    // The shared layout draws first. Text it declines is drawn by the painter, with the direction
    // forced to that of the text itself.
    if (!TrackLabelLayout::shared().draw(painter, text, place)) {
        const int direction = text.isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
        painter.drawText(place, int(Qt::AlignLeft | Qt::AlignVCenter) | direction, text);
    }
    painter.restore();
}

// The order of the steps is the order of the layers: body, strip, waveform, cover under the title,
// icon, title, what paintOverTitle adds, and the cover over it all. The child widgets lie above
// everything drawn here.
void TrackSourceView::paintEvent(QPaintEvent* event)
{
    const QRect body = bodyRect();
    if (body.isEmpty())
        return;
    QPainter painter(this);
    // From here on the body's corner is the origin. The strip, the waveform and the dirty rect are
    // in view coordinates, so they are shifted back by the same amount.
    painter.translate(body.topLeft());
    painter.setClipRect(QRect(QPoint(0, 0), body.size()));
    ui::BottomLeftView::paintLayer(painter, QRectF(QPointF(0, 0), QSizeF(body.size())), m_body.backgroundColor,
                                   m_body.borderColor, m_body.borderWidth, m_body.cornerRadius);
    if (m_thumbView && !m_thumbView->isHidden()) {
        painter.save();
        painter.translate(m_thumbView->pos() - body.topLeft());
        m_thumbView->paintCells(painter);
        painter.restore();
    }
    if (m_graph && m_graph->isShown()) {
        const QRect graph = ui::widgetRectFromFrame(m_graph->place(), height()).translated(-body.topLeft());
        m_graph->paint(painter, graph, event->rect().translated(-body.topLeft()));
    }
    const QRect cover = ui::widgetRectFromFrame(fileLostFrame(), m_body.frame.height());
    if (m_fileLostShown && !m_fileLostOverTitle)
        painter.fillRect(cover, Qt::black);
    if (!m_icon.isNull()) {
        const QRect icon = ui::widgetRectFromFrame(QRectF(m_rowPositions.icon, kRowY, kTitleRowHeight, kTitleRowHeight),
                                                   m_body.frame.height());
        style()->drawItemPixmap(&painter, icon, Qt::AlignLeft | Qt::AlignVCenter, m_icon);
    }
    paintLabel(painter, m_titleText, titleFrame());
    paintOverTitle(painter);
    if (m_fileLostShown && m_fileLostOverTitle)
        painter.fillRect(cover, Qt::black);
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
        // An image of another sub type has no kind, so sourceViewWithSource makes no view for it.
        return kKindNone;
    case VESourceTypeAudio: return kKindSound;
    case VESourceTypeText: return kKindText;
    case VESourceTypeFilter: return kKindFilter;
    default: return kKindNone;
    }
}

// Returns null for a null source and for a clip without a kind, so callers must test the result.
// The clip is not applied here: until setSource is called, the new view knows its kind but has no
// source.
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

// Empties the view for another clip of its kind. Title, colours and key frame marks stay as they
// were until the next setSource writes them anew.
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
    return timeline::widthOfSeconds();
}

QRectF TrackSourceView::contentBounds() const
{
    return QRectF(QPointF(0, 0), m_body.frame.size());
}

// ---- Applying a clip ----------------------------------------------------------------------

void TrackSourceView::setSource(const std::shared_ptr<VESource>& source)
{
    // Stored first, as updateSource reads the member. With a null source updateSource returns at
    // once and the view keeps its last look.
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
    // The picture is loaded again only when the name differs, as the same clip is applied many
    // times.
    if (const QString icon = iconNameForSource(*m_source); icon != m_iconName) {
        m_iconName = icon;
        m_icon = icon.isEmpty() ? QPixmap() : ui::imageNamed(icon);
        update();
    }
    setTitleText(titleForSource(*m_source));
    updateEffectStrip();
    updateSpeedData();
    // updateSpeedData has placed the row's parts already, but before this mark existed, so a new
    // mark needs another round.
    if (m_source->isLink() && !m_linkButton) {
        makeLinkButton();
        updateViewsConstraints();
    }
    if (m_linkButton)
        m_linkButton->setVisible(m_source->isLink());
    // No track is passed, so the state is that of the row the source itself names.
    updateStateWithTrackItem(nullptr);
    // Emptied first, so that a clip without key frames does not keep the marks of the clip before
    // it.
    m_keyframePoints.clear();
    if (const auto keyframes = m_source->keyFramesParameter())
        m_keyframePoints = keyframes->keyframePoints();
    rebuildKeyframeMarkers();
    updateEffectStrip();
    // setFrame accepts frames of the row height alone, so another height means that the view has
    // not been placed yet. layoutParts then waits for setFrame.
    if (frame().height() == timeline::kRowHeight)
        layoutParts();
}

// A light refresh: it puts the border back to fit the selection and reads the title again. For an
// unselected view it also clears the selected key frames.
void TrackSourceView::resetSource()
{
    setIsSelected(isSelected());
    if (m_source)
        setTitleText(titleForSource(*m_source));
}

void TrackSourceView::setTitleText(const QString& text)
{
    if (text == m_titleText)
        return;
    m_titleText = text;
    update();
}

QString TrackSourceView::shortenedTitle(const QString& title)
{
    if (title.size() <= 50)
        return title;
    // A title of 60 characters becomes 22 + 3 + 22 = 47, keeping its beginning and its end, where
    // names of similar files tend to differ.
    return QStringLiteral("%1...%2").arg(title.left(22), title.right(22));
}

// The branches are tried in order. An animated text is named after its animation, and stays
// without a title if the animation gives no name: it never falls through to the text itself. A
// clip with media but no info has an empty title too.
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
    // Sources that do not play back count as running at normal speed, so callers can divide by the
    // result. For those that do, it may be 0 or less and has to be tested.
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

// Gives the fill first and the border second. The order of the tests matters: a mosaic is sorted
// out before the effects, those before masks, and a plain filter is what remains.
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
    // Tested before the colours of the media kinds, so a clip whose file is missing turns grey
    // whatever its kind. Text and filters have returned by now, as they have no file to lose.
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

// Follows the order of colorsForSource, so icon and colours agree on the kind of a filter. An
// empty name means no icon, as for video and sound.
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
        // Comes before the sub type, so a GIF has no icon either as a picture or as a sticker.
        // updateViewsConstraints starts its title further left to match.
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
    // Reads m_source without a test: both callers return early when there is none.
    const auto [fill, border] = colorsForSource(*m_source);
    if (m_body.backgroundColor == fill && m_body.borderColor == border)
        return;
    m_body.backgroundColor = fill;
    m_body.borderColor = border;
    update();
}

QString TrackSourceView::speedText(double speed)
{
    // Speeds up to 0.25 get two decimals, as one would blur them: 0.25 gives "0.25x", while 0.5
    // gives "0.5x" and 2 gives "2.0x".
    return QString::asprintf(speed > 0.25 ? "%.1fx" : "%.2fx", speed);
}

void TrackSourceView::updateSpeedData()
{
    const int32_t type = m_source->sourceType();
    const double speed = speedOf(*m_source);
    // Normal speed needs no badge. Other kinds of clip never show one.
    const bool shown = (type == VESourceTypeVideo || type == VESourceTypeAudio) && speed != 1;
    // The link mark and the speed badge are made for the first clip that shows them.
    if (shown && !m_speedContentView)
        makeSpeedBadge();
    // Set before updateViewsConstraints runs, which asks whether the badge shows to know where the
    // title starts.
    if (m_speedContentView)
        m_speedContentView->setVisible(shown);
    if (shown)
        m_speedLabel->setText(speedText(speed));
    updateViewsConstraints();
}

// Works out where link mark, icon and title start in the row, then places the parts that are
// widgets. An ordinary text clip has its icon at 8 and its title at 28. When linked, the mark
// takes 8, the icon moves to 24 and the title to 44.
void TrackSourceView::updateViewsConstraints()
{
    const int32_t type = m_source->sourceType();
    RowPositions p;
    if (type == VESourceTypeVideo || type == VESourceTypeAudio) {
        // The badge takes 8 to 60, and 6 more pixels of space give 66. isVisibleTo is used because
        // isVisible would be false for as long as the clip view itself is hidden.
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
    // Icon and title are painted, so a move of theirs needs a repaint. The link mark is a widget
    // and is moved just below.
    if (p.icon != m_rowPositions.icon || p.title != m_rowPositions.title)
        update();
    m_rowPositions = p;
    if (m_linkButton) {
        ui::setBottomLeftFrame(m_linkButton, inView(QRectF(p.link, kRowY, kTitleRowHeight, kTitleRowHeight)));
        // After the placing, as the mask is cut from the part's new geometry.
        clipToBody(m_linkButton);
    }
    if (m_speedContentView) {
        m_speedContentView->setFrame(inView(QRectF(8, kRowY, 52, kTitleRowHeight)));
        m_speedLabel->setGeometry(0, 0, 52, int(kTitleRowHeight));
        clipToBody(m_speedContentView);
    }
}

void TrackSourceView::setBodyBorderWidth(double width)
{
    if (m_body.borderWidth == width)
        return;
    m_body.borderWidth = width;
    update();
}

// A timer already running is left alone, so calls in quick succession lead to one settled() 500 ms
// after the first of them, not after the last.
void TrackSourceView::settleLater()
{
    if (!m_settleTimer.isActive())
        m_settleTimer.start();
}

// ---- States ----------------------------------------------------------------------------------------

void TrackSourceView::setIsSelected(bool selected)
{
    BaseDraggedSourceView::setIsSelected(selected);
    // The thicker border marks a selected clip. updateFileState uses the same two widths, so
    // change both together.
    setBodyBorderWidth(selected ? 3 : 1);
    // Key frames can be selected only within a selected clip, so they go when it does.
    if (!selected)
        disSelectedAllKeyframePoins();
}

// A hidden clip is not taken off the timeline, it is shown at half strength.
void TrackSourceView::setIsVisible(bool visible)
{
    m_isVisible = visible;
    updateAlphaValue();
}

void TrackSourceView::setIsLock(bool lock)
{
    m_isLock = lock;
    // m_isCanEdit is the opposite of the lock and is what the mouse handlers and the effect strip
    // ask.
    m_isCanEdit = !lock;
    for (BaseButton* marker : m_keyframePointViews)
        marker->setEnabled(!lock);
    updateAlphaValue();
}

void TrackSourceView::updateAlphaValue()
{
    setAlphaValue(m_isLock || !m_isVisible ? 0.5 : 1);
}

// Takes the state from the given track, which during a drag is the row under the clip. Without one
// it looks up the source's own row in the current project.
void TrackSourceView::updateStateWithTrackItem(const std::shared_ptr<VETrackItem>& trackItem)
{
    auto track = trackItem;
    if (!track && m_source) {
        const auto project = VEProjectManager::defaultManager()->currentProject();
        const int64_t index = m_source->trackIndex();
        // The index is checked against both ends, as a source may lie on no track.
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
    setBodyBorderWidth(isSelected() ? 3 : 1);
}

// The notice reaches all clip views, so those showing another file drop out here. The disk is
// asked anew, which lets the same notice report a file that has come back.
void TrackSourceView::fileStateDidUpdate(const QString& path)
{
    if (!m_source || path != m_source->filePath())
        return;
    m_source->setIsFileExist(QFileInfo::exists(path));
    // Follows the flag, since colorsForSource reads it from the source to choose the grey.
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
    // Frames of another height and unchanged frames have returned above. The body rect comes right
    // after the base, as the strip, the row's parts and layoutParts are placed by it.
    BaseDraggedSourceView::setFrame(frame);
    m_body.frame = QRectF(timeline::kClipInset, 0, std::max(0.0, frame.width() - 2 * timeline::kClipInset), frame.height());
    updateUnlessResized();
    if (m_bottomView) {
        m_bottomView->setFrame(inView(QRectF(0, 4, m_body.frame.width(), 18)));
        m_bottomView->updateFrame();
    }
    // Without a source there is no type to place the row by. updateSource does it once a clip is
    // applied.
    if (m_source)
        updateViewsConstraints();
    updateKeyframesFrame();
    layoutParts();
}

void TrackSourceView::updateFrameWithZoom(double zoom, int64_t)
{
    // The kinds with a strip refresh it once the zoom settles, with the
    // zoom's state: the pictures are asked for then, not at every step. A
    // strip laid out at this zoom has its scale already, with its frame.
    if (m_thumbView && m_thumbView->widthOfSeconds() != widthOfSeconds())
        m_thumbView->setWidthOfSeconds(widthOfSeconds(), false);
    // A zoom changes the pixels per second, so the marks move even before the view gets a new
    // frame.
    m_zoom = zoom;
    updateKeyframesFrame();
    if (m_bottomView)
        m_bottomView->updateFrame();
}

// ---- Keyframe marks ----------------------------------------------------------------------------

void TrackSourceView::rebuildKeyframeMarkers()
{
    // All marks are made anew, so mark i belongs to point i. keyframeClick and
    // didSelectedKeyframePoint rely on the two lists running side by side.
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
        // The tag carries the point's index plus 10: the third mark has tag 12, and keyframeClick
        // takes the 10 off again.
        marker->setProperty("tag", int(10 + i));
        QObject::connect(marker, &QPushButton::clicked, marker, [this, marker] { keyframeClick(marker); });
        // Lets eventFilter see the mark's presses before the mark does, for those that belong to a
        // trim handle.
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
    // The strip spans the whole view, margins included, so its x counts from the view's edge and
    // not the body's.
    m_keyframesView->setFrame(QRectF(0, frame().height() - 20, frame().width(), 20));
    const double w = widthOfSeconds();
    for (size_t i = 0; i < m_keyframePointViews.size() && i < m_keyframePoints.size(); ++i)
        ui::setBottomLeftFrame(m_keyframePointViews[i], QRectF(m_keyframePoints[i]->time() * w - 2, 0, 20, 20));
}

// The first click selects, a second within 200 ms counts as a double click, and further ones just
// keep the timer running. The count belongs to the view, not to the mark.
void TrackSourceView::keyframeClick(BaseButton* marker)
{
    // New marks are made enabled even on a locked clip, so the lock is tested here as well.
    if (m_isLock)
        return;
    const size_t index = size_t(marker->property("tag").toInt() - 10);
    if (index >= m_keyframePoints.size())
        return;
    const auto point = m_keyframePoints[index];
    const int64_t count = m_keyframesClickCount++;
    auto found = std::find(m_selectedPoints.begin(), m_selectedPoints.end(), point);
    if (count == 0) {
        // With the command key the mark is added or taken out and the others keep their state.
        // Without it, the clicked mark is toggled and ends up as the only one selected, or none
        // is.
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
        // The first click may have toggled the mark either way. This brings the list in line with
        // what the mark shows before the double click is reported.
        if (marker->isSelected() && found == m_selectedPoints.end())
            m_selectedPoints.push_back(point);
        else if (!marker->isSelected() && found != m_selectedPoints.end())
            m_selectedPoints.erase(found);
        if (m_keyframeDoubleClicked)
            m_keyframeDoubleClicked(this, {point});
    }
    // Restarts a running timer, so the 200 ms count from the latest click.
    m_keyframeReset.start();
}

// Selects one key frame from code, without telling the handlers. A point that is not of this clip
// leaves the selection as it is.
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
    // A locked clip takes no right clicks. The handler is called on release, from rightMouseUp.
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
    // Other events, such as painting or hovering, go the base class's way.
    if (!press && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return BaseDraggedSourceView::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (press) {
        const QPointF p = ui::locationInView(this, mouse->scenePosition());
        // Decided at the press and kept until the release, so a trim that leaves the mark and the
        // handle still gets its moves.
        m_handlePressOnMark = mouse->button() == Qt::LeftButton && leftTrimView() &&
                              (leftTrimView()->frame().contains(p) || rightTrimView()->frame().contains(p));
    }
    // False lets the mark have the event, and with it its click.
    if (!m_handlePressOnMark)
        return false;
    if (press)
        mousePressEvent(mouse);
    else if (type == QEvent::MouseMove)
        mouseMoveEvent(mouse);
    else {
        // Cleared before the release is handled, which ends the gesture.
        m_handlePressOnMark = false;
        mouseReleaseEvent(mouse);
    }
    return true;
}

// The body and its parts take no presses, so a press on the effects badge
// reaches the view: it is handed on to the badge, whose click it is, and the
// clip does not start a drag.
bool TrackSourceView::passToEffectBadge(QMouseEvent* event)
{
    // Returns true when the event was the badge's, and the callers then leave the base class out.
    const QEvent::Type type = event->type();
    QWidget* badge = m_bottomView ? m_bottomView->effectBadge() : nullptr;
    // Only a press decides, with the left button and on an unlocked clip. A release then goes to
    // the badge even if the pointer has left it, so the button does not stay down.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        m_pressOnBadge = m_isCanEdit && event->button() == Qt::LeftButton && badge && badge->isVisibleTo(this) &&
                         badge->rect().contains(badge->mapFrom(this, event->position().toPoint()));
    if (!m_pressOnBadge || !badge)
        return false;
    // The badge expects positions from its own corner, so the event is made anew with the point
    // mapped. It is delivered before sendEvent returns, so a local one will do.
    QMouseEvent handed(type, badge->mapFrom(this, event->position()), event->scenePosition(), event->globalPosition(),
                       event->button(), event->buttons(), event->modifiers());
    QCoreApplication::sendEvent(badge, &handed);
    if (type == QEvent::MouseButtonRelease)
        m_pressOnBadge = false;
    return true;
}

void TrackSourceView::mousePressEvent(QMouseEvent* event)
{
    if (!passToEffectBadge(event))
        BaseDraggedSourceView::mousePressEvent(event);
}

// Qt sends a double click in place of the second press, so the badge has to be offered it too, or
// it would miss that press.
void TrackSourceView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!passToEffectBadge(event))
        BaseDraggedSourceView::mouseDoubleClickEvent(event);
}

void TrackSourceView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!passToEffectBadge(event))
        BaseDraggedSourceView::mouseReleaseEvent(event);
}

void TrackSourceView::mouseMoveEvent(QMouseEvent* event)
{
    // While the badge holds the press the moves are dropped, so a slight slip of the pointer does
    // not start a drag.
    if (m_pressOnBadge)
        return;
    // Moves without a button are taken only while the clip can be edited; drags always reach the base.
    if (event->buttons() == Qt::NoButton && !m_isCanEdit) {
        // Over a locked clip the cursor is still updated, but the base class does not see the
        // move.
        updateTrimCursor(event);
        return;
    }
    BaseDraggedSourceView::mouseMoveEvent(event);
}
