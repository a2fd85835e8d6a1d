// How clips look, changed through the inspector as a new user changes it.
//
// Colour: a flat ochre 16:9 picture on a new 16:9 project; in its colour
// tab Brightness typed up to 25, Saturation's slider pressed at its left
// end, and that undone by Ctrl+Z, Color Temperature typed down to -30. The
// viewer's picture grows lighter, then greyer, then as coloured again, then
// bluer; the file exported with the dialog's MP4 defaults shows the lighter,
// bluer colour the viewer shows; Reset All gives the picture its own colour
// back.
//
// Text: the Static title over a flat dark picture, its words typed anew as
// two lines (a long one over a short one), their colour typed into the
// colour field, Right chosen for the alignment and the stroke switched on
// in a colour and a width of its own, typed. The viewer and the exported
// file show words in the typed colour, the short line's right end under the
// long one's, and the stroke's colour along them; Ctrl+Z and Shift+Ctrl+Z
// of the stroke's width leave the words' size and place alone; the project
// saved, closed and opened again from the start window keeps the title's
// words, colour and alignment in the inspector and shows the words as they
// were, in the viewer and in the file exported then.
//
// Font: the Static title's family list names each installed family once,
// without the font database's maker tags, the title's own family among
// them; its words typed as one line, B makes them bolder and wider and they
// stay whole on their line; Ctrl+Z gives the plain words back, Shift+Ctrl+Z
// the bold ones, and the exported file shows them as wide as the viewer.
//
// Background: a portrait picture, amber over teal (it fills the 16:9
// canvas's height and leaves bars on both sides); the tool bar's background
// button, a blue typed into its colour tab's field: the bars turn that blue
// in the viewer and in the exported file, the picture keeps its colours.
// Its Fuzzy tab, Blurriness typed to 100: the bars show the picture blurred
// behind it, amber above, teal below, blended between, in the viewer and in
// a second file, the picture's own edge sharp; the tool bar's Undo brings
// the blue back, and the colour tab's reset black.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

using namespace journey;

namespace {

constexpr QRgb kOchre = qRgb(150, 110, 70);

// A picture of one colour.
QString flatPicture(const QString& folder, const QString& name, QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = QDir(folder).filePath(name);
    if (!image.save(path))
        ADD_FAILURE() << "cannot make " << name.toStdString();
    return path;
}

int grey(QRgb c)
{
    return (qRed(c) + qGreen(c) + qBlue(c)) / 3;
}

// How far a colour's channels spread: 0 for a grey.
int spread(QRgb c)
{
    return std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)});
}

// Blue over red: how cool a colour is.
int coolness(QRgb c)
{
    return qBlue(c) - qRed(c);
}

// A part of an area given in fractions of it.
QRect part(const QRect& area, const QRectF& fractions)
{
    return QRect(area.left() + int(fractions.left() * area.width()), area.top() + int(fractions.top() * area.height()),
                 int(fractions.width() * area.width()), int(fractions.height() * area.height()));
}

} // namespace

class InspectorLooks : public JourneyTest {
protected:
    QRect viewer() { return waitFor(QStringLiteral("the viewer's picture"), isA(QStringLiteral("VEMetalImageView"))).rect(); }

    // The viewer's picture once it holds still.
    QImage stillViewer()
    {
        const QRect view = viewer();
        QImage before = desktop().grab(), now;
        eventually([&] {
            settle(120);
            now = desktop().grab();
            const bool still = now.copy(view) == before.copy(view);
            before = now;
            return still;
        }, 3);
        return now;
    }

    // The mean colour of the viewer's middle, once it comes to pass `test`
    // (or what it is after `seconds`).
    QRgb viewerColourOnce(const std::function<bool(QRgb)>& test, const QRectF& where = QRectF(0.4, 0.4, 0.2, 0.2),
                          double seconds = 4)
    {
        QRgb colour = 0;
        eventually([&] {
            colour = media::meanColour(desktop().grab(), part(viewer(), where), 2);
            return test(colour);
        }, seconds);
        settle(200);
        return media::meanColour(stillViewer(), part(viewer(), where), 2);
    }

    // A new 16:9 project with the picture imported and dropped on a video row at 0.
    void placePicture(const QString& path, int rowIndex = 0)
    {
        startEditor();
        steps::createProjectWithMedia(*this, QStringLiteral("16:9"), path);
        const QRect row = steps::videoRow(*this, rowIndex);
        const QPoint tile = steps::binTile(*this, QFileInfo(path).fileName()).center();
        const int x = std::max(steps::timeScale(*this).x(0) + 4, row.left() + 12);
        desktop().dragAlong({tile, QPoint(tile.x() + 40, row.top() - 40), QPoint(x, row.center().y())});
        waitUntil(QStringLiteral("the picture on the timeline"),
                  [&] { return steps::clipViews(*this, QStringLiteral("TrackImageSourceView")).size() == 1; });
        settle(300);
    }

    void openInspector()
    {
        click(waitFor(QStringLiteral("the inspector's switch"), named(QStringLiteral("checkBtn"))));
        settle(300);
        steps::dismissGuides(*this);
    }

