// Browsing the Resources and Effects tabs as a new user does, over a new
// 16:9 project whose one clip is a magenta picture at 0, so that the viewer
// plainly shows the project. In each tab the search box narrows the list
// live, as a literal part of the names, letter case and spaces counting:
// "Fade" keeps the three Fade presets, "Fade " (its space typed) the two
// that go on after the word, "fade" none (an empty list, not the empty
// favourites' "No Favorite"), and clearing the box brings every item back;
// "Blur" keeps the two Blur transitions and "blur" none. The stars of two
// items make them, and them alone, the Favorite list; unstarring one there
// takes it away. A click on a text preset, a transition or a filter shows it
// in the viewer in place of the project (the preset's words light in the
// viewer's middle) and frames its tile in the accent; the viewer shows the
// project again once the item is no longer chosen (a Ctrl+click on it,
// another kind of effect). The text favourites are still the list's after a
// quit and a new start. A text preset's tool tip, its name, reads on its
// ground.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <algorithm>

using namespace journey;

namespace {

// The project's picture.
constexpr QRgb kMagenta = qRgb(230, 30, 170);

bool magenta(QColor c)
{
    return std::abs(c.red() - qRed(kMagenta)) < 40 && std::abs(c.green() - qGreen(kMagenta)) < 40 &&
           std::abs(c.blue() - qBlue(kMagenta)) < 40;
}

// The bounds of the light pixels in an area.
QRect lightBox(const QImage& shot, const QRect& area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(shot.pixel(x, y)) > 200)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

// The share of a strip three pixels wide along a tile's left edge (its picture's, clear of the
// corners) in the accent "#C04CF8": a third or more where a frame of one pixel runs.
double framed(const QImage& shot, const QRect& tile)
{
    const QRect edge(tile.left(), tile.top() + 12, 3, tile.height() - 44);
    return media::share(shot, edge, [](QColor c) {
        return std::abs(c.red() - 0xC0) < 40 && std::abs(c.green() - 0x4C) < 40 && std::abs(c.blue() - 0xF8) < 40;
    });
}

std::string listed(const QStringList& names)
{
    return names.join(QStringLiteral(", ")).toStdString();
}

} // namespace

class LibraryBrowse : public JourneyTest {
protected:
    // A new project with the magenta picture at 0 on its first video row.
    void projectWithPicture()
    {
        startEditor();
        steps::createProject(*this, QStringLiteral("16:9"));
        steps::dismissGuides(*this);
        QImage image(960, 540, QImage::Format_RGB32);
        image.fill(kMagenta);
        const QString path = QDir(scratch()).filePath(QStringLiteral("Magenta.png"));
        ASSERT_TRUE(image.save(path));
        steps::importByDialog(*this, path);
        waitUntil(QStringLiteral("the picture in the bin"), [&] { return steps::binTiles(*this).size() == 1; }, 20);
        const QRect row = steps::videoRow(*this, 0);
        const QPoint tile = steps::binTile(*this, QFileInfo(path).fileName()).center();
        desktop().dragAlong({tile, QPoint(tile.x() + 40, row.top() - 40), QPoint(row.left() + 12, row.center().y())});
        waitUntil(QStringLiteral("the picture on the timeline"),
                  [&] { return steps::clipViews(*this, QStringLiteral("TrackImageSourceView")).size() == 1; });
        steps::clickRuler(*this, 1.0);
        EXPECT_TRUE(showsTheProject()) << "the viewer does not show the magenta picture at 1 s";
    }

    QRect viewer() { return waitFor(QStringLiteral("the viewer's picture"), isA(QStringLiteral("VEMetalImageView"))).rect(); }

    // The share of the viewer's picture in the project's magenta, now.
    double magentaShare() { return media::share(desktop().grab(), viewer().adjusted(4, 4, -4, -4), magenta); }
    bool showsTheProject() { return eventually([&] { return magentaShare() > 0.8; }, 5); }
    bool showsSomethingElse() { return eventually([&] { return magentaShare() < 0.05; }, 5); }

    // The name a tile shows: its tool tip, else its name label.
    QString tileName(const Widgets& now, const Widget& tile)
    {
        if (!tile.toolTip().isEmpty())
            return tile.toolTip();
        for (const Widget& label : now.inside(tile, isA(QStringLiteral("QLabel")) && shown()))
            if (!label.text().isEmpty())
                return label.text();
        return QString();
    }

