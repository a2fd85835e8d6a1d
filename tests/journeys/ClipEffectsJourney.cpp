// The Effects tab's items on clips, as a new user puts them there: two 16:9
// pictures of plainly different colours (orange with a blue band, blue with
// a white band) imported into a new project together, their folder chosen
// in the import dialog; the orange one and the blue one side by side on the
// first video row, the blue one once more on the second row, under the
// orange, and the Static title from the Resources tab after them on the
// first row. Onto the orange the Circle from the Mask list; onto the title
// the Fade of the animations' "in" list and the Fade of their "out" list;
// onto the seam of the first row the first transition, its time made longer
// in its inspector tab; onto the blue of the first row the first filter, its
// intensity lowered to 30 % in the clip's effects tab of the inspector. Each
// change is undone by Ctrl+Z and redone by Shift+Ctrl+Z (undoing the out
// Fade keeps the in one). The viewer and the file exported with the dialog's
// MP4 defaults show each: the orange within the circle and the blue of the
// row below in the corners, outside it; the title fading in over its first
// second and out over its last; the blend of the two clips of the first row
// over the transition's new span, where the old one did not reach; and the
// filter on the blue at its lowered intensity, part of the way from the
// plain blue to the filter's full change.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <map>

using namespace journey;

namespace {

// A new project's frame rate.
constexpr double kFps = 30;
constexpr QRgb kOrange = qRgb(0xe0, 0x80, 0x20);
constexpr QRgb kBlue = qRgb(0x20, 0x40, 0xd0);

// The mean colour of a part of `area` given in fractions of it.
QColor meanColour(const QImage& picture, const QRect& area, const QRectF& part)
{
    const int x0 = area.left() + int(part.left() * area.width()), x1 = area.left() + int(part.right() * area.width());
    const int y0 = area.top() + int(part.top() * area.height()), y1 = area.top() + int(part.bottom() * area.height());
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = y0; y < y1; y += 2) {
        for (int x = x0; x < x1; x += 2, ++n) {
            const QRgb p = picture.pixel(x, y);
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
        }
    }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

// How far two colours lie apart (the largest of the channels' differences).
int distance(const QColor& a, const QColor& b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// The mean grey of an area.
double meanGrey(const QImage& picture, const QRect& area)
{
    double sum = 0;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2, ++n)
            sum += qGray(picture.pixel(x, y));
    return n ? sum / n : 0;
}

std::string describe(const QColor& c)
{
    return c.name().toStdString();
}

// Parts of the canvas, in fractions: its middle, a corner and the middle of
// its left side (the mask's circle, drawn over the whole canvas, reaches the
// sides and leaves the corners).
const QRectF kMiddle(0.45, 0.42, 0.1, 0.1);
const QRectF kCorner(0.02, 0.03, 0.06, 0.08);
const QRectF kLeftEdge(0.02, 0.45, 0.04, 0.1);
// The blue picture away from its band.
const QRectF kBlueField(0.3, 0.2, 0.4, 0.3);

const QString kTimeCaption = QStringLiteral("Time:(s)");
const QString kIntensityCaption = QStringLiteral("Intensity:");

// The times the journey looks at (on the frames of 25 and of 30 a second):
// the masked orange (0 to 4 s); the transition on the seam at 4 s,
// lengthened from 1 s to 2.4 s, before and after the seam where only the
// longer one reaches; the blue (4 to 8 s) past it, and further on. The
// title's times follow from where it lands.
constexpr double kTransitionTime = 2.4;
constexpr double kMasked = 1.6, kBlendBefore = 3.2, kBlendAfter = 4.8, kPastTheBlend = 5.4, kFiltered = 6.6;

} // namespace

class ClipEffects : public JourneyTest {
protected:
    QString picture(const QString& name, QRgb colour, QRgb band)
    {
        QImage image(960, 540, QImage::Format_RGB32);
        image.fill(colour);
        for (int y = 380; y < 420; ++y)
            for (int x = 0; x < 960; ++x)
                image.setPixel(x, y, band);
        // Both in one folder, which the import dialog takes whole.
        QDir(scratch()).mkpath(QStringLiteral("Pictures"));
        const QString path = QDir(scratch()).filePath(QStringLiteral("Pictures/") + name);
        if (!image.save(path))
            ADD_FAILURE() << "cannot make " << name.toStdString();
        return path;
    }

    QRect viewerPicture()
    {
        return waitFor(QStringLiteral("the viewer's picture"), isA(QStringLiteral("VEMetalImageView"))).rect();
    }