    // A double click on a clip's title band shows it in the inspector: a
    // quarter of the way along, away from the playhead's line where it
    // stands in the clip's middle.
    void showInInspector(const Widget& clip)
    {
        desktop().doubleClick(QPoint(clip.rect().left() + clip.rect().width() / 4, clip.rect().top() + 12));
        settle(400);
    }

    // The label of that caption in sight, top-most first.
    std::optional<Widget> label(const Widgets& now, const QString& caption)
    {
        std::vector<Widget> labels = now.all(isA(QStringLiteral("QLabel")) && hasText(caption) && shown());
        std::sort(labels.begin(), labels.end(), [](const Widget& a, const Widget& b) { return a.rect().top() < b.rect().top(); });
        return labels.empty() ? std::nullopt : std::optional<Widget>(labels.front());
    }

    // The widget of a class on the row of a caption, right of it; the
    // nearest when `nearest`, else the right-most.
    std::optional<Widget> beside(const Widgets& now, const QString& caption, const QString& kind, bool nearest = true)
    {
        const std::optional<Widget> title = label(now, caption);
        if (!title)
            return std::nullopt;
        std::optional<Widget> best;
        for (const Widget& w : now.all(isA(kind) && shown())) {
            if (std::abs(w.rect().center().y() - title->rect().center().y()) > 8 || w.rect().left() <= title->rect().left())
                continue;
            if (!best || (nearest ? w.rect().left() < best->rect().left() : w.rect().left() > best->rect().left()))
                best = w;
        }
        return best;
    }

    // Scrolls the inspector with the wheel until what `find` finds lies wholly
    // in its view: the view of the pane's own scroll area, the largest in it
    // (the text box has a view of its own).
    Widget scrollTo(const QString& what, const steps::Finder& find)
    {
        for (int turn = 0; turn < 30; ++turn) {
            const Widgets now = widgets();
            const std::optional<Widget> pane = now.first(isA(QStringLiteral("VideoEditsView")));
            if (!pane)
                fail(QStringLiteral("the inspector is not open"));
            QRect view;
            for (const Widget& w : now.inside(*pane, named(QStringLiteral("qt_scrollarea_viewport")) && shown()))
                if (pane->rect().contains(w.rect()) && w.rect().height() > view.height())
                    view = w.rect();
            if (view.isEmpty())
                view = pane->rect();
            const std::optional<Widget> target = find(now);
            if (target && view.contains(target->rect()))
                return *target;
            // The wheel at the pane's left margin, where no slider or field takes it.
            click(QPoint(view.left() + 4, view.center().y()), !target || target->rect().bottom() > view.bottom() ? 5 : 4);
            settle(100);
        }
        fail(QStringLiteral("the inspector does not scroll to ") + what);
    }

    Widget fieldOf(const QString& caption, const QString& kind = QStringLiteral("QLineEdit"))
    {
        return scrollTo(caption, [&](const Widgets& now) { return beside(now, caption, kind); });
    }

    void typeInto(const Widget& field, const QString& text)
    {
        click(field);
        desktop().key(QStringLiteral("ctrl+a"));
        desktop().type(text);
        desktop().key(QStringLiteral("Return"));
        settle(300);
    }

    // The inspector's tab that shows `caption`, chosen by a click.
    void chooseTabWith(const QString& caption)
    {
        std::vector<Widget> tabs;
        waitUntil(QStringLiteral("the inspector's tabs"), [&] {
            tabs = widgets().all(isA(QStringLiteral("EditTypeItem")) && shown());
            return !tabs.empty();
        });
        std::sort(tabs.begin(), tabs.end(), [](const Widget& a, const Widget& b) { return a.rect().left() < b.rect().left(); });
        for (const Widget& tab : tabs) {
            click(tab);
            if (eventually([&] { return label(widgets(), caption).has_value(); }, 1))
                return;
        }
        fail(QStringLiteral("no inspector tab shows ") + caption);
    }

    // A flat night-blue picture on the lower row and the Static title over it
    // on the upper, shown in the inspector with the playhead inside it;
    // answers the playhead's time.
    double placeTitle(const QString& pictureName);

    QString m_picture;
};