    // The tiles of that class in sight, in reading order, and their names.
    std::vector<Widget> tiles(const QString& itemClass, const Widgets& now)
    {
        std::vector<Widget> out = now.all(isA(itemClass) && shown());
        std::sort(out.begin(), out.end(), [](const Widget& a, const Widget& b) {
            return a.rect().top() != b.rect().top() ? a.rect().top() < b.rect().top() : a.rect().left() < b.rect().left();
        });
        return out;
    }
    QStringList names(const QString& itemClass)
    {
        const Widgets now = widgets();
        QStringList out;
        for (const Widget& tile : tiles(itemClass, now))
            out << tileName(now, tile);
        return out;
    }
    Widget tileNamed(const QString& itemClass, const QString& name)
    {
        std::optional<Widget> found;
        waitUntil(QStringLiteral("the tile \"%1\"").arg(name), [&] {
            const Widgets now = widgets();
            for (const Widget& tile : tiles(itemClass, now))
                if (tileName(now, tile) == name)
                    found = tile;
            return found.has_value();
        });
        return *found;
    }
    // Waits for the list to name exactly `expected`, in any order.
    bool listsExactly(const QString& itemClass, QStringList expected, QStringList* seen)
    {
        expected.sort();
        return eventually([&] {
            *seen = names(itemClass);
            QStringList sorted = *seen;
            sorted.sort();
            return sorted == expected;
        }, 4);
    }

    // The search box of the bar over the list on screen.
    Widget searchBox()
    {
        return waitFor(QStringLiteral("the search box"), isA(QStringLiteral("QLineEdit")) && [this](const Widget& w) {
            if (!w.visible())
                return false;
            const Widgets now = widgets();
            const std::optional<Widget> bar = now.first(isA(QStringLiteral("ResourceSearchBar")) && shown());
            return bar && now.within(w, *bar);
        });
    }
    void search(const QString& text)
    {
        click(searchBox());
        desktop().key(QStringLiteral("ctrl+a"));
        desktop().key(QStringLiteral("BackSpace"));
        if (!text.isEmpty())
            desktop().type(text);
        settle(300);
    }
    void chooseList(const QString& which)
    {
        const Widgets now = widgets();
        const std::optional<Widget> bar = now.first(isA(QStringLiteral("ResourceSearchBar")) && shown());
        if (!bar)
            fail(QStringLiteral("no All / Favorite bar in sight"));
        const std::vector<Widget> buttons = now.inside(*bar, isA(QStringLiteral("QPushButton")) && hasText(which));
        if (buttons.empty())
            fail(QStringLiteral("the bar has no \"%1\"").arg(which));
        click(buttons.front());
        settle(300);
    }
    // The star of a tile, which shows while the pointer is over it: the upper of its two buttons.
    void star(const QString& itemClass, const QString& name)
    {
        const Widget tile = tileNamed(itemClass, name);
        desktop().moveTo(tile.center());
        settle(200);
        desktop().moveTo(tile.center() + QPoint(3, 2));
        std::optional<Widget> button;
        waitUntil(QStringLiteral("the star of \"%1\"").arg(name), [&] {
            button.reset();
            for (const Widget& b : widgets().inside(tile, isA(QStringLiteral("QToolButton")) && shown()))
                if (!button || b.rect().top() < button->rect().top())
                    button = b;
            return button.has_value();
        });
        click(*button);
        settle(300);
    }
};