    // Clicks the ruler at a time and waits for the viewer to say it is there.
    void seek(double seconds)
    {
        steps::clickRuler(*this, seconds);
        waitUntil(QStringLiteral("the viewer at %1 s").arg(seconds), [&] {
            return std::abs(steps::timecode(steps::transport(*this).current.text(), kFps) - seconds) < 0.05;
        }, 3);
    }

    // The viewer's picture at `seconds`, once it holds still.
    QImage viewerAt(double seconds, const QString& step)
    {
        seek(seconds);
        const QRect view = viewerPicture();
        QImage before = desktop().grab();
        QImage now;
        eventually([&] {
            settle(100);
            now = desktop().grab();
            const bool still = now.copy(view) == before.copy(view);
            before = now;
            return still;
        }, 3);
        shot(step);
        return now;
    }

    void dropTile(const QString& fileName, int row, double seconds)
    {
        const QRect cell = steps::videoRow(*this, row);
        const QPoint tile = steps::binTile(*this, fileName).center();
        const int x = std::max(steps::timeScale(*this).x(seconds) + 4, cell.left() + 12);
        desktop().dragAlong({tile, QPoint(tile.x() + 40, cell.top() - 40), QPoint(x, cell.center().y())});
    }

    // The clip views of a video row, left to right.
    std::vector<Widget> clipsOn(int row)
    {
        const QRect cell = steps::videoRow(*this, row);
        std::vector<Widget> out;
        for (const Widget& clip : steps::clipViews(*this, QStringLiteral("TrackImageSourceView")))
            if (std::abs(clip.rect().center().y() - cell.center().y()) < cell.height() / 2)
                out.push_back(clip);
        return out;
    }

    // The viewer's picture: the 16:9 canvas, which fills it.
    QRect canvas() { return viewerPicture().adjusted(1, 1, -1, -1); }
    void checkPictures(const std::function<QImage(double)>& at, const char* where);
    static std::optional<Widget> fieldBeside(const Widgets& now, const QString& caption);
    void typeInto(const QString& caption, const QString& value);
    // The item `index` of the effects list's items of a class, in reading order.
    Widget effectItem(const QString& itemClass, int index)
    {
        std::vector<Widget> items;
        waitUntil(QStringLiteral("the list's ") + itemClass, [&] {
            items = widgets().all(isA(itemClass) && shown());
            return int(items.size()) > index;
        });
        std::sort(items.begin(), items.end(), [](const Widget& a, const Widget& b) {
            return a.rect().top() != b.rect().top() ? a.rect().top() < b.rect().top() : a.rect().left() < b.rect().left();
        });
        return items[size_t(index)];
    }
    // The title's light in a picture: the mean grey of the middle, where its
    // words stand over black.
    static double titleLight(const QImage& picture, const QRect& area);
    void placeClips();
    void placeTheTitle();
    void animateTheTitle();
    void mask();
    void joinWithATransition();
    void filterTheBlue();
    void checkTheViewer();
    void exportAndCheck();

    QString m_orange, m_blue;
    double m_seam = 0;
    double m_titleIn = 0, m_titleOut = 0, m_titleMiddle = 0, m_titleLight = 0;
    QColor m_plainBlue, m_fullFilter, m_lowFilter;
};

void ClipEffects::placeClips()
{
    m_orange = picture(QStringLiteral("Orange.png"), kOrange, kBlue);
    m_blue = picture(QStringLiteral("Blue.png"), kBlue, qRgb(0xe0, 0xe0, 0xe0));
    steps::importByDialog(*this, QFileInfo(m_orange).absolutePath());
    waitUntil(QStringLiteral("both pictures in the bin"), [&] { return steps::binTiles(*this).size() == 2; }, 20);
    dropTile(QStringLiteral("Orange.png"), 0, 0);
    waitUntil(QStringLiteral("the orange picture on the timeline"), [&] { return clipsOn(0).size() == 1; });
    const double end = steps::clipSpan(*this, clipsOn(0).front()).second;
    dropTile(QStringLiteral("Blue.png"), 0, end);
    waitUntil(QStringLiteral("the blue picture beside it"), [&] { return clipsOn(0).size() == 2; });
    // The second row lies under the first.
    dropTile(QStringLiteral("Blue.png"), 1, 0);
    waitUntil(QStringLiteral("the blue picture on the second row"), [&] { return clipsOn(1).size() == 1; });
    // The whole project in sight.
    click(waitFor(QStringLiteral("the timeline's Fit"), named(QStringLiteral("adaptBtn"))));
    settle(300);
    shot(QStringLiteral("placed"));
}