TEST_F(InspectorLooks, ColourRowsChangeTheViewerAndTheFileAndResetAllGivesTheColourBack)
{
    m_picture = flatPicture(scratch(), QStringLiteral("Ochre.png"), QSize(960, 540), kOchre);
    placePicture(m_picture);
    openInspector();
    showInInspector(steps::clipViews(*this, QStringLiteral("TrackImageSourceView")).front());
    chooseTabWith(QStringLiteral("Brightness:"));

    const QRgb plain = viewerColourOnce([](QRgb c) { return media::colourDistance(c, kOchre) < 12; });
    shot(QStringLiteral("plain"));
    ASSERT_LT(media::colourDistance(plain, kOchre), 12) << "the viewer shows " << media::describeColour(plain)
                                                         << " for a picture of " << media::describeColour(kOchre);

    // Brightness typed up.
    typeInto(fieldOf(QStringLiteral("Brightness:")), QStringLiteral("25"));
    const QRgb lighter = viewerColourOnce([&](QRgb c) { return grey(c) > grey(plain) + 20; });
    shot(QStringLiteral("brightness"));
    EXPECT_GT(grey(lighter), grey(plain) + 20) << "Brightness 25 leaves the viewer at " << media::describeColour(lighter)
                                               << " from " << media::describeColour(plain);

    // Saturation's slider pressed at its left end: the colour greys.
    {
        const Widget slider = fieldOf(QStringLiteral("Saturation:"), QStringLiteral("ProgressView"));
        click(QPoint(slider.rect().left() + 1, slider.rect().center().y()));
    }
    const QRgb greyer = viewerColourOnce([&](QRgb c) { return spread(c) < spread(lighter) * 3 / 4; });
    shot(QStringLiteral("saturation"));
    EXPECT_LT(spread(greyer), spread(lighter) * 3 / 4) << "Saturation at its left end leaves the viewer at "
                                                       << media::describeColour(greyer) << " from " << media::describeColour(lighter);
    EXPECT_EQ(fieldOf(QStringLiteral("Saturation:")).text().toDouble(), -50) << "the Saturation field after its slider's left end";

    // Ctrl+Z takes the saturation back, and only it.
    desktop().key(QStringLiteral("ctrl+z"));
    const QRgb undone = viewerColourOnce([&](QRgb c) { return media::colourDistance(c, lighter) < 6; });
    shot(QStringLiteral("saturation-undone"));
    EXPECT_LT(media::colourDistance(undone, lighter), 6) << "Ctrl+Z after Saturation leaves the viewer at "
                                                        << media::describeColour(undone) << ", not " << media::describeColour(lighter);
    EXPECT_TRUE(eventually([&] { return fieldOf(QStringLiteral("Saturation:")).text().toDouble() == 0; }, 2))
        << "the Saturation field after Ctrl+Z reads " << fieldOf(QStringLiteral("Saturation:")).text().toStdString();
    EXPECT_EQ(fieldOf(QStringLiteral("Brightness:")).text().toDouble(), 25) << "Ctrl+Z of Saturation changed Brightness";

    // Color Temperature typed down: the picture cools.
    typeInto(fieldOf(QStringLiteral("Color Temperature:")), QStringLiteral("-30"));
    const QRgb cooler = viewerColourOnce([&](QRgb c) { return coolness(c) > coolness(lighter) + 20; });
    shot(QStringLiteral("temperature"));
    EXPECT_GT(coolness(cooler), coolness(lighter) + 20) << "Color Temperature -30 leaves the viewer at "
                                                        << media::describeColour(cooler) << " from " << media::describeColour(lighter);
    EXPECT_GT(grey(cooler), grey(plain) + 10) << "the cooled picture is no longer lighter than the plain one";

    // The file shows what the viewer shows.
    const steps::Exported exported = steps::exportThroughDialog(*this, QString(), QStringLiteral("mp4"));
    keep(exported.path);
    const QImage frame = media::frameAt(exported.path, 1.0);
    ASSERT_FALSE(frame.isNull()) << exported.path.toStdString();
    const QRgb inFile = media::meanColour(frame, part(frame.rect(), QRectF(0.3, 0.3, 0.4, 0.4)), 4);
    EXPECT_LT(media::colourDistance(inFile, cooler), 12) << "the file shows " << media::describeColour(inFile)
                                                         << " where the viewer shows " << media::describeColour(cooler);
    EXPECT_GT(grey(inFile), grey(plain) + 10) << "the file's picture is not lighter than the plain one";
    EXPECT_GT(coolness(inFile), coolness(plain) + 20) << "the file's picture is not cooler than the plain one";

    // Reset All: the picture's own colour again.
    click(waitFor(QStringLiteral("the colour tab's Reset All"), isA(QStringLiteral("QPushButton")) && hasToolTip(QStringLiteral("Reset All")) && shown()));
    const QRgb reset = viewerColourOnce([&](QRgb c) { return media::colourDistance(c, plain) < 6; });
    shot(QStringLiteral("reset"));
    EXPECT_LT(media::colourDistance(reset, plain), 6) << "Reset All leaves the viewer at " << media::describeColour(reset)
                                                      << ", not " << media::describeColour(plain);
    for (const char* caption : {"Brightness:", "Saturation:", "Color Temperature:"})
        EXPECT_EQ(fieldOf(QLatin1String(caption)).text().toDouble(), 0) << caption << " after Reset All";
}

namespace {

constexpr QRgb kNight = qRgb(40, 40, 90);
constexpr QRgb kWords = qRgb(0x20, 0xE0, 0x40);
constexpr QRgb kStroke = qRgb(0xFF, 0x20, 0x80);
const QString kTyped = QStringLiteral("LONG WORDS\nOK");

bool near(QRgb p, QRgb colour, int tolerance = 45)
{
    return media::colourDistance(p, colour) < tolerance;
}

// The lines of pixels of a colour in an area, top to bottom: the bounds of
// each run of rows that hold any, runs apart by `gap` empty rows or more.
std::vector<QRect> linesOf(const QImage& image, const QRect& area, QRgb colour, int gap)
{
    std::vector<QRect> lines;
    QRect line;
    int empty = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int left = -1, right = -1;
        for (int x = area.left(); x <= area.right(); ++x) {
            if (near(image.pixel(x, y), colour)) {
                left = left < 0 ? x : left;
                right = x;
            }
        }
        if (left < 0) {
            if (!line.isNull() && ++empty >= gap) {
                lines.push_back(line);
                line = QRect();
            }
            continue;
        }
        empty = 0;
        line = line.isNull() ? QRect(left, y, right - left + 1, 1) : line.united(QRect(left, y, right - left + 1, 1));
    }
    if (!line.isNull())
        lines.push_back(line);
    return lines;
}