TEST_F(LibraryBrowse, TextPresetsSearchStarAndPreviewAndTheirFavouritesOutliveARestart)
{
    const QString text = QStringLiteral("Resources_TextItem");
    projectWithPicture();
    click(steps::topTab(*this, QStringLiteral("Resources")));
    steps::dismissGuides(*this);
    QStringList seen;
    ASSERT_TRUE(eventually([&] { return names(text).size() == 15; }, 5))
        << "the Text list does not show its fifteen presets: " << listed(names(text));

    // The pointer resting on a preset: its name in a tool tip that reads on its ground.
    {
        const Widget tile = tileNamed(text, QStringLiteral("Right"));
        desktop().moveTo(tile.center());
        settle(200);
        desktop().moveTo(tile.center() + QPoint(2, 1));
        std::optional<Widget> tip;
        waitUntil(QStringLiteral("the tool tip of \"Right\""), [&] {
            tip = widgets().first(isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("Right")) && shown() &&
                                  [](const Widget& w) { return w.isWindow(); });
            return tip.has_value();
        }, 6);
        settle(300);
        EXPECT_GT(media::contrast(shot(QStringLiteral("tool tip")), tip->rect().adjusted(2, 2, -2, -2)), 100)
            << "the preset's tool tip does not read on its ground";
        desktop().moveTo(QPoint(5, 5));
        settle(300);
    }

    // The search, live on each key.
    search(QStringLiteral("Fade"));
    EXPECT_TRUE(listsExactly(text, {QStringLiteral("Fade"), QStringLiteral("Fade Zoom In"), QStringLiteral("Fade Zoom Out")}, &seen))
        << "\"Fade\" lists " << listed(seen);
    desktop().type(QStringLiteral(" "));
    EXPECT_TRUE(listsExactly(text, {QStringLiteral("Fade Zoom In"), QStringLiteral("Fade Zoom Out")}, &seen))
        << "\"Fade \" lists " << listed(seen);
    shot(QStringLiteral("text-search"));
    search(QStringLiteral("fade"));
    EXPECT_TRUE(listsExactly(text, {}, &seen)) << "\"fade\" lists " << listed(seen);
    EXPECT_FALSE(widgets().first(isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("No Favorite")) && shown()))
        << "a search without a match in the whole list says there is no favourite";
    search(QString());
    EXPECT_TRUE(eventually([&] { return names(text).size() == 15; }, 4)) << "the cleared search lists " << listed(names(text));

    // A click on a preset shows it in the viewer; a Ctrl+click, which leaves none chosen, the project again.
    search(QStringLiteral("Static"));
    click(tileNamed(text, QStringLiteral("Static")));
    EXPECT_TRUE(showsSomethingElse()) << "the chosen Static preset is not in the viewer: " << magentaShare()
                                      << " of it magenta";
    // The preset's words, light, in the middle of the viewer, a fair part of its width.
    QRect words;
    EXPECT_TRUE(eventually([&] {
        words = lightBox(desktop().grab(), viewer());
        return words.width() > viewer().width() / 10;
    }, 5)) << "the viewer shows the preset's words " << words.width() << " pixels wide";
    EXPECT_NEAR(words.center().x(), viewer().center().x(), viewer().width() / 16) << "the preset's words off the viewer's middle";
    EXPECT_NEAR(words.center().y(), viewer().center().y(), viewer().height() / 10) << "the preset's words off the viewer's middle";
    shot(QStringLiteral("text-preview"));
    // The chosen tile is framed in the accent, also with the pointer away from it.
    const Widget chosen = tileNamed(text, QStringLiteral("Static"));
    desktop().moveTo(chosen.center() + QPoint(0, 160));
    EXPECT_TRUE(eventually([&] { return framed(desktop().grab(), chosen.rect()) > 0.25; }, 3))
        << "the chosen tile shows no frame: " << framed(desktop().grab(), chosen.rect()) << " of its left edge in the accent";
    // Past the time of a double click, which would play the preview.
    settle(500);
    desktop().keyDown(QStringLiteral("ctrl"));
    click(chosen);
    desktop().keyUp(QStringLiteral("ctrl"));
    EXPECT_TRUE(showsTheProject()) << "the viewer keeps the preset once none is chosen";
    desktop().moveTo(chosen.center() + QPoint(0, 160));
    EXPECT_TRUE(eventually([&] { return framed(desktop().grab(), chosen.rect()) < 0.05; }, 3))
        << "the tile no longer chosen keeps its frame";
    shot(QStringLiteral("text-unchosen"));

    // Two stars, the Favorite list, one star taken back there.
    search(QStringLiteral("Scroll to"));
    star(text, QStringLiteral("Scroll to Top"));
    search(QStringLiteral("Zoom"));
    star(text, QStringLiteral("Fade Zoom Out"));
    search(QString());
    chooseList(QStringLiteral("Favorite"));
    EXPECT_TRUE(listsExactly(text, {QStringLiteral("Scroll to Top"), QStringLiteral("Fade Zoom Out")}, &seen))
        << "the Favorite list after two stars: " << listed(seen);
    shot(QStringLiteral("text-favourites"));
    star(text, QStringLiteral("Fade Zoom Out"));
    EXPECT_TRUE(listsExactly(text, {QStringLiteral("Scroll to Top")}, &seen))
        << "the Favorite list after the star taken back: " << listed(seen);
    chooseList(QStringLiteral("All"));
    EXPECT_TRUE(eventually([&] { return names(text).size() == 15; }, 4)) << "All lists " << listed(names(text));

    // After a quit and a new start.
    click(waitFor(QStringLiteral("the editor's close button"), named(QStringLiteral("VEWindowCloseButton"))));
    click(waitFor(QStringLiteral("the save question"), steps::shownButton(QStringLiteral("Don't Save"))));
    waitGone(QStringLiteral("the editor to close"), steps::shownWindow(QStringLiteral("EditWindow")), 20);
    steps::quitEditor(*this);
    startEditor();
    steps::createProject(*this, QStringLiteral("16:9"));
    steps::dismissGuides(*this);
    click(steps::topTab(*this, QStringLiteral("Resources")));
    steps::dismissGuides(*this);
    chooseList(QStringLiteral("Favorite"));
    EXPECT_TRUE(listsExactly(text, {QStringLiteral("Scroll to Top")}, &seen))
        << "the Favorite list after a new start: " << listed(seen);
    shot(QStringLiteral("text-favourites-restarted"));
}

