#pragma once
// The view of one clip on the timeline, 20 points wider than its clip (the
// trim handles straddle its ends): the body in the kind's colours with its
// icon, title, link mark and speed badge, the keyframe marks along its top
// edge, the effects badge at its foot, and the selected, locked, hidden and
// missing-file looks. The view paints the body with the strip's pictures,
// the waveform, the icon, the title and the cover itself (a timeline shows
// hundreds of clips, and every widget costs at each show); the seldom parts
// above them are child widgets. Clicks, drags and trims go up through the
// drag base; keyframe marks, the effects badge and the right button through
// its own handlers. `sourceViewWithSource` picks the kind that fits a clip.

#include "timeline/AudioGraphView.h"
#include "timeline/BaseDraggedSourceView.h"

#include "platform/foundation/NotificationCenter.h"

#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class BaseButton;
class QLabel;
class QPainter;
class SourceViewBottomView;
class VEKeyFramesPoint;
class VEThumbView;
class VESource;
class VETrackItem;

class TrackSourceView : public BaseDraggedSourceView {
public:
    using KeyframeHandler = std::function<void(TrackSourceView*, const std::vector<std::shared_ptr<VEKeyFramesPoint>>&)>;
    using SourceHandler = std::function<void(TrackSourceView*, const std::shared_ptr<VESource>&)>;
    using RightMouseDown = std::function<void(TrackSourceView*, const std::shared_ptr<VESource>&, QMouseEvent*)>;
    using BottomToolDidSelected =
        std::function<void(TrackSourceView*, QWidget*, const std::shared_ptr<VESource>&, int64_t)>;

    explicit TrackSourceView(QWidget* parent = nullptr);
    ~TrackSourceView() override;

    // A new view of the kind that fits the clip, no clip set yet; none when no kind fits.
    static TrackSourceView* sourceViewWithSource(const std::shared_ptr<VESource>& source, QWidget* parent = nullptr);
    // The kinds of view, as `sourceViewWithSource` picks them.
    enum Kind : int { kKindNone, kKindVideo, kKindPicture, kKindSticker, kKindSound, kKindText, kKindFilter, kKindCount };
    static int kindOf(const VESource& source);
    // The kind the view was made as (none for a view not made by `sourceViewWithSource`).
    int kind() const { return m_kind; }
    // Back to the state of a new view of its kind, without a clip: the clip
    // layer keeps the views of clips that left sight for the clips that come
    // into it.
    virtual void prepareForReuse();

    const std::shared_ptr<VESource>& source() const { return m_source; }
    virtual void setSource(const std::shared_ptr<VESource>& source);
    virtual void updateSource();
    virtual void resetSource();
    void setIsSelected(bool selected) override;
    bool isVisible() const { return m_isVisible; }
    void setIsVisible(bool visible);
    bool isLock() const { return m_isLock; }
    void setIsLock(bool lock);
    bool isCanEdit() const { return m_isCanEdit; }
    // Visibility and lock from the track, or from the project's track at the clip's index.
    void updateStateWithTrackItem(const std::shared_ptr<VETrackItem>& trackItem);
    // Only a rectangle 76 points high is taken.
    void setFrame(const QRectF& frame) override;
    virtual void updateFrameWithZoom(double zoom, int64_t state);
    virtual void updateThumbsViewWithTime(double, int64_t) {}
    virtual void updateFileState();
    void selectSourcesChanged();
    void didSelectedKeyframePoint(const std::shared_ptr<VEKeyFramesPoint>& point);
    void disSelectedAllKeyframePoins();
    void keyframeClick(BaseButton* marker);
    // While this clip is dragged wholly inside another clip: the view of the
    // other clip's piece after this one, and that other clip.
    TrackSourceView* tempSourceView() const { return m_tempSourceView; }
    void setTempSourceView(TrackSourceView* view) { m_tempSourceView = view; }
    const std::shared_ptr<VESource>& tempSource() const { return m_tempSource; }
    void setTempSource(const std::shared_ptr<VESource>& source) { m_tempSource = source; }

    // The body: its frame in the view and its look.
    struct Body {
        QRectF frame;
        QColor backgroundColor;
        QColor borderColor;
        double borderWidth = 1;
        double cornerRadius = 6;
    };
    const Body& body() const { return m_body; }
    QString iconName() const { return m_iconName; }
    // The title the body shows, in its font and colour, at its frame in the
    // body (bottom left), left-aligned and cut at the frame's edges.
    const QString& titleText() const { return m_titleText; }
    QFont titleFont() const;
    QColor titleColor() const;
    virtual QRectF titleFrame() const;
    // The black cover of a missing file, over the body's inside; the kinds
    // that show one say whether.
    bool showsFileLost() const { return m_fileLostShown; }
    QRectF fileLostFrame() const { return contentBounds().adjusted(1, 1, -1, -1); }
    // The speed badge and the link mark: none until the clip first shows them.
    QLabel* speedLabel() const { return m_speedLabel; }
    ui::BottomLeftView* speedContentView() const { return m_speedContentView; }
    QLabel* linkButton() const { return m_linkButton; }
    // The effects strip: none until the clip first carries an effect.
    SourceViewBottomView* sourceViewBottomToolView() const { return m_bottomView; }
    // The strip of key frame marks: none until the clip first has key frames.
    ui::BottomLeftView* keyframesView() const { return m_keyframesView; }
    const std::vector<BaseButton*>& keyframePointViewsArray() const { return m_keyframePointViews; }
    const std::vector<std::shared_ptr<VEKeyFramesPoint>>& keyframePointsArray() const { return m_keyframePoints; }
    const std::vector<std::shared_ptr<VEKeyFramesPoint>>& selectedPointArrays() const { return m_selectedPoints; }
    double zoom() const { return m_zoom; }
    struct RowPositions {
        double icon = 8, title = 28, link = 8;
    };
    RowPositions rowPositions() const { return m_rowPositions; }

