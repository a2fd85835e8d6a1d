/*
 * Turns a playback time into two label texts. setCurrentTime() collects the spans of the subtitle
 * document or, without one, of the dictionary list; indexForTime() picks an index, and the
 * matching item goes through setSubtitleItem() or setLyric() to show(). That hands the texts to
 * the main-thread handler, which fills the labels and then places the view. Set the scale before
 * the fonts, and the main font before the second, as each call uses the values held at that
 * moment.
 */
#include "Core/Player/LyricView.h"

#include "Core/Project/VETextSource.h"
#include "Core/Project/VEVideoGeneral.h"
#include "Core/Subtitle/VESubtitles.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QFontDatabase>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

std::shared_ptr<LyricView> LyricView::view()
{
    // std::make_shared could not call the private constructor.
    return std::shared_ptr<LyricView>(new LyricView());
}

LyricView::LyricView()
    : m_lbl01(new QLabel(this))
    , m_lbl02(new QLabel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 4, 10, 4);
    layout->setSpacing(2);
    for (QLabel* label : {m_lbl01, m_lbl02}) {
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setWordWrap(true);
        // Markup characters in a line are shown as they stand, not read as rich text.
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label, 0, Qt::AlignHCenter);
    }
    setAlignmentType(2);
    m_scale = 1;
}

namespace {

std::optional<QFont> scaledFont(const std::optional<QFont>& font, float scale)
{
    if (!font)
        return std::nullopt;
    const double size = font->pointSizeF() * scale;
    // A font sized in pixels reports a point size of -1 and ends here too, as if no font were
    // given.
    if (!(size > 0) || !std::isfinite(size))
        return std::nullopt;
    QFont scaled = *font;
    scaled.setPointSizeF(size);
    return scaled;
}

} // namespace

void LyricView::setFont(const std::optional<QFont>& font)
{
    if (std::optional<QFont> scaled = scaledFont(font, m_scale))
        m_lbl01->setFont(*scaled);
}

void LyricView::setSubFont(const std::optional<QFont>& font)
{
    std::optional<QFont> scaled = scaledFont(font, m_scale);
    // The first label's font already carries the scale, so it is not scaled again.
    m_lbl02->setFont(scaled ? *scaled : m_lbl01->font());
}

void LyricView::setColor(const QColor& color)
{
    m_color = color;
    auto paint = [](QLabel* label, const QColor& c) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, c);
        label->setPalette(palette);
    };
    if (color.isValid())
        paint(m_lbl01, color);
    // Without a valid colour the first label keeps its own, so the one to copy comes from its
    // palette, not from m_color.
    paint(m_lbl02, color.isValid() ? color : m_lbl01->palette().color(QPalette::WindowText));
}

// The first pass takes the last span that contains the time plus 0.2 s; the second allows 0.1 s
// either side and takes the nearest. With spans (1, 2) and (3, 4), time 1.85 looks at 2.05, which
// is in neither, but 2 is within 0.1, so the result is 0. Time 2.3 looks at 2.5 and gives -1.
int LyricView::indexForTime(const std::vector<std::pair<double, double>>& spans, double currentTime)
{
    const float t = std::max(0.0f, static_cast<float>(currentTime + 0.2));
    int found = -1;
    for (size_t i = 0; i < spans.size(); ++i) {
        const auto [begin, end] = spans[i];
        if (begin <= t && (end == 0 || end >= t))
            found = static_cast<int>(i);
    }
    if (found >= 0)
        return found;
    const double hi = t + 0.1;
    // The lower limit stays at 1 or more, so a line that ends before 1 s gets no tolerance.
    const double lo = std::max(1.0, static_cast<double>(t) - 0.1);
    float best = 0;
    for (size_t i = 0; i < spans.size(); ++i) {
        const auto [begin, end] = spans[i];
        if (!(begin <= hi && (end == 0 || end >= lo)))
            continue;
        const float distance = static_cast<float>(std::min(std::abs(begin - t), std::abs(end - t)));
        // On equal distances the later span wins, as in the first pass.
        if (found < 0 || distance <= best) {
            best = distance;
            found = static_cast<int>(i);
        }
    }
    return found;
}

void LyricView::setLyrics(const QVariantList& lyrics)
{
    m_lyrics = lyrics;
    selectFromLyrics();
}