TEST_F(LibraryBrowse, TransitionsAndFiltersSearchStarAndPreview)
{
    const QString transition = QStringLiteral("TransitionItemView");
    projectWithPicture();
    click(steps::topTab(*this, QStringLiteral("Effects")));
    steps::dismissGuides(*this);
    QStringList seen;
    ASSERT_TRUE(eventually([&] { return names(transition).size() == 11; }, 5))
        << "the Transitions list does not show its eleven transitions: " << listed(names(transition));

    search(QStringLiteral("Blur"));
    EXPECT_TRUE(listsExactly(transition, {QStringLiteral("Horizontal Blur"), QStringLiteral("Vertical Blur")}, &seen))
        << "\"Blur\" lists " << listed(seen);
    shot(QStringLiteral("transition-search"));
    search(QStringLiteral("blur"));
    EXPECT_TRUE(listsExactly(transition, {}, &seen)) << "\"blur\" lists " << listed(seen);
    search(QString());
    EXPECT_TRUE(eventually([&] { return names(transition).size() == 11; }, 4))
        << "the cleared search lists " << listed(names(transition));

    // A click on a transition previews it; a Ctrl+click leaves the project in the viewer again.
    const QStringList all = names(transition);
    ASSERT_GE(all.size(), 3);
    click(tileNamed(transition, all[0]));
    EXPECT_TRUE(showsSomethingElse()) << "the chosen transition is not in the viewer: " << magentaShare() << " of it magenta";
    shot(QStringLiteral("transition-preview"));
    settle(700);
    {
        const Widget chosen = tileNamed(transition, all[0]);
        desktop().keyDown(QStringLiteral("ctrl"));
        click(chosen);
        desktop().keyUp(QStringLiteral("ctrl"));
    }
    EXPECT_TRUE(showsTheProject()) << "the viewer keeps the transition once none is chosen";

    // Stars on the second and third, the Favorite list, one taken back.
    star(transition, all[1]);
    star(transition, all[2]);
    chooseList(QStringLiteral("Favorite"));
    EXPECT_TRUE(listsExactly(transition, {all[1], all[2]}, &seen)) << "the Favorite list after two stars: " << listed(seen);
    shot(QStringLiteral("transition-favourites"));
    star(transition, all[1]);
    EXPECT_TRUE(listsExactly(transition, {all[2]}, &seen)) << "the Favorite list after the star taken back: " << listed(seen);

    // Another kind starts on all its items; a filter chosen there previews, and the next kind brings the project back.
    click(steps::effectKind(*this, QStringLiteral("Filter")));
    steps::dismissGuides(*this);
    const QString filter = QStringLiteral("FilterItemView");
    ASSERT_TRUE(eventually([&] { return names(filter).size() >= 4; }, 5)) << "the Filter list: " << listed(names(filter));
    const QStringList filters = names(filter);
    click(tileNamed(filter, filters[1]));
    EXPECT_TRUE(showsSomethingElse()) << "the chosen filter is not in the viewer: " << magentaShare() << " of it magenta";
    shot(QStringLiteral("filter-preview"));
    // The search narrows the filters too, letter case counting.
    const QString word = filters[1].section(QLatin1Char(' '), 0, 0);
    search(word);
    EXPECT_TRUE(eventually([&] {
        seen = names(filter);
        return !seen.isEmpty() && std::all_of(seen.begin(), seen.end(), [&](const QString& n) { return n.contains(word); });
    }, 4)) << "\"" << word.toStdString() << "\" lists " << listed(seen);
    search(word.toLower() == word ? word.toUpper() : word.toLower());
    EXPECT_TRUE(listsExactly(filter, {}, &seen)) << "the filter's name in another case lists " << listed(seen);
    click(steps::effectKind(*this, QStringLiteral("Mask")));
    EXPECT_TRUE(showsTheProject()) << "the viewer keeps the filter after a change of kind";
    shot(QStringLiteral("mask-kind"));
}