    void setKeyframeDidSelected(KeyframeHandler h) { m_keyframeDidSelected = std::move(h); }
    void setKeyframeDoubleClicked(KeyframeHandler h) { m_keyframeDoubleClicked = std::move(h); }
    void setRightMouseDown(RightMouseDown h) { m_rightMouseDown = std::move(h); }
    void setEffectBtnClicked(SourceHandler h) { m_effectBtnClicked = std::move(h); }
    void setEffectBtnDoubleClicked(SourceHandler h) { m_effectBtnDoubleClicked = std::move(h); }
    void setBottomToolDidSelected(BottomToolDidSelected h) { m_bottomToolDidSelected = std::move(h); }

    // The clip's title as the timeline shows it (shortened past 50 characters).
    static QString titleForSource(const VESource& source);
    static QString shortenedTitle(const QString& title);
    static QString speedText(double speed);
    // Fill and border of the clip body.
    static std::pair<QColor, QColor> colorsForSource(const VESource& source);
    static QString iconNameForSource(const VESource& source);
    static bool isSpecialEffect(const VESource& source);
    // The playback speed of a video or sound clip, 1 for any other.
    static double speedOf(const VESource& source);

protected:
    double widthOfSeconds() const;
    // Where the kind puts its content: the body's bounds.
    QRectF contentBounds() const;
    // A rectangle of the body's (bottom left) in the view's own.
    QRectF inView(const QRectF& bodyFrame) const;
    // A part that stands in the body, above what the view paints: the body
    // cuts it at its edges, and presses go through it to the view.
    void addBodyPart(QWidget* part);
    void clipToBody(QWidget* part) const;
    // The kinds paint their content over the title, in the body's top-left
    // coordinates; the strip of pictures (whose widget paints nothing) lies under it.
    virtual void paintOverTitle(QPainter&) const {}
    void paintEvent(QPaintEvent* event) override;
    // Places the kind's own parts in the body, after a new frame or a new
    // clip (whose link mark or speed badge moves the title).
    virtual void layoutParts() {}
    // Calls `settled` half a second from now. Asks made meanwhile are
    // answered by that one call, which reads the view as it is then: a scroll
    // or a zoom asks every view in sight, many times a second.
    void settleLater();
    virtual void settled() {}
    void setTitleText(const QString& text);
    void setBodyBorderWidth(double width);
    // The cover at its frame in the body, under the icon and title or over them.
    void setFileLost(bool shown, bool overTitle);
    // A label's text at its frame in the body, as a label in the title's style shows it.
    void paintLabel(QPainter& painter, const QString& text, const QRectF& frame) const;
    void rightMouseDown(QMouseEvent* event) override;
    void rightMouseUp(QMouseEvent* event) override;
    bool acceptsPress() const override { return m_isCanEdit; }
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The strip of pictures of the kinds that have one: the lowest part of
    // the body, its pictures painted by the view under the title.
    void makeStrip();
    VEThumbView* m_thumbView = nullptr;
    // The waveform of the kinds with sound, painted by the view over the
    // strip's pictures (its place in the view's own coordinates).
    void makeGraph();
    // It shows, and some of it is on screen.
    bool graphOnScreen() const;
    std::unique_ptr<AudioGraph> m_graph;

private:
    void makeLinkButton();
    void makeSpeedBadge();
    void updateBackgroundColor();
    void updateSpeedData();
    void updateViewsConstraints();
    QRect bodyRect() const;
    void updateAlphaValue();
    void rebuildKeyframeMarkers();
    void updateKeyframesFrame();
    void fileStateDidUpdate(const QString& path);
    void updateEffectStrip();

    std::shared_ptr<VESource> m_source;
    int m_kind = kKindNone;
    QPointer<TrackSourceView> m_tempSourceView;
    std::shared_ptr<VESource> m_tempSource;
    bool m_isVisible = true;
    bool m_isLock = false;
    bool m_isCanEdit = true;
    double m_zoom = 0;
    QString m_iconName;
    RowPositions m_rowPositions;
    std::vector<std::shared_ptr<VEKeyFramesPoint>> m_keyframePoints;
    std::vector<BaseButton*> m_keyframePointViews;
    std::vector<std::shared_ptr<VEKeyFramesPoint>> m_selectedPoints;
    int64_t m_keyframesClickCount = 0;
    // A press on a key frame mark inside a trim handle, whose gesture is the view's.
    bool m_handlePressOnMark = false;
    // A press on the effects badge: the gesture is the badge's.
    bool m_pressOnBadge = false;
    bool passToEffectBadge(QMouseEvent* event);
    QTimer m_keyframeReset;
    QTimer m_settleTimer;
    Body m_body;
    QPixmap m_icon;
    QString m_titleText;
    bool m_fileLostShown = false;
    bool m_fileLostOverTitle = false;
    QLabel* m_linkButton = nullptr;
    ui::BottomLeftView* m_speedContentView = nullptr;
    QLabel* m_speedLabel = nullptr;
    SourceViewBottomView* m_bottomView = nullptr;
    ui::BottomLeftView* m_keyframesView = nullptr;
    foundation::NotificationCenter::Token m_fileToken = 0;
    KeyframeHandler m_keyframeDidSelected;
    KeyframeHandler m_keyframeDoubleClicked;
    RightMouseDown m_rightMouseDown;
    SourceHandler m_effectBtnClicked;
    SourceHandler m_effectBtnDoubleClicked;
    BottomToolDidSelected m_bottomToolDidSelected;
};