std::string describeLines(const std::vector<QRect>& lines)
{
    std::string out;
    for (const QRect& r : lines)
        out += "[" + std::to_string(r.left()) + ".." + std::to_string(r.right()) + " x " + std::to_string(r.top()) + ".." +
               std::to_string(r.bottom()) + "] ";
    return out.empty() ? "no lines" : out;
}

// Two lines, the second (short) one's right end under the first's: the words right-aligned.
bool rightAligned(const std::vector<QRect>& lines, int tolerance)
{
    return lines.size() == 2 && lines[0].width() > 2 * lines[1].width() &&
           std::abs(lines[0].right() - lines[1].right()) <= tolerance && lines[1].left() - lines[0].left() > 4 * tolerance;
}

int countNear(const QImage& image, const QRect& area, QRgb colour)
{
    return int(std::lround(media::share(image, area, [colour](QColor c) { return near(c.rgb(), colour); }) * area.width() *
                           area.height()));
}

} // namespace

double InspectorLooks::placeTitle(const QString& pictureName)
{
    m_picture = flatPicture(scratch(), pictureName, QSize(960, 540), kNight);
    placePicture(m_picture, 1);
    click(steps::topTab(*this, QStringLiteral("Resources")));
    steps::dismissGuides(*this);
    const Widget title = waitFor(QStringLiteral("the Static title"), isA(QStringLiteral("Resources_TextItem")) && hasToolTip(QStringLiteral("Static")));
    {
        const QRect row = steps::videoRow(*this, 0);
        const int x = std::max(steps::timeScale(*this).x(0) + 4, row.left() + 12);
        desktop().dragAlong({title.center(), QPoint(title.center().x() + 60, row.top() - 20), QPoint(x, row.center().y())});
    }
    waitUntil(QStringLiteral("the title on the timeline"),
              [&] { return !steps::clipViews(*this, QStringLiteral("TrackTextSourceView")).empty(); });
    const std::pair<double, double> span = steps::clipSpan(*this, steps::clipViews(*this, QStringLiteral("TrackTextSourceView")).front());
    const double inside = std::round((span.first + span.second) * 5) / 10;
    steps::clickRuler(*this, inside);
    openInspector();
    showInInspector(steps::clipViews(*this, QStringLiteral("TrackTextSourceView")).front());
    return inside;
}

