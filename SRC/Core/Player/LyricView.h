#pragma once
// Shows the subtitle or lyric line of a playback time as two text lines,
// a main line over a second line. Fed a list of item dictionaries or a
// subtitle document (which wins) and the current time, it picks the line to
// show 0.2 s ahead of the time with a 0.1 s tolerance, and places itself at
// the top, middle or bottom of its parent. Label updates always run on the
// main thread; selection runs on the thread that sets the time.
//
// The view is owned by its shared pointer; a parent widget that holds it
// must release it (setParent(nullptr)) before the parent goes away.

#include "Core/Subtitle/YVSubtitle.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class LyricView : public QWidget {
public:
    // The view with its two labels, alignment 2 and scale 1.
    static std::shared_ptr<LyricView> view();

    // The index of the line to show for a time among (begin, end) spans (an
    // end of 0 is open); -1 for none.
    static int indexForTime(const std::vector<std::pair<double, double>>& spans, double currentTime);

    QFont font() const { return m_lbl01->font(); }
    // The font at `scale` times its size; none leaves the label's font.
    void setFont(const std::optional<QFont>& font);
    QFont subFont() const { return m_lbl02->font(); }
    // None gives the second line the first line's font.
    void setSubFont(const std::optional<QFont>& font);
    QColor color() const { return m_color; }
    // None gives the second line the first line's colour.
    void setColor(const QColor& color);

    const QVariantList& lyrics() const { return m_lyrics; }
    void setLyrics(const QVariantList& lyrics);
    const std::optional<QVariantMap>& lyric() const { return m_lyric; }
    void setLyric(const std::optional<QVariantMap>& lyric);
    std::shared_ptr<YVSubtitle> subtitle() const { return m_subtitle; }
    void setSubtitle(std::shared_ptr<YVSubtitle> subtitle) { m_subtitle = std::move(subtitle); }
    YVSubtitleItemPtr subtitleItem() const { return m_subtitleItem; }
    void setSubtitleItem(const YVSubtitleItemPtr& item);
    double currentTime() const { return m_currentTime; }
    void setCurrentTime(double seconds);
    int32_t alignmentType() const { return m_alignmentType; }
    // 0 top, 1 middle, 2 bottom of the parent.
    void setAlignmentType(int32_t value);
    float scale() const { return m_scale; }
    void setScale(float value) { m_scale = value; }
    uint64_t currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(uint64_t value) { m_currentIndex = value; }

    // 0 for empty text; otherwise the height the text needs in the font
    // (the system font at 20 points without one) at the view's width.
    float labelHeightWithText(const QString& text, const std::optional<QFont>& font) const;
    // The text area's width: `width` − 20 points.
    void changeWidth(float width);
    double widthConstr() const { return m_widthConstr; }
    QImage screenShotImage();

    QLabel* lbl01() const { return m_lbl01; }
    QLabel* lbl02() const { return m_lbl02; }

private:
    LyricView();
    void show(const QString& text, const QString& subText);
    void placeInParent();
    void selectFromLyrics();
    void selectFromSubtitle();

    QLabel* m_lbl01;
    QLabel* m_lbl02;
    double m_widthConstr = 0;
    QVariantList m_lyrics;
    std::optional<QVariantMap> m_lyric;
    std::shared_ptr<YVSubtitle> m_subtitle;
    YVSubtitleItemPtr m_subtitleItem;
    double m_currentTime = 0;
    int32_t m_alignmentType = 2;
    float m_scale = 1;
    QColor m_color;
    uint64_t m_currentIndex = 0;
};