double ClipEffects::titleLight(const QImage& picture, const QRect& area)
{
    // The title's words stand in the middle of the canvas.
    return meanGrey(picture, QRect(area.left() + area.width() * 38 / 100, area.top() + area.height() * 42 / 100,
                                   area.width() * 24 / 100, area.height() * 16 / 100));
}

void ClipEffects::placeTheTitle()
{
    click(steps::topTab(*this, QStringLiteral("Resources")));
    steps::dismissGuides(*this);
    const Widget title = waitFor(QStringLiteral("the Static title"),
                                 isA(QStringLiteral("Resources_TextItem")) && hasToolTip(QStringLiteral("Static")));
    // After the blue, on the first row.
    const QRect row = steps::videoRow(*this, 0);
    const int x = steps::timeScale(*this).x(steps::clipSpan(*this, clipsOn(0).back()).second) + 6;
    desktop().dragAlong({title.center(), QPoint(title.center().x() + 60, row.top() - 20), QPoint(x, row.center().y())});
    waitUntil(QStringLiteral("the title on the timeline"),
              [&] { return !steps::clipViews(*this, QStringLiteral("TrackTextSourceView")).empty(); });
    click(waitFor(QStringLiteral("the timeline's Fit"), named(QStringLiteral("adaptBtn"))));
    settle(300);
    const std::pair<double, double> span =
        steps::clipSpan(*this, steps::clipViews(*this, QStringLiteral("TrackTextSourceView")).front());
    // Whole fifths of a second, 0.3 s or more inside the title's first and last seconds.
    m_titleIn = std::ceil((span.first + 0.3) * 5) / 5;
    m_titleOut = std::floor((span.second - 0.3) * 5) / 5;
    m_titleMiddle = std::round((span.first + span.second) * 2.5) / 5;
    m_titleLight = titleLight(viewerAt(m_titleMiddle, QStringLiteral("title")), canvas());
    ASSERT_GT(m_titleLight, 4) << "the title shows nothing in the viewer at " << m_titleMiddle << " s";
}

void ClipEffects::animateTheTitle()
{
    click(steps::effectKind(*this, QStringLiteral("Animation")));
    steps::dismissGuides(*this);
    const auto dropFade = [this] {
        const Widget fade = effectItem(QStringLiteral("DrynamicItem"), 0);
        const Widget title = steps::clipViews(*this, QStringLiteral("TrackTextSourceView")).front();
        desktop().dragAlong({fade.center(), QPoint(fade.center().x(), title.rect().top() - 30), title.center()});
        settle(500);
    };
    // The share of the title's light the viewer shows at a time.
    const auto lightAt = [this](double t, const QString& step) {
        return titleLight(viewerAt(t, step), canvas()) / m_titleLight;
    };
    // Fade, the first "in" animation, then Fade, the first "out" one.
    dropFade();
    const double fadedIn = lightAt(m_titleIn, QStringLiteral("title-in"));
    EXPECT_GT(fadedIn, 0.1) << "the title " << m_titleIn << " s in, fading in";
    EXPECT_LT(fadedIn, 0.85) << "the title at " << m_titleIn << " s, after an in Fade dropped onto it";
    click(waitFor(QStringLiteral("the animations' out list"), isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("Appearance"))));
    settle(300);
    dropFade();
    const double fadedOut = lightAt(m_titleOut, QStringLiteral("title-out"));
    EXPECT_GT(fadedOut, 0.1) << "the title at " << m_titleOut << " s, fading out";
    EXPECT_LT(fadedOut, 0.85) << "the title at " << m_titleOut << " s, after an out Fade dropped onto it";
    // Ctrl+Z takes the out Fade away and keeps the in Fade; Shift+Ctrl+Z brings it again.
    desktop().key(QStringLiteral("ctrl+z"));
    settle(300);
    EXPECT_GT(lightAt(m_titleOut, QStringLiteral("title-out-undone")), 0.9) << "Ctrl+Z after the out Fade leaves the title fading out";
    EXPECT_LT(lightAt(m_titleIn, QStringLiteral("title-in-undone")), 0.85) << "Ctrl+Z after the out Fade takes the in Fade away too";
    desktop().key(QStringLiteral("shift+ctrl+z"));
    settle(300);
    EXPECT_LT(lightAt(m_titleOut, QStringLiteral("title-out-redone")), 0.85) << "Shift+Ctrl+Z does not bring the out Fade again";
}