TEST_F(InspectorLooks, ATitlesWordsColourAlignmentAndStrokeReachTheViewerAndTheFile)
{
    const double inside = placeTitle(QStringLiteral("Night.png"));
    const Widget box = waitFor(QStringLiteral("the inspector's text box"), isA(QStringLiteral("QPlainTextEdit")) && shown());
    const QRect view = viewer().adjusted(2, 2, -2, -2);

    // The words typed anew, two lines; their colour typed; Right.
    click(box);
    desktop().key(QStringLiteral("ctrl+a"));
    desktop().type(kTyped);
    settle(300);
    typeInto(fieldOf(QStringLiteral("Color"), QStringLiteral("CustomTextField")), QStringLiteral("#20E040"));
    click(waitFor(QStringLiteral("the alignment's Right"), isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("Right")) && shown()));
    std::vector<QRect> lines;
    const bool aligned = eventually([&] {
        lines = linesOf(desktop().grab(), view, kWords, 2);
        return rightAligned(lines, 2);
    }, 4);
    shot(QStringLiteral("words"));
    EXPECT_TRUE(aligned) << "the viewer's words in the typed colour: " << describeLines(lines);
    EXPECT_EQ(widgets().byId(box.id())->text(), kTyped) << "the text box after the colour and the alignment";

    // The stroke switched on, in a colour of its own and thicker.
    click(scrollTo(QStringLiteral("the Stroke section's switch"), [this](const Widgets& now) -> std::optional<Widget> {
        const std::optional<Widget> caption = label(now, QStringLiteral("Stroke"));
        if (!caption)
            return std::nullopt;
        return now.first([&](const Widget& w) {
            return w.is(QStringLiteral("QPushButton")) && std::abs(w.rect().center().y() - caption->rect().center().y()) <= 8 &&
                   w.rect().right() <= caption->rect().left() + 2 && w.rect().left() > caption->rect().left() - 40;
        });
    }));
    settle(300);
    const auto secondBeside = [this](const QString& caption, const QString& kind) {
        return scrollTo(caption, [&](const Widgets& now) -> std::optional<Widget> {
            std::vector<Widget> labels = now.all(isA(QStringLiteral("QLabel")) && hasText(caption) && shown());
            std::sort(labels.begin(), labels.end(), [](const Widget& a, const Widget& b) { return a.rect().top() < b.rect().top(); });
            if (labels.size() < 2)
                return std::nullopt;
            for (const Widget& w : now.all(isA(kind) && shown()))
                if (std::abs(w.rect().center().y() - labels[1].rect().center().y()) <= 8 && w.rect().left() > labels[1].rect().left())
                    return w;
            return std::nullopt;
        });
    };
    typeInto(secondBeside(QStringLiteral("Color"), QStringLiteral("CustomTextField")), QStringLiteral("#FF2080"));
    typeInto(secondBeside(QStringLiteral("Size"), QStringLiteral("QLineEdit")), QStringLiteral("6"));
    int stroke = 0;
    EXPECT_TRUE(eventually([&] {
        stroke = countNear(desktop().grab(), view, kStroke);
        return stroke > 60;
    }, 4)) << "the viewer shows " << stroke << " pixels of the stroke's colour";
    shot(QStringLiteral("stroke"));
    lines = linesOf(stillViewer(), view, kWords, 2);
    EXPECT_TRUE(rightAligned(lines, 3)) << "the viewer's words with their stroke: " << describeLines(lines);
    EXPECT_EQ(widgets().byId(box.id())->text(), kTyped) << "the text box after the stroke";

    // Ctrl+Z takes the stroke's width back and Shift+Ctrl+Z gives it again:
    // the words keep their size and place meanwhile.
    const std::vector<QRect> styled = linesOf(stillViewer(), view, kWords, 2);
    for (const char* keys : {"ctrl+z", "shift+ctrl+z"}) {
        desktop().key(QLatin1String(keys));
        settle(300);
        const bool kept = eventually([&] {
            lines = linesOf(desktop().grab(), view, kWords, 2);
            return rightAligned(lines, 3) && styled.size() == 2 && std::abs(lines[0].width() - styled[0].width()) <= styled[0].width() / 10;
        }, 4);
        shot(QString::fromLatin1(keys).replace(QLatin1Char('+'), QLatin1Char('-')));
        EXPECT_TRUE(kept) << keys << " after the stroke's width: the words " << describeLines(lines) << ", before " << describeLines(styled);
    }

    // Saved, closed and opened again from the start window: the title in
    // the inspector keeps its words, colour and alignment, and the viewer
    // shows the words as they were.
    steps::saveAndCloseEditor(*this, QStringLiteral("Titled"));
    desktop().doubleClick(steps::savedProjectTile(*this, QStringLiteral("Titled")));
    waitFor(QStringLiteral("the editor on the project"), steps::shownWindow(QStringLiteral("EditWindow")), 20);
    steps::dismissGuides(*this);
    waitUntil(QStringLiteral("the opened project's clips"), [&] { return steps::clipViews(*this).size() >= 2; }, 20);
    steps::clickRuler(*this, inside);
    showInInspector(steps::clipViews(*this, QStringLiteral("TrackTextSourceView")).front());
    EXPECT_TRUE(eventually([&] {
        const std::optional<Widget> again = widgets().first(isA(QStringLiteral("QPlainTextEdit")) && shown());
        return again && again->text() == kTyped;
    }, 5)) << "the title's text box in the project opened again";
    EXPECT_EQ(fieldOf(QStringLiteral("Color"), QStringLiteral("CustomTextField")).text(), QStringLiteral("#20E040"))
        << "the words' colour in the project opened again";
    EXPECT_TRUE(waitFor(QStringLiteral("the alignment's Right"), isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("Right")) && shown()).checked())
        << "the alignment in the project opened again";
    {
        const QRect reopened = viewer().adjusted(2, 2, -2, -2);
        const bool same = eventually([&] {
            lines = linesOf(desktop().grab(), reopened, kWords, 2);
            return lines.size() == 2 && styled.size() == 2 && rightAligned(lines, 3) &&
                   std::abs(lines[0].width() - styled[0].width() * reopened.width() / view.width()) <= styled[0].width() / 10;
        }, 5);
        shot(QStringLiteral("opened-again"));
        EXPECT_TRUE(same) << "the words in the project opened again: " << describeLines(lines) << ", before " << describeLines(styled);
    }

    // The file.
    const steps::Exported exported = steps::exportThroughDialog(*this, QString(), QStringLiteral("mp4"));
    keep(exported.path);
    const QImage frame = media::frameAt(exported.path, inside);
    ASSERT_FALSE(frame.isNull()) << exported.path.toStdString();
    const std::vector<QRect> filed = linesOf(frame, frame.rect(), kWords, 4);
    EXPECT_TRUE(rightAligned(filed, 6)) << "the file's words in the typed colour: " << describeLines(filed);
    EXPECT_GT(countNear(frame, frame.rect(), kStroke), 1500) << "the file's stroke";
    EXPECT_LT(media::colourDistance(media::meanColour(frame, QRect(10, 10, 100, 100)), kNight), 12) << "the picture under the title";
}