void LyricView::setCurrentTime(double seconds)
{
    m_currentTime = seconds;
    // With neither source the labels keep their texts.
    if (m_subtitle)
        selectFromSubtitle();
    else if (!m_lyrics.isEmpty())
        selectFromLyrics();
}

void LyricView::selectFromLyrics()
{
    // Spans are built in list order, so the index found is also the item's index.
    std::vector<std::pair<double, double>> spans;
    spans.reserve(static_cast<size_t>(m_lyrics.size()));
    for (const QVariant& value : m_lyrics) {
        const QVariantMap item = value.toMap();
        spans.emplace_back(VESubtitleDictionary::beginTime(item), VESubtitleDictionary::endTime(item));
    }
    const int index = indexForTime(spans, m_currentTime);
    setLyric(index < 0 ? std::nullopt : std::optional<QVariantMap>(m_lyrics[index].toMap()));
}

void LyricView::selectFromSubtitle()
{
    const QList<YVSubtitleItemPtr>& items = m_subtitle->itemList();
    std::vector<std::pair<double, double>> spans;
    spans.reserve(static_cast<size_t>(items.size()));
    for (const YVSubtitleItemPtr& item : items)
        spans.emplace_back(item->start(), item->end());
    const int index = indexForTime(spans, m_currentTime);
    setSubtitleItem(index < 0 ? nullptr : items[index]);
}

void LyricView::setLyric(const std::optional<QVariantMap>& lyric)
{
    m_lyric = lyric;
    show(lyric ? VESubtitleDictionary::string(*lyric).toString() : QString(),
         lyric ? VESubtitleDictionary::subString(*lyric).toString() : QString());
}

void LyricView::setSubtitleItem(const YVSubtitleItemPtr& item)
{
    m_subtitleItem = item;
    show(item ? item->text() : QString(), item ? item->subText() : QString());
}

void LyricView::show(const QString& text, const QString& subText)
{
    // The handler may run after the view is gone; the guarded pointer is null then and the update
    // is dropped.
    QPointer<LyricView> self(this);
    VEVideoGeneral::mainTheadHandler([self, text, subText] {
        if (!self)
            return;
        self->m_lbl01->setText(text);
        self->m_lbl02->setText(subText);
        if (self->layout())
            self->layout()->activate();
        self->placeInParent();
    });
}

void LyricView::setAlignmentType(int32_t value)
{
    m_alignmentType = value;
    placeInParent();
}

void LyricView::placeInParent()
{
    QRectF frame = ui::frameFromWidgetRect(geometry(), parentWidget() ? parentWidget()->height() : 0);
    const double parentHeight = parentWidget() ? parentWidget()->height() : 0;
    // The frame's y runs upwards from the parent's bottom, and moveTop() sets its lower edge. For
    // a view 20 high in a parent 100 high, y becomes 80, 40 or 0. Other values keep the present
    // position.
    switch (m_alignmentType) {
    case 0: frame.moveTop(parentHeight - frame.height()); break;
    case 1: frame.moveTop((parentHeight - frame.height()) * 0.5); break;
    case 2: frame.moveTop(0); break;
    default: break;
    }
    if (parentWidget())
        setGeometry(ui::widgetRectFromFrame(frame, parentHeight));
}

float LyricView::labelHeightWithText(const QString& text, const std::optional<QFont>& font) const
{
    if (text.isEmpty())
        return 0;
    VETextAttributes attributes;
    // The font is used at its own size; m_scale is not applied.
    attributes.font = font ? *font : QFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family(), 20);
    if (!font)
        attributes.font.setPointSizeF(20);
    return static_cast<float>(VETextSource::calculateRowHeight(text, attributes, QSizeF(width(), 2000)).height());
}

void LyricView::changeWidth(float width)
{
    // The 20 is the layout's left and right margins of 10 each. A width of 320 gives labels of
    // 300; one of 15 stores -5 but gives labels of 0.
    m_widthConstr = width - 20;
    for (QLabel* label : {m_lbl01, m_lbl02})
        label->setFixedWidth(std::max(0, static_cast<int>(std::lround(m_widthConstr))));
    if (layout())
        layout()->activate();
}

QImage LyricView::screenShotImage()
{
    return grab().toImage();
}