void ClipEffects::mask()
{
    click(steps::topTab(*this, QStringLiteral("Effects")));
    steps::dismissGuides(*this);
    click(steps::effectKind(*this, QStringLiteral("Mask")));
    steps::dismissGuides(*this);
    // The Circle, the second of the list, onto the orange.
    const Widget circle = effectItem(QStringLiteral("MasklistItem"), 1);
    seek(kMasked);
    const Widget orange = clipsOn(0).front();
    desktop().dragAlong({circle.center(), QPoint(circle.center().x(), orange.rect().top() - 30), orange.center()});
    EXPECT_TRUE(eventually([&] {
        return distance(meanColour(desktop().grab(), canvas(), kCorner), kBlue) < 30;
    }, 5)) << "the mask dropped onto the orange clip does not show the blue below it in the viewer";
    // Ctrl+Z takes the mask away, Shift+Ctrl+Z brings it again.
    desktop().key(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(eventually([&] { return distance(meanColour(desktop().grab(), canvas(), kCorner), kOrange) < 30; }, 3))
        << "Ctrl+Z after the mask leaves the orange masked";
    desktop().key(QStringLiteral("shift+ctrl+z"));
    EXPECT_TRUE(eventually([&] { return distance(meanColour(desktop().grab(), canvas(), kCorner), kBlue) < 30; }, 3))
        << "Shift+Ctrl+Z does not bring the mask again";
    shot(QStringLiteral("masked"));
}

// The number field right of a caption of the inspector ("Time:(s)", "Intensity:").
std::optional<Widget> ClipEffects::fieldBeside(const Widgets& now, const QString& caption)
{
    const std::optional<Widget> label = now.first(isA(QStringLiteral("QLabel")) && hasText(caption) && shown());
    if (!label)
        return std::nullopt;
    std::optional<Widget> best;
    for (const Widget& w : now.all(isA(QStringLiteral("QLineEdit")) && shown())) {
        if (std::abs(w.rect().center().y() - label->rect().center().y()) <= 8 && w.rect().left() > label->rect().left() &&
            (!best || w.rect().left() < best->rect().left()))
            best = w;
    }
    return best;
}

void ClipEffects::typeInto(const QString& caption, const QString& value)
{
    std::optional<Widget> field;
    waitUntil(QStringLiteral("the field beside ") + caption, [&] { return (field = fieldBeside(widgets(), caption)).has_value(); });
    click(*field);
    desktop().key(QStringLiteral("ctrl+a"));
    desktop().type(value);
    desktop().key(QStringLiteral("Return"));
    settle(300);
}

void ClipEffects::joinWithATransition()
{
    const Widget transition = steps::firstEffect(*this, QStringLiteral("Transitions"), QStringLiteral("TransitionItemView"));
    const steps::TimeScale scale = steps::timeScale(*this);
    m_seam = steps::clipSpan(*this, clipsOn(0).front()).second;
    const QPoint seam(scale.x(m_seam), steps::videoRow(*this, 0).center().y());
    desktop().drag(transition.center(), seam, 30, 25);
    const Widget badge = waitFor(QStringLiteral("the transition on the seam"), isA(QStringLiteral("TrackTransitionView")));
    click(waitFor(QStringLiteral("the inspector's switch"), named(QStringLiteral("checkBtn"))));
    settle(500);
    steps::dismissGuides(*this);
    click(badge);
    waitUntil(QStringLiteral("the transition's time in the inspector"),
              [&] { return fieldBeside(widgets(), kTimeCaption).has_value(); });
    const double shortTime = fieldBeside(widgets(), kTimeCaption)->text().toDouble();
    EXPECT_NEAR(shortTime, 1.0, 0.01) << "a new transition's time";
    // Before the longer time, the orange stands alone where the longer blend will begin.
    const QColor alone = meanColour(viewerAt(kBlendBefore, QStringLiteral("short-transition")), canvas(), kMiddle);
    EXPECT_LT(distance(alone, kOrange), 30) << "the orange at " << kBlendBefore << " s, before a transition of " << shortTime
                                            << " s on the seam at " << m_seam << " s: " << describe(alone);
    typeInto(kTimeCaption, QString::number(kTransitionTime, 'f', 2));
    const auto blended = [this](const char* when) {
        const QColor seen = meanColour(viewerAt(kBlendBefore, QStringLiteral("long-transition")), canvas(), kMiddle);
        EXPECT_GT(distance(seen, kOrange), 25) << "the viewer at " << kBlendBefore << " s, in a transition of " << kTransitionTime
                                               << " s on the seam at " << m_seam << " s (" << when << "): " << describe(seen);
    };
    blended("its time typed in");
    // Undone and redone by keyboard.
    desktop().key(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(eventually([&] {
        const std::optional<Widget> field = fieldBeside(widgets(), kTimeCaption);
        return field && std::abs(field->text().toDouble() - shortTime) < 0.01;
    }, 3)) << "Ctrl+Z does not take the transition's time back in the inspector";
    const QColor undone = meanColour(viewerAt(kBlendBefore, QStringLiteral("transition-undone")), canvas(), kMiddle);
    EXPECT_LT(distance(undone, kOrange), 30) << "the viewer at " << kBlendBefore << " s after Ctrl+Z: " << describe(undone);
    desktop().key(QStringLiteral("shift+ctrl+z"));
    EXPECT_TRUE(eventually([&] {
        const std::optional<Widget> field = fieldBeside(widgets(), kTimeCaption);
        return field && std::abs(field->text().toDouble() - kTransitionTime) < 0.01;
    }, 3)) << "Shift+Ctrl+Z does not bring the transition's time again in the inspector";
    blended("after Ctrl+Z and Shift+Ctrl+Z");
}

void ClipEffects::filterTheBlue()
{
    const QRect area = canvas();
    m_plainBlue = meanColour(viewerAt(kFiltered, QStringLiteral("unfiltered")), area, kBlueField);
    const Widget filter = steps::firstEffect(*this, QStringLiteral("Filter"), QStringLiteral("FilterItemView"));
    const Widget blue = clipsOn(0).back();
    desktop().dragAlong({filter.center(), QPoint(filter.center().x(), blue.rect().top() - 30), blue.center()});
    EXPECT_TRUE(eventually([&] {
        m_fullFilter = meanColour(desktop().grab(), area, kBlueField);
        return distance(m_fullFilter, m_plainBlue) > 15;
    }, 5)) << "the filter dropped onto the blue clip does not change it in the viewer: " << describe(m_fullFilter);
    m_fullFilter = meanColour(viewerAt(kFiltered, QStringLiteral("filtered")), canvas(), kBlueField);
    // Its intensity, in the clip's effects tab of the inspector.
    desktop().doubleClick(QPoint(blue.rect().center().x(), blue.rect().top() + 12));
    settle(500);
    std::vector<Widget> tabs = widgets().all(isA(QStringLiteral("EditTypeItem")));
    std::sort(tabs.begin(), tabs.end(), [](const Widget& a, const Widget& b) { return a.rect().left() < b.rect().left(); });
    bool found = false;
    for (const Widget& tab : tabs) {
        click(tab);
        if ((found = eventually([&] { return fieldBeside(widgets(), kIntensityCaption).has_value(); }, 0.8)))
            break;
    }
    if (!found)
        fail(QStringLiteral("no inspector tab shows the filter's intensity"));
    const QString shown = fieldBeside(widgets(), kIntensityCaption)->text();
    typeInto(kIntensityCaption, shown.contains(QLatin1Char('%')) ? QStringLiteral("30") : QStringLiteral("0.3"));
    m_lowFilter = meanColour(viewerAt(kFiltered, QStringLiteral("intensity")), canvas(), kBlueField);
    const double part = double(distance(m_lowFilter, m_plainBlue)) / distance(m_fullFilter, m_plainBlue);
    EXPECT_GT(part, 0.1) << "the filter at 30 % against at 100 %: " << describe(m_lowFilter) << ", " << describe(m_fullFilter)
                         << ", unfiltered " << describe(m_plainBlue);
    EXPECT_LT(part, 0.55) << "the filter at 30 % against at 100 %: " << describe(m_lowFilter) << ", "
                          << describe(m_fullFilter) << ", unfiltered " << describe(m_plainBlue);
    // Ctrl+Z takes the intensity back to 100 %, Shift+Ctrl+Z brings 30 % again.
    desktop().key(QStringLiteral("ctrl+z"));
    settle(300);
    const QColor undone = meanColour(viewerAt(kFiltered, QStringLiteral("intensity-undone")), canvas(), kBlueField);
    EXPECT_LT(distance(undone, m_fullFilter), 8) << "the filtered blue after Ctrl+Z: " << describe(undone) << ", at 100 % "
                                                 << describe(m_fullFilter);
    desktop().key(QStringLiteral("shift+ctrl+z"));
    settle(300);
    const QColor redone = meanColour(viewerAt(kFiltered, QStringLiteral("intensity-redone")), canvas(), kBlueField);
    EXPECT_LT(distance(redone, m_lowFilter), 8) << "the filtered blue after Shift+Ctrl+Z: " << describe(redone) << ", at 30 % "
                                                << describe(m_lowFilter);
}

void ClipEffects::checkPictures(const std::function<QImage(double)>& at, const char* where)
{
    SCOPED_TRACE(where);
    // The orange within the mask's circle, which the canvas' sides bound;
    // the blue of the row below outside it, in the corners.
    const QImage masked = at(kMasked);
    const QColor middle = meanColour(masked, masked.rect(), kMiddle), edge = meanColour(masked, masked.rect(), kLeftEdge);
    const QColor corner = meanColour(masked, masked.rect(), kCorner);
    EXPECT_LT(distance(middle, kOrange), 30) << "the middle at " << kMasked << " s: " << describe(middle);
    EXPECT_LT(distance(edge, kOrange), 30) << "the middle of the left side at " << kMasked << " s: " << describe(edge);
    EXPECT_LT(distance(corner, kBlue), 30) << "the corner at " << kMasked << " s, outside the mask: " << describe(corner);
    // The title fading in and fading out.
    const QImage middleOfTitle = at(m_titleMiddle), titleIn = at(m_titleIn), titleOut = at(m_titleOut);
    const double light = titleLight(middleOfTitle, middleOfTitle.rect());
    EXPECT_GT(light, 5) << "the title at " << m_titleMiddle << " s";
    for (const auto& [t, picture] : {std::pair<double, QImage>{m_titleIn, titleIn}, {m_titleOut, titleOut}}) {
        const double part = titleLight(picture, picture.rect()) / std::max(light, 1.0);
        EXPECT_GT(part, 0.1) << "the title at " << t << " s, fading";
        EXPECT_LT(part, 0.85) << "the title at " << t << " s, fading";
    }
    // The transition's blend on both sides of the seam, where only its new span reaches.
    const QImage blendBefore = at(kBlendBefore), blendAfter = at(kBlendAfter);
    const QColor before = meanColour(blendBefore, blendBefore.rect(), kMiddle);
    EXPECT_GT(distance(before, kOrange), 25) << "the orange at " << kBlendBefore << " s: " << describe(before);
    const QColor after = meanColour(blendAfter, blendAfter.rect(), kBlueField);
    EXPECT_GT(distance(after, m_lowFilter), 25) << "the blue at " << kBlendAfter << " s: " << describe(after);
    // The filtered blue, clear of the transition, as the viewer showed it at 30 %.
    const QImage past = at(kPastTheBlend), later = at(kFiltered);
    const QColor clear = meanColour(past, past.rect(), kBlueField);
    EXPECT_LT(distance(clear, m_lowFilter), 15) << "the blue at " << kPastTheBlend << " s: " << describe(clear);
    const QColor filtered = meanColour(later, later.rect(), kBlueField);
    EXPECT_LT(distance(filtered, m_lowFilter), 15) << "the filtered blue: " << describe(filtered);
}

void ClipEffects::checkTheViewer()
{
    checkPictures([this](double t) {
        return viewerAt(t, QStringLiteral("viewer-%1s").arg(t)).copy(canvas());
    }, "the viewer");
}

void ClipEffects::exportAndCheck()
{
    const steps::Exported exported = steps::exportThroughDialog(*this, QString(), QStringLiteral("mp4"));
    keep(exported.path);
    const media::Facts facts = media::probe(exported.path);
    ASSERT_TRUE(facts.opened) << exported.path.toStdString();
    std::map<double, QImage> frames;
    checkPictures([&](double t) {
        QImage& frame = frames[t];
        if (frame.isNull())
            frame = media::frameAt(exported.path, t + 0.001);
        return frame;
    }, "the exported file");
}

TEST_F(ClipEffects, AnimationsMaskTransitionAndFilterShowInTheViewerAndTheFile)
{
    startEditor();
    steps::createProject(*this, QStringLiteral("16:9"));
    steps::dismissGuides(*this);
    placeClips();
    placeTheTitle();
    mask();
    animateTheTitle();
    joinWithATransition();
    filterTheBlue();
    checkTheViewer();
    exportAndCheck();
}