TEST_F(InspectorLooks, ATitlesFontListNamesEachFamilyOnceAndBoldWordsStayWhole)
{
    placeTitle(QStringLiteral("Dusk.png"));
    const Widget box = waitFor(QStringLiteral("the inspector's text box"), isA(QStringLiteral("QPlainTextEdit")) && shown());
    const QRect view = viewer().adjusted(2, 2, -2, -2);
    click(box);
    desktop().key(QStringLiteral("ctrl+a"));
    desktop().type(QStringLiteral("Hello Quay"));
    settle(300);
    typeInto(fieldOf(QStringLiteral("Color"), QStringLiteral("CustomTextField")), QStringLiteral("#20E040"));

    // The family list: the family the new title shows is one of its rows,
    // and no family is there twice or under its maker's tag.
    const auto panelLists = [this] {
        const Widgets now = widgets();
        const std::optional<Widget> panel = now.first(isA(QStringLiteral("VideoEdit_TextView")));
        if (!panel)
            fail(QStringLiteral("the inspector shows no text panel"));
        std::vector<Widget> lists = now.inside(*panel, isA(QStringLiteral("BasePopView")) && shown());
        std::sort(lists.begin(), lists.end(), [](const Widget& a, const Widget& b) { return a.rect().left() < b.rect().left(); });
        if (lists.size() < 2)
            fail(QStringLiteral("the text panel shows no family and face lists"));
        return std::make_pair(*panel, lists);
    };
    // What a list shows: the label at its box's left, before the arrow.
    const auto shownChoice = [this](const Widget& list) {
        const Widgets now = widgets();
        std::optional<Widget> choice;
        for (const Widget& w : now.inside(list, isA(QStringLiteral("QLabel")) && shown()))
            if (!w.text().isEmpty() && (!choice || w.rect().left() < choice->rect().left()))
                choice = w;
        return choice ? choice->text() : QString();
    };
    const auto found = panelLists();
    const Widget panel = found.first;
    const std::vector<Widget>& lists = found.second;
    const QString family = shownChoice(lists[0]);
    EXPECT_FALSE(family.isEmpty() || family.contains(QLatin1Char('['))) << "the new title's family reads " << family.toStdString();
    click(lists[0]);
    QStringList rows;
    waitUntil(QStringLiteral("the family list open"), [&] {
        const Widgets now = widgets();
        rows.clear();
        if (const std::optional<Widget> menu = now.first(isA(QStringLiteral("PopMenu")) && shown()))
            for (const Widget& w : now.inside(*menu, isA(QStringLiteral("QLabel")) && shown()))
                if (!w.text().isEmpty())
                    rows.append(w.text());
        return rows.size() > 3;
    });
    shot(QStringLiteral("families"));
    EXPECT_TRUE(rows.contains(family)) << family.toStdString() << " among " << rows.join(QLatin1String(", ")).toStdString();
    for (const QString& row : rows) {
        EXPECT_FALSE(row.contains(QLatin1String(" ["))) << "the family list's row " << row.toStdString();
        EXPECT_EQ(rows.count(row), 1) << "the family list's row " << row.toStdString();
    }
    desktop().key(QStringLiteral("Escape"));
    settle(300);

    // B: the words grow bolder, and so wider, and stay whole on one line.
    const std::vector<QRect> plain = linesOf(stillViewer(), view, kWords, 2);
    ASSERT_EQ(plain.size(), 1u) << "the typed words: " << describeLines(plain);
    const Widget bold = waitFor(QStringLiteral("the text panel's B"), isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("B")) && shown());
    EXPECT_TRUE(bold.enabled()) << "B is dimmed for the new title's " << family.toStdString();
    click(bold);
    std::vector<QRect> lines;
    const auto widened = [&] { return lines.size() == 1 && lines[0].width() > plain[0].width() * 1.06; };
    EXPECT_TRUE(eventually([&] {
        lines = linesOf(desktop().grab(), view, kWords, 2);
        return widened();
    }, 4)) << "the words after B: " << describeLines(lines) << ", before " << describeLines(plain);
    shot(QStringLiteral("bold"));
    const std::vector<QRect> strong = linesOf(stillViewer(), view, kWords, 2);

    // Ctrl+Z gives the plain words back in their own box; Shift+Ctrl+Z the bold ones.
    desktop().key(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(eventually([&] {
        lines = linesOf(desktop().grab(), view, kWords, 2);
        return lines.size() == 1 && std::abs(lines[0].width() - plain[0].width()) <= 2;
    }, 4)) << "the words after Ctrl+Z: " << describeLines(lines) << ", before B " << describeLines(plain);
    desktop().key(QStringLiteral("shift+ctrl+z"));
    EXPECT_TRUE(eventually([&] {
        lines = linesOf(desktop().grab(), view, kWords, 2);
        return widened();
    }, 4)) << "the words after Shift+Ctrl+Z: " << describeLines(lines) << ", before " << describeLines(plain);

    // The file's words take as much of its width as the viewer's of its.
    const steps::Exported exported = steps::exportThroughDialog(*this, QString(), QStringLiteral("mp4"));
    keep(exported.path);
    const QImage frame = media::frameAt(exported.path, 1.0);
    ASSERT_FALSE(frame.isNull()) << exported.path.toStdString();
    const std::vector<QRect> filed = linesOf(frame, frame.rect(), kWords, 4);
    ASSERT_EQ(filed.size(), 1u) << "the file's words: " << describeLines(filed);
    ASSERT_EQ(strong.size(), 1u);
    EXPECT_NEAR(double(filed[0].width()) / frame.width(), double(strong[0].width()) / view.width(), 0.02)
        << "the file's words " << describeLines(filed) << " in " << frame.width() << ", the viewer's " << describeLines(strong)
        << " in " << view.width();
}

namespace {

constexpr QRgb kAmber = qRgb(200, 120, 40);
constexpr QRgb kTeal = qRgb(40, 150, 140);
constexpr QRgb kBlueGround = qRgb(0x30, 0x60, 0xC0);

// A portrait picture, amber over teal.
QString bandedPicture(const QString& folder)
{
    QImage image(480, 640, QImage::Format_RGB32);
    image.fill(kAmber);
    for (int y = 320; y < 640; ++y)
        for (int x = 0; x < 480; ++x)
            image.setPixel(x, y, kTeal);
    const QString path = QDir(folder).filePath(QStringLiteral("Portrait.png"));
    if (!image.save(path))
        ADD_FAILURE() << "cannot make the portrait picture";
    return path;
}

// On the 16:9 canvas the picture covers the middle 810 of 1920: the bars
// beside it, the picture's amber and teal away from their edge, and the
// band across the middle of the left bar where a blurred copy of the
// picture behind it blends the two (in fractions of the canvas).
const QRectF kLeftBar(0.03, 0.15, 0.12, 0.7);
const QRectF kRightBar(0.85, 0.15, 0.12, 0.7);
const QRectF kPictureAmber(0.42, 0.15, 0.16, 0.25);
const QRectF kPictureTeal(0.42, 0.6, 0.16, 0.25);
const QRectF kBarAmber(0.03, 0.05, 0.12, 0.15);
const QRectF kBarTeal(0.03, 0.8, 0.12, 0.15);
const QRectF kBarBlend(0.03, 0.49, 0.12, 0.02);

// The picture in its place, its two colours kept and their edge sharp.
void expectPictureKept(const QImage& image, const QRect& canvas, const char* where)
{
    const QRgb amber = media::meanColour(image, part(canvas, kPictureAmber), 2);
    const QRgb teal = media::meanColour(image, part(canvas, kPictureTeal), 2);
    EXPECT_LT(media::colourDistance(amber, kAmber), 12) << where << ": the picture's upper half shows " << media::describeColour(amber);
    EXPECT_LT(media::colourDistance(teal, kTeal), 12) << where << ": the picture's lower half shows " << media::describeColour(teal);
    const int x = canvas.left() + canvas.width() / 2, y = canvas.top() + canvas.height() / 2;
    const int step = std::max(3, canvas.height() / 60);
    EXPECT_LT(media::colourDistance(image.pixel(x, y - step), kAmber), 20) << where << ": above the picture's edge";
    EXPECT_LT(media::colourDistance(image.pixel(x, y + step), kTeal), 20) << where << ": below the picture's edge";
}

// The bars: the picture blurred behind it, amber above, teal below and
// blended between them.
void expectBlurredBars(const QImage& image, const QRect& canvas, const char* where)
{
    const QRgb amber = media::meanColour(image, part(canvas, kBarAmber), 2);
    const QRgb teal = media::meanColour(image, part(canvas, kBarTeal), 2);
    const QRgb blend = media::meanColour(image, part(canvas, kBarBlend), 1);
    EXPECT_LT(media::colourDistance(amber, kAmber), 30) << where << ": the bar's top shows " << media::describeColour(amber);
    EXPECT_LT(media::colourDistance(teal, kTeal), 30) << where << ": the bar's foot shows " << media::describeColour(teal);
    EXPECT_GT(media::colourDistance(blend, kAmber), 40) << where << ": the bar's middle shows " << media::describeColour(blend)
                                                        << ", no blend of the picture's colours";
    EXPECT_GT(media::colourDistance(blend, kTeal), 40) << where << ": the bar's middle shows " << media::describeColour(blend)
                                                       << ", no blend of the picture's colours";
}

} // namespace

TEST_F(InspectorLooks, TheBackgroundsColourAndBlurShowAroundAPortraitPicture)
{
    m_picture = bandedPicture(scratch());
    // On the lower row: the project's first video track.
    placePicture(m_picture, 1);
    // The bars beside the picture are black on a new project.
    const QRgb before = viewerColourOnce([](QRgb c) { return grey(c) < 12; }, kLeftBar);
    ASSERT_LT(grey(before), 12) << "the bars beside the portrait picture show " << media::describeColour(before);

    // The tool bar's background button, with the picture selected: its colour tab.
    steps::clickClip(*this, steps::clipViews(*this, QStringLiteral("TrackImageSourceView")).front());
    click(waitFor(QStringLiteral("the tool bar's background button"), named(QStringLiteral("backgroundBtn"))));
    steps::dismissGuides(*this);
    const auto tab = [this](const QString& title) {
        return waitFor(QStringLiteral("the inspector's %1 tab").arg(title), [&](const Widget& w) {
            if (!w.is(QStringLiteral("EditTypeItem")) || !w.visible())
                return false;
            const Widgets now = widgets();
            return !now.inside(w, isA(QStringLiteral("QLabel")) && hasText(title) && shown()).empty();
        });
    };
    click(tab(QStringLiteral("Color")));
    const Widget panel = waitFor(QStringLiteral("the background colour panel"), isA(QStringLiteral("VideoEdit_ColorView")) && shown());
    const std::vector<Widget> fields = widgets().inside(panel, isA(QStringLiteral("QLineEdit")) && shown());
    ASSERT_FALSE(fields.empty()) << "the background colour panel has no colour field";
    typeInto(fields.front(), QStringLiteral("#3060C0"));
    const QRgb blueBar = viewerColourOnce([](QRgb c) { return media::colourDistance(c, kBlueGround) < 12; }, kLeftBar);
    shot(QStringLiteral("blue-ground"));
    EXPECT_LT(media::colourDistance(blueBar, kBlueGround), 12) << "the left bar shows " << media::describeColour(blueBar);
    {
        const QImage seen = stillViewer();
        const QRgb right = media::meanColour(seen, part(viewer(), kRightBar), 2);
        EXPECT_LT(media::colourDistance(right, kBlueGround), 12) << "the right bar shows " << media::describeColour(right);
        expectPictureKept(seen, viewer(), "the viewer over the blue");
    }
    // Each export under a name of its own.
    const auto exportedFrame = [this](const QString& name) {
        const Widget dialog = steps::openExportDialog(*this, QString());
        typeInto(waitFor(QStringLiteral("the export dialog's file name"), [&](const Widget& w) {
            const std::optional<Widget> caption = label(widgets(), QStringLiteral("File Name:"));
            return caption && w.is(QStringLiteral("QLineEdit")) && w.visible() &&
                   std::abs(w.rect().center().y() - caption->rect().center().y()) <= 8 && w.rect().left() > caption->rect().left();
        }), name);
        steps::Exported exported;
        exported.path = steps::exportPathOf(*this, dialog, QStringLiteral("mp4"));
        steps::followExport(*this, steps::pressExport(*this, dialog), exported);
        waitUntil(QStringLiteral("the exported file ") + exported.path, [&] { return QFileInfo(exported.path).size() > 0; });
        keep(exported.path);
        const QImage frame = media::frameAt(exported.path, 1.0);
        if (frame.isNull())
            fail(QStringLiteral("the exported file %1 shows no picture at 1 s").arg(exported.path));
        return frame;
    };
    {
        const QImage frame = exportedFrame(QStringLiteral("Blue ground"));
        for (const QRectF& bar : {kLeftBar, kRightBar}) {
            const QRgb c = media::meanColour(frame, part(frame.rect(), bar), 4);
            EXPECT_LT(media::colourDistance(c, kBlueGround), 12) << "the file's bar at " << bar.left() << " shows " << media::describeColour(c);
        }
        expectPictureKept(frame, frame.rect(), "the file over the blue");
    }

    // Fuzzy: Blurriness 100 puts the picture, blurred, behind it.
    click(tab(QStringLiteral("Fuzzy")));
    typeInto(fieldOf(QStringLiteral("Blurriness")), QStringLiteral("100"));
    viewerColourOnce([](QRgb c) { return media::colourDistance(c, kAmber) < 30; }, kBarAmber);
    {
        const QImage seen = shot(QStringLiteral("blurred"));
        expectBlurredBars(seen, viewer(), "the viewer with the blur");
        expectPictureKept(seen, viewer(), "the viewer with the blur");
    }
    {
        const QImage frame = exportedFrame(QStringLiteral("Blurred ground"));
        expectBlurredBars(frame, frame.rect(), "the file with the blur");
        expectPictureKept(frame, frame.rect(), "the file with the blur");
    }

    // The tool bar's Undo takes the blur away: the blue again. (Ctrl+Z
    // would go to the Blurriness field, which holds the keys while it has
    // the focus.)
    click(waitFor(QStringLiteral("the tool bar's Undo"), named(QStringLiteral("undoBtn"))));
    const QRgb unblurred = viewerColourOnce([](QRgb c) { return media::colourDistance(c, kBlueGround) < 12; }, kLeftBar);
    shot(QStringLiteral("blur-undone"));
    EXPECT_LT(media::colourDistance(unblurred, kBlueGround), 12) << "Undo after the blur leaves the bar at " << media::describeColour(unblurred);

    // The colour tab's reset, the background button pressed again: black.
    click(waitFor(QStringLiteral("the tool bar's background button"), named(QStringLiteral("backgroundBtn"))));
    click(tab(QStringLiteral("Color")));
    click(waitFor(QStringLiteral("the colour tab's reset"), isA(QStringLiteral("QPushButton")) && hasToolTip(QStringLiteral("Reset")) && shown()));
    const QRgb reset = viewerColourOnce([](QRgb c) { return grey(c) < 12; }, kLeftBar);
    shot(QStringLiteral("ground-reset"));
    EXPECT_LT(grey(reset), 12) << "the colour tab's reset leaves the bar at " << media::describeColour(reset);
}
