/*
 * Drives the editor by pointer and keys and reads back what it shows, as steps that journeys are
 * put together from. A step takes a snapshot of the widgets from the JourneyTest, picks its target
 * by class, text or place, sends the input, and polls new snapshots until the effect shows.
 * Snapshots are plain values that go stale as the editor moves on, so a step that waits asks for a
 * new one in each round. The timeline steps turn pixels into seconds through the ruler's labels.
 * The code after a call of fail() counts on it not returning.
 */
#include "Steps.h"

#include "MediaCheck.h"
#include "support/MediaFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace journey::steps {

namespace {

// The start window's project browser's entries, one for each project (its grid, or its list).
std::vector<Entry> projectEntries(const Widgets& now)
{
    std::vector<Entry> entries;
    for (const Widget& browser : now.all(isA(QStringLiteral("ProjectsView")))) {
        for (const Widget& view : now.inside(browser, isA(QStringLiteral("QAbstractItemView")))) {
            for (const Entry& item : view.items()) {
                // A view with several columns gives an entry for each cell; keeping column 0
                // leaves one for a row. An entry that carries no column reads as 0 and stays.
                if (item.json.value(QStringLiteral("column")).toInt() == 0)
                    entries.push_back(item);
            }
        }
    }
    return entries;
}

} // namespace

WidgetTest shownWindow(const QString& className)
{
    return [className](const Widget& w) { return w.isWindow() && w.is(className) && w.visible(); };
}

WidgetTest shownButton(const QString& text)
{
    return isA(QStringLiteral("QAbstractButton")) && hasText(text) && shown();
}

void closeByWindowManager(JourneyTest& j, const Widget& window)
{
    // The frame's size is known once the window manager has drawn it.
    j.waitUntil(QStringLiteral("the window manager's frame around '%1'").arg(window.title()), [&] {
        const std::optional<ManagedWindow> frame = j.managed(window);
        return frame && frame->frameTop > 0 && frame->mapped;
    });
    // Up to three clicks, with three seconds after each for the window's id to leave the widget
    // list. The frame is looked up again before each click, so a window that has moved meanwhile
    // is still hit on its button.
    for (int attempt = 0; attempt < 3; ++attempt) {
        j.click(j.managed(window)->closeButton());
        if (j.eventually([&] { return !j.widgets().first([&](const Widget& w) { return w.id() == window.id(); }); }, 3))
            return;
    }
    j.fail(QStringLiteral("the window '%1' does not close by its close button").arg(window.title()));
}

// Compares two grabs of the screen taken a short while apart. More than half of the picture must
// be lit, so a black viewer does not pass, and the mean difference must exceed 2, so a still
// picture does not either. The whole comparison is repeated until it holds or the time is up.
bool showsMovingPicture(JourneyTest& j, Widget& window, const QMargins& inset, double seconds)
{
    return j.eventually([&] {
        const std::optional<Widget> now = j.widgets().byId(window.id());
        if (!now)
            return false;
        // Written back to the caller, who is left with the window's latest geometry even when no
        // moving picture is found.
        window = *now;
        const QRect picture = now->rect() - inset;
        const QImage a = j.desktop().grab();
        settle(300);
        const QImage b = j.desktop().grab();
        return media::litShare(b, picture) > 0.5 && media::meanDifference(a, b, picture) > 2;
    }, seconds);
}

// Judges by pixels on the screen, not by the label's text property: text that the editor holds but
// does not paint gives false. The box's top left pixel is taken as the ground colour, so that
// corner has to be free of text, and one pixel of another colour is enough.
bool showsText(JourneyTest& j, const Widget& label, double seconds)
{
    return j.eventually([&] {
        const QImage seen = j.desktop().grab();
        // The label may reach past the screen's edge, and pixel() takes only points inside the
        // image.
        const QRect box = label.rect().intersected(seen.rect());
        if (box.isEmpty())
            return false;
        const QRgb ground = seen.pixel(box.topLeft());
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (seen.pixel(x, y) != ground)
                    return true;
        return false;
    }, seconds);
}

// The order matters: the tile is awaited first, which shows that the start window is up, then the
// welcome window is cleared away, since it would take the click meant for the tile. The tool tip
// is compared by its beginning only, so further text after "Create 16:9 Project" does no harm.
void createProject(JourneyTest& j, const QString& ratio)
{
    const QString tip = QStringLiteral("Create %1 Project").arg(ratio);
    const Widget tile = j.waitFor(QStringLiteral("the start window's %1 tile").arg(ratio),
                                  isA(QStringLiteral("CreateProjectItem")) &&
                                      [tip](const Widget& w) { return w.toolTip().startsWith(tip); });
    // The welcome window of a first start comes over the tiles a moment after the start window.
    closeWelcomeWindow(j);
    j.click(tile);
    editorWindow(j);
}

Widget editorWindow(JourneyTest& j)
{
    return j.waitFor(QStringLiteral("the editor window"), shownWindow(QStringLiteral("EditWindow")), 20);
}

// Looks at one snapshot and does not wait, so the editor window has to be up with its top bar
// before this is called.
Widget topTab(JourneyTest& j, const QString& name)
{
    const Widgets now = j.widgets();
    const std::optional<Widget> bar = now.first(isA(QStringLiteral("TopBarView")));
    if (!bar)
        j.fail(QStringLiteral("the editor has no top bar"));
    const std::vector<Widget> labels = now.inside(*bar, isA(QStringLiteral("QLabel")) && hasText(name));
    if (labels.empty())
        j.fail(QStringLiteral("the top bar has no tab \"%1\"").arg(name));
    return labels.front();
}

// Waits for a chooser with an entry of this name. The entry may be a label or a button, so both
// classes are accepted. With several choosers on the screen, the last one that has the name wins.
Widget effectKind(JourneyTest& j, const QString& name)
{
    std::optional<Widget> found;
    j.waitUntil(QStringLiteral("the effect kind \"%1\"").arg(name), [&] {
        const Widgets now = j.widgets();
        for (const Widget& chooser : now.all(isA(QStringLiteral("EffectTypeView")))) {
            const std::vector<Widget> entries = now.inside(
                chooser, (isA(QStringLiteral("QLabel")) || isA(QStringLiteral("QAbstractButton"))) && hasText(name));
            if (!entries.empty())
                found = entries.front();
        }
        return found.has_value();
    });
    return *found;
}

// Chooses the kind, then clears away a guide that the choice may bring up, and only then looks for
// the item. The place is measured from the editor window's corner, not the screen's: with the
// window at (100, 50) the item's left must be below 400 and its top below 250.
Widget firstEffect(JourneyTest& j, const QString& kind, const QString& itemClass)
{
    j.click(effectKind(j, kind));
    dismissGuides(j);
    // The top left of the effects' grid, in the editor window's top left quarter.
    const QPoint corner = editorWindow(j).rect().topLeft();
    return j.waitFor(QStringLiteral("the first of the effects \"%1\"").arg(kind), [itemClass, corner](const Widget& w) {
        return w.is(itemClass) && w.rect().top() - corner.y() < 200 && w.rect().left() - corner.x() < 300;
    });
}

void dismissGuide(JourneyTest& j, const Widget& guide)
{
    // A guide may have several pages, and "Next" only leads to the following one, so the guide is
    // looked up and clicked again up to six times. It counts as dismissed once it is off the list
    // or hidden. A page without a known button gets a click in its middle.
    for (int attempt = 0; attempt < 6; ++attempt) {
        const Widgets now = j.widgets();
        const std::optional<Widget> shown = now.byId(guide.id());
        if (!shown || !shown->visible())
            return;
        const std::vector<Widget> buttons = now.inside(
            *shown, isA(QStringLiteral("QAbstractButton")) &&
                        (hasText(QStringLiteral("OK")) || hasText(QStringLiteral("Skip")) ||
                         textContains(QStringLiteral("Close")) || textContains(QStringLiteral("Next"))));
        if (!buttons.empty())
            j.click(buttons.front());
        else
            j.click(shown->center());
        settle(400);
    }
    // Reached only after six clicks without seeing the guide gone; the last of them may still be
    // taking effect.
    j.waitGone(QStringLiteral("the guide to close"),
               [id = guide.id()](const Widget& w) { return w.id() == id && w.visible(); });
}

void dismissGuides(JourneyTest& j)
{
    // One guide may follow another, so the list is asked anew after each.
    while (const std::optional<Widget> guide = j.widgets().first(isA(QStringLiteral("APPGuideWindow"))))
        dismissGuide(j, *guide);
}

// Gives the names in the order they are met, each once: a project that shows up in more than one
// view, or two projects of the same name, yield a single name.
QStringList savedProjects(JourneyTest& j)
{
    QStringList names;
    for (const Entry& item : projectEntries(j.widgets())) {
        if (!names.contains(item.text()))
            names << item.text();
    }
    return names;
}

QPoint savedProjectTile(JourneyTest& j, const QString& name)
{
    std::optional<QPoint> tile;
    // The start window comes back when an editor closes: shown to the
    // editor at once, it is the window manager's to frame and place a moment
    // later, and a press meanwhile goes astray (the second of a double
    // click did). The tile is handed out once the window stands placed.
    j.waitUntil(QStringLiteral("the project \"%1\" in the placed start window").arg(name), [&] {
        // A tile found in an earlier round is dropped, since the window may have been moved since;
        // tile and window are then judged from the same snapshot.
        tile.reset();
        const Widgets now = j.widgets();
        for (const Entry& item : projectEntries(now)) {
            // The name is compared as a beginning and the last match is kept, so a journey needs
            // project names of which none begins another: "Trip" matches an entry "Trip 2" as
            // well.
            if (item.text().startsWith(name))
                tile = item.center();
        }
        const std::optional<Widget> window = now.first(shownWindow(QStringLiteral("MainWindow")));
        const std::optional<ManagedWindow> client = window ? j.managed(*window) : std::nullopt;
        // The editor's own idea of the window's corner has to agree with the frame's corner that
        // the window manager gives. While the two differ, the tile's position on the screen cannot
        // be relied on.
        return tile && client && client->mapped && !client->hidden && client->frame.topLeft() == window->rect().topLeft();
    }, 20);
    return *tile;
}

} // namespace journey::steps

namespace journey::steps {

// Works on one snapshot after a pause, so the media bin has to be open already. The dialog is
// returned for the caller to wait on by its id.
Widget openImportDialog(JourneyTest& j)
{
    settle(1500);
    const Widgets now = j.widgets();
    std::optional<Widget> button;
    if (const std::optional<Widget> bin = now.first(isA(QStringLiteral("MediaListView")))) {
        // The empty bin's "+", else the Import button over the items.
        for (const Widget& w : now.inside(*bin, isA(QStringLiteral("QPushButton")))) {
            // An Import button wins in either order: it replaces a "+" found before it, and a "+"
            // that comes after it is passed over.
            if (w.text() == QLatin1String("Import") || (w.text() == QLatin1String("+") && !button))
                button = w;
        }
    }
    if (!button)
        j.fail(QStringLiteral("the media bin has no import button"));
    j.click(*button);
    return j.waitFor(QStringLiteral("the import dialog"),
                     isA(QStringLiteral("QFileDialog")) && [](const Widget& w) { return w.isWindow(); });
}

Entry fileDialogRow(JourneyTest& j, const Widget& dialog, const QString& name)
{
    std::optional<Entry> found;
    j.waitUntil(QStringLiteral("the dialog's row of ") + name, [&] {
        for (const Widget& view : j.widgets().inside(dialog, isA(QStringLiteral("QAbstractItemView")) && shown()))
            for (const Entry& e : view.items())
                if (e.text() == name && e.rect().isValid())
                    found = e;
        return found.has_value();
    });
    return *found;
}

void importByDialog(JourneyTest& j, const QString& path)
{
    const Widget dialog = openImportDialog(j);
    const Widget name = j.waitFor(QStringLiteral("the dialog's file name field"), named(QStringLiteral("fileNameEdit")));
    j.click(name);
    // With the field's text selected, the typed path replaces it instead of being added to it.
    j.desktop().key(QStringLiteral("ctrl+a"));
    j.desktop().type(path);
    settle(200);
    j.desktop().key(QStringLiteral("Return"));
    j.waitGone(QStringLiteral("the import dialog to close"),
               [id = dialog.id()](const Widget& w) { return w.id() == id; }, 15);
    // The import's own progress window, while it probes the file.
    settle(300);
    // Asked at once after the dialog closed, this could find no progress window yet and return
    // before the import had begun; the pause before it gives the window time to come up.
    j.waitGone(QStringLiteral("the import to finish"), isA(QStringLiteral("ImportProgressWindow")), 30);
}

void createProjectWithMedia(JourneyTest& j, const QString& ratio, const QString& path)
{
    createProject(j, ratio);
    dismissGuides(j);
    importByDialog(j, path);
    // Exactly one tile is awaited, which fits the empty bin of a project just created.
    j.waitUntil(QStringLiteral("%1 in the bin").arg(QFileInfo(path).fileName()),
                [&] { return binTiles(j).size() == 1; }, 20);
    // The import's progress window is modal while it shows.
    j.waitUntil(QStringLiteral("the import to end"), [&] { return j.widgets().modal.isEmpty(); });
    settle(500);
}

// Waits for the bin and for the first list widget inside it. The bin can be there before its list
// is, so a missing one means another round rather than a failure.
Widget binGrid(JourneyTest& j)
{
    std::optional<Widget> grid;
    j.waitUntil(QStringLiteral("the media bin's grid"), [&] {
        const Widgets now = j.widgets();
        const std::optional<Widget> bin = now.first(isA(QStringLiteral("MediaListView")));
        if (!bin)
            return false;
        const std::vector<Widget> lists = now.inside(*bin, isA(QStringLiteral("QListWidget")));
        if (!lists.empty())
            grid = lists.front();
        return grid.has_value();
    });
    return *grid;
}

// Sorts by the row number the entries carry, so the first tile is the first of the bin whatever
// order the probe lists them in. It holds the entries the grid reports at this moment and may be
// empty.
std::vector<Entry> binTiles(JourneyTest& j)
{
    std::vector<Entry> tiles = binGrid(j).items();
    std::sort(tiles.begin(), tiles.end(),
              [](const Entry& a, const Entry& b) { return a.json.value(QStringLiteral("row")).toInt() < b.json.value(QStringLiteral("row")).toInt(); });
    return tiles;
}

void addBinTileByItsButton(JourneyTest& j, const QString& fileName)
{
    const QRect tile = binTile(j, fileName).rect();
    // The button shows while the pointer is over the tile, 104..124 across and 76..96 down of it.
    j.desktop().moveTo(tile.center());
    settle(300);
    // The offset is the middle of the button's range: for a tile at (300, 200) the click goes to
    // (414, 286). The pointer has to rest on the tile first, or there is no button to hit.
    j.click(tile.topLeft() + QPoint(114, 86));
}

// The file name is read in the bin's table and the tile is taken from its grid; the row number
// joins the two. If the cell "a.mp4" stands in row 2 of the table, the grid's item with row 2 is
// its tile.
Entry binTile(JourneyTest& j, const QString& fileName)
{
    std::optional<Entry> tile;
    j.waitUntil(QStringLiteral("the tile of %1 in the bin").arg(fileName), [&] {
        const Widgets all = j.widgets(true);
        const std::optional<Widget> bin = all.first(isA(QStringLiteral("MediaListView")));
        if (!bin)
            return false;
        const std::vector<Widget> tables = all.inside(*bin, isA(QStringLiteral("QTableWidget")));
        const std::vector<Widget> grids = all.inside(*bin, isA(QStringLiteral("QListWidget")));
        if (tables.empty() || grids.empty())
            return false;
        // Stays -1 when no cell bears the name, and then no grid item is accepted. An entry
        // without a row would read as 0, so 0 could not serve as the mark for "not found".
        int row = -1;
        for (const Entry& cell : tables.front().items()) {
            if (cell.text() == fileName)
                row = cell.json.value(QStringLiteral("row")).toInt();
        }
        for (const Entry& item : grids.front().items()) {
            if (row >= 0 && item.json.value(QStringLiteral("row")).toInt() == row)
                tile = item;
        }
        return tile.has_value();
    });
    return *tile;
}

// Waits until a cell of the bin's table matches the pattern and returns the full path of that
// file. The match may lie anywhere in the cell's text unless the pattern is anchored, and among
// several matching cells the last one counts.
QString waitBinFile(JourneyTest& j, const QString& what, const QRegularExpression& name, double seconds)
{
    QString listed;
    j.waitUntil(what, [&] {
        const Widgets all = j.widgets(true);
        const std::optional<Widget> bin = all.first(isA(QStringLiteral("MediaListView")));
        if (!bin)
            return false;
        for (const Widget& table : all.inside(*bin, isA(QStringLiteral("QTableWidget")))) {
            for (const Entry& cell : table.items()) {
                if (name.match(cell.text()).hasMatch())
                    listed = cell.text();
            }
        }
        return !listed.isEmpty();
    }, seconds);
    // The table gives a bare name, so the path comes from a search through the folders under the
    // journey's home; the first file of that name is returned.
    QDirIterator files(j.home(), {listed}, QDir::Files, QDirIterator::Subdirectories);
    if (!files.hasNext())
        j.fail(QStringLiteral("the bin lists %1, and there is no such file under %2").arg(listed, j.home()));
    return files.next();
}

// Returns the timeline's rows from top to bottom. A cell does not say whether it holds sound, so
// that is read from the header standing at the same height: one with an "Audio Track" tool tip
// inside marks a sound row. A cell with no header at its height counts as a video row.
std::vector<Row> trackRows(JourneyTest& j)
{
    const Widgets now = j.widgets();
    std::vector<Row> rows;
    const std::vector<Widget> headers = now.all(isA(QStringLiteral("TrackIndexViewCell")));
    for (const Widget& cell : now.all(isA(QStringLiteral("TrackCell")))) {
        Row row{cell, false};
        for (const Widget& header : headers) {
            if (header.rect().top() == cell.rect().top())
                row.audio = !now.inside(header, hasToolTip(QStringLiteral("Audio Track"))).empty();
        }
        rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.cell.rect().top() < b.cell.rect().top(); });
    return rows;
}

// With an empty `kind` a clip of one of the six listed classes counts, otherwise only that class.
// The result is in reading order, by row and then from left to right: clips at (200, 50), (5, 90)
// and (10, 50) come out as (10, 50), (200, 50), (5, 90).
std::vector<Widget> clipViews(JourneyTest& j, const QString& kind)
{
    static const QStringList kinds{QStringLiteral("TrackVideoSourceView"), QStringLiteral("TrackImageSourceView"),
                                   QStringLiteral("TrackAudioSourceView"), QStringLiteral("TrackTextSourceView"),
                                   QStringLiteral("TrackStickerSourceView"), QStringLiteral("TrackFilterSourceView")};
    std::vector<Widget> out = j.widgets().all([&kind](const Widget& w) {
        // A view without width covers no time and could not be clicked.
        if (w.rect().width() <= 0)
            return false;
        if (!kind.isEmpty())
            return w.is(kind);
        return std::any_of(kinds.begin(), kinds.end(), [&w](const QString& k) { return w.is(k); });
    });
    std::sort(out.begin(), out.end(), [](const Widget& a, const Widget& b) {
        return a.rect().top() != b.rect().top() ? a.rect().top() < b.rect().top() : a.rect().left() < b.rect().left();
    });
    return out;
}

void clickClip(JourneyTest& j, const Widget& clip)
{
    j.click(QPoint(clip.rect().center().x(), clip.rect().top() + 12));
}

// Reads hours:minutes:seconds:frames. "00:01:05:10" at 25 frames a second gives 65 + 10 / 25 =
// 65.4. Text without exactly four fields, or with one that is no number, gives -1, which callers
// can tell from a time, as times start at 0.
double timecode(const QString& text, double fps)
{
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() != 4)
        return -1;
    bool ok[4];
    const int h = parts[0].toInt(&ok[0]), m = parts[1].toInt(&ok[1]), s = parts[2].toInt(&ok[2]), f = parts[3].toInt(&ok[3]);
    if (!(ok[0] && ok[1] && ok[2] && ok[3]))
        return -1;
    return h * 3600 + m * 60 + s + f / fps;
}

// Derives the scale from the ruler's outermost labels. With "10 s" at x 620 and "20 s" at x 1120
// it is 500 / 10 = 50 pixels a second, and time zero lies at 620 - 10 * 50 = 120. Zero itself need
// not be labelled, so this also works on a ruler whose first label is a later time.
TimeScale timeScale(JourneyTest& j)
{
    const Widgets now = j.widgets();
    const std::optional<Widget> ruler = now.first(isA(QStringLiteral("EditorTimeLineView")));
    if (!ruler)
        j.fail(QStringLiteral("the timeline has no ruler"));
    std::vector<std::pair<double, int>> marks;
    for (const Widget& label : now.inside(*ruler, isA(QStringLiteral("QLabel")))) {
        // The ruler's marks fall on whole seconds: the frame field is 0.
        const double at = timecode(label.text(), 25);
        if (at >= 0)
            marks.emplace_back(at, label.rect().left());
    }
    std::sort(marks.begin(), marks.end());
    // One label gives a position but no distance, and the division below needs two different
    // times.
    if (marks.size() < 2)
        j.fail(QStringLiteral("the ruler shows fewer than two times"));
    TimeScale scale;
    scale.pixelsPerSecond = double(marks.back().second - marks.front().second) / (marks.back().first - marks.front().first);
    scale.x0 = marks.front().second - marks.front().first * scale.pixelsPerSecond;
    return scale;
}

// A clip's view reaches past its time by the same margin at both ends. The margin is taken as the
// farthest any clip reaches left of time zero, which is right only while some clip starts at zero.
// With zero at x 120, 50 pixels a second and a view from x 112 that is 516 wide, the margin is 8
// and the span (120 - 120) / 50 = 0 to (620 - 120) / 50 = 10.
std::pair<double, double> clipSpan(JourneyTest& j, const Widget& clip)
{
    const TimeScale scale = timeScale(j);
    int margin = 0;
    for (const Widget& any : clipViews(j))
        margin = std::max(margin, scale.x(0) - any.rect().left());
    // QRect::right() is the last pixel inside the rect, so 1 is added to reach the edge.
    return {scale.seconds(clip.rect().left() + margin), scale.seconds(clip.rect().right() + 1 - margin)};
}

// Sorts the bar's labels by place, since the probe's order need not be the order on the screen,
// and hands out the leftmost and the rightmost as the times. One snapshot is used, so both times
// belong to the same moment.
Transport transport(JourneyTest& j)
{
    const Widgets now = j.widgets();
    const std::optional<Widget> bar = now.first(isA(QStringLiteral("PreviewProgressView")));
    if (!bar)
        j.fail(QStringLiteral("the viewer has no transport bar"));
    std::vector<Widget> labels = now.inside(*bar, isA(QStringLiteral("QLabel")));
    const std::vector<Widget> sliders = now.inside(*bar, isA(QStringLiteral("VEPreviewProgressSliderView")));
    if (labels.size() < 2 || sliders.empty())
        j.fail(QStringLiteral("the transport bar lacks its times or its slider"));
    std::sort(labels.begin(), labels.end(), [](const Widget& a, const Widget& b) { return a.rect().left() < b.rect().left(); });
    return Transport{labels.front(), labels.back(), sliders.front()};
}

void placeMatchedClip(JourneyTest& j, const QString& path, double seconds)
{
    importByDialog(j, path);
    // The bin has to be empty before this step: the wait is for exactly one tile.
    j.waitUntil(QStringLiteral("the clip in the bin"), [&] { return binTiles(j).size() == 1; }, 20);
    const QPoint tile = binTile(j, QFileInfo(path).fileName()).center();
    QRect videoRow;
    for (const Row& row : trackRows(j)) {
        if (!row.audio) {
            videoRow = row.cell.rect();
            break;
        }
    }
    if (videoRow.isEmpty())
        j.fail(QStringLiteral("the timeline has no video row"));
    // The drop stays at least 12 pixels inside the row, also for a time that lies at or left of
    // its edge.
    const int x = std::max(timeScale(j).x(seconds), videoRow.left() + 12);
    // The pointer first goes to a point 40 above the row and then comes down into it, so it enters
    // the video row from above at the wanted time.
    j.desktop().dragAlong({tile, QPoint(x, videoRow.top() - 40), QPoint(x, videoRow.center().y())});
    // The question shows where it stays, over the middle of the editor: a
    // click as soon as it is seen meets what the user saw.
    const WidgetTest answer = isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("Match to Media"));
    const QRect seen = j.waitFor(QStringLiteral("the question to match the media"), answer).rect();
    const Widget window = j.waitFor(QStringLiteral("the question's window"), isA(QStringLiteral("ImportMediaAlertWindow")));
    const QRect question = window.rect();
    const QPoint middle = editorWindow(j).rect().center();
    // The distance is the sum of both axes: 2 across and 2 down passes, 3 across and 2 down does
    // not. A miss is recorded and the step goes on to answer the question.
    EXPECT_LE((question.center() - middle).manhattanLength(), 4)
        << "the question stands at " << question.center().x() << "," << question.center().y()
        << ", the editor's middle is " << middle.x() << "," << middle.y();
    settle(250);
    const QRect later = j.waitFor(QStringLiteral("the question to match the media"), answer).rect();
    EXPECT_EQ(later.topLeft(), seen.topLeft()) << "the question moved after it showed";
    // A click that comes before the window manager shows the window is lost.
    j.waitUntil(QStringLiteral("the question on top"), [&] { return j.onTop(window); });
    j.click(seen.center());
    j.waitGone(QStringLiteral("the question to go"), answer);
    // The count must be exactly one, so the timeline may hold no video clip before the drop.
    j.waitUntil(QStringLiteral("the clip on the timeline"),
                [&] { return clipViews(j, QStringLiteral("TrackVideoSourceView")).size() == 1; });
}

Exported exportThroughDialog(JourneyTest& j, const QString& format, const QString& extension, const QString& target)
{
    const Widget dialog = openExportDialog(j, format, target);
    Exported exported;
    // Folder and name are read while the dialog still shows them, before the export is started.
    exported.path = exportPathOf(j, dialog, extension);
    // The editor gives an export to a taken name a name of its own: a journey
    // would check the earlier file in place of the new one.
    if (QFileInfo::exists(exported.path))
        j.fail(QStringLiteral("%1 exists already: type another name for this export").arg(exported.path));
    j.shot(QStringLiteral("export-dialog-") + extension);
    followExport(j, pressExport(j, dialog), exported);
    // A file that does not exist has size 0 as well, so this one test waits for the file to appear
    // and for its first bytes.
    j.waitUntil(QStringLiteral("the exported file ") + exported.path, [&] { return QFileInfo(exported.path).size() > 0; }, 10);
    return exported;
}

} // namespace journey::steps

namespace journey::steps {

// The save question comes before the save dialog, and the editor window goes only after the name
// is confirmed, so each stage is awaited before the next input. The name typed replaces the one
// proposed.
void saveAndCloseEditor(JourneyTest& j, const QString& name)
{
    j.click(j.waitFor(QStringLiteral("the editor's close button"), named(QStringLiteral("VEWindowCloseButton"))));
    j.click(j.waitFor(QStringLiteral("the save question"), shownButton(QStringLiteral("Save"))));
    j.waitFor(QStringLiteral("the save dialog"), shownWindow(QStringLiteral("QFileDialog")));
    j.click(j.waitFor(QStringLiteral("the save dialog's name field"), named(QStringLiteral("fileNameEdit"))));
    j.desktop().key(QStringLiteral("ctrl+a"));
    j.desktop().type(name);
    j.desktop().key(QStringLiteral("Return"));
    j.waitGone(QStringLiteral("the editor to close"), shownWindow(QStringLiteral("EditWindow")), 20);
    // Called for its wait alone: afterwards the project is listed and the start window stands
    // placed, ready for the next click.
    savedProjectTile(j, name);
}

void quitEditor(JourneyTest& j)
{
    // The keys go to the active window: one of the editor's.
    j.waitUntil(QStringLiteral("a window of the editor's to be active"), [&] {
        // The X server's window id is compared with the ids the widgets report, which tells the
        // editor's windows from those of other programs.
        const unsigned long active = j.desktop().activeWindow();
        for (const Widget& w : j.widgets().all(shown()))
            if (w.isWindow() && w.xid() == active)
                return true;
        return false;
    }, 5);
    j.desktop().key(QStringLiteral("ctrl+q"));
    std::optional<Widget> prompt;
    // The wait ends in one of two ways: the editor has gone, or it asks something first and
    // `prompt` is set. Whether it runs is tested before the widgets are read, as an editor that
    // has ended has none to list.
    j.waitUntil(QStringLiteral("the quit"), [&] {
        if (!j.editorRunning())
            return true;
        prompt = j.widgets().first(shownWindow(QStringLiteral("UserConnectWindow")));
        return prompt.has_value();
    }, 20);
    // The prompt came in place of the quit, so once it is closed the key has to be sent again.
    if (prompt) {
        closeByWindowManager(j, *prompt);
        settle(1200);
        j.desktop().key(QStringLiteral("ctrl+q"));
    }
    if (j.waitForEditorExit(20) != 0)
        j.fail(QStringLiteral("the editor did not end well after the quit"));
}

} // namespace journey::steps

namespace journey::steps {

// Tells which frame of the test pattern the viewer shows, or -1 when the middle of the view is not
// pattern grey. The row of pixels just below the middle is followed left and right to find the
// picture's width, and the height is taken from the 16:9 shape: 960 wide gives 540. Clips of
// another shape would be cut out wrongly, as would a picture not centred in the view.
int shownFrame(const QImage& shot, const QRect& view)
{
    const int y = view.center().y() + 4;
    const auto grey = [&](int x) { return std::abs(qGray(shot.pixel(x, y)) - 128) <= 40; };
    int left = view.center().x(), right = left;
    if (!grey(left))
        return -1;
    while (left > view.left() && grey(left - 1))
        --left;
    while (right < view.right() && grey(right + 1))
        ++right;
    const int width = right - left + 1;
    const int height = width * 9 / 16;
    const QRect canvas(left, view.center().y() - height / 2, width, height);
    // On a little-endian machine ARGB32 lies in memory as blue, green, red, alpha, the byte order
    // the reader of the frame number takes.
    const QImage picture = shot.copy(canvas).convertToFormat(QImage::Format_ARGB32);
    return mediafixture::frameNumberOfBGRA(picture.constBits(), int(picture.bytesPerLine()), picture.width(),
                                           picture.height());
}

} // namespace journey::steps

namespace journey::steps {

// Turns the wheel a step at a time and calls `find` on a new snapshot after each, up to 30 times.
// X buttons 4 and 5 are the wheel up and down: a target not found yet, or one whose bottom is
// below the view, scrolls down, another one up.
Widget scrollInspectorTo(JourneyTest& j, const QString& what, const Finder& find)
{
    for (int turn = 0; turn < 30; ++turn) {
        const Widgets now = j.widgets();
        const std::optional<Widget> pane = now.first(isA(QStringLiteral("VideoEditsView")));
        if (!pane)
            j.fail(QStringLiteral("the inspector is not open"));
        // The pane may be larger than the part that scrolls, so the scroll area's viewport is used
        // where there is one; Qt gives it this object name.
        QRect view = pane->rect();
        for (const Widget& w : now.inside(*pane, named(QStringLiteral("qt_scrollarea_viewport"))))
            view = w.rect();
        const std::optional<Widget> target = find(now);
        // The target has to lie wholly in the view. One taller than the view cannot, and ends in
        // the failure after the last turn.
        if (target && view.contains(target->rect()))
            return *target;
        // The wheel at the pane's left margin, where no slider or field takes it.
        j.click(QPoint(view.left() + 4, view.center().y()), !target || target->rect().bottom() > view.bottom() ? 5 : 4);
        settle(100);
    }
    j.fail(QStringLiteral("the inspector does not scroll to ") + what);
}

// Puts the pointer on the tile's lower part, a third of its height below the middle, then moves it
// by three pixels so that it also moves within the tile and not just into it. The button is looked
// for only after that.
Widget stockTileButton(JourneyTest& j, const Widget& tile)
{
    j.desktop().moveTo(tile.center() + QPoint(0, tile.rect().height() / 3));
    settle(200);
    j.desktop().moveTo(tile.center() + QPoint(3, tile.rect().height() / 3));
    std::optional<Widget> button;
    j.waitUntil(QStringLiteral("the tile's button"), [&] {
        // The tile where it stood: the browser may have made its tiles anew since.
        const Widgets now = j.widgets();
        // Matched by place and not by id, since a tile made anew has another id; the browser must
        // not scroll in the meantime.
        const std::optional<Widget> there = now.first(isA(QStringLiteral("ThirdSourceItem")) && shown() &&
                                                      [&](const Widget& w) { return w.rect().contains(tile.center()); });
        if (!there)
            return false;
        const std::vector<Widget> buttons = now.inside(*there, isA(QStringLiteral("QToolButton")) && shown());
        if (!buttons.empty())
            button = buttons.front();
        return button.has_value();
    });
    return *button;
}

} // namespace journey::steps

namespace journey::steps {

// An empty `target` or `format` leaves the dialog's own choice standing. The tab is chosen before
// the format, so the format is looked for on the tab that is then open.
Widget openExportDialog(JourneyTest& j, const QString& format, const QString& target)
{
    j.chooseMenu({QStringLiteral("File"), QStringLiteral("Export")});
    const Widget dialog = j.waitFor(QStringLiteral("the export dialog"), isA(QStringLiteral("ExportConfigWindow")));
    if (!target.isEmpty()) {
        // The tab's label lies over its button and lets the click through.
        const WidgetTest tab = isA(QStringLiteral("QLabel")) && hasText(target);
        // The text is tested first, so the second snapshot, needed to see whether the label
        // belongs to the dialog, is asked for only when a label matches.
        j.click(j.waitFor(QStringLiteral("the export dialog's tab ") + target,
                          [&j, &dialog, &tab](const Widget& w) { return tab(w) && j.widgets().within(w, dialog); }));
        settle();
    }
    if (!format.isEmpty()) {
        const WidgetTest row = isA(QStringLiteral("QLabel")) && hasText(format);
        j.click(j.waitFor(QStringLiteral("the format ") + format + QStringLiteral(" in the export dialog"),
                          [&j, &dialog, &row](const Widget& w) { return row(w) && j.widgets().within(w, dialog); }));
        settle();
    }
    return dialog;
}

// Puts together the path the dialog announces. `extension` comes without its dot: the folder
// "/tmp/out", the name "clip" and "mp4" give "/tmp/out/clip.mp4".
QString exportPathOf(JourneyTest& j, const Widget& dialog, const QString& extension)
{
    const Widgets now = j.widgets();
    // The folder is the label beside "Save to:" (the whole path its tool tip, as far as it fits its text).
    QString folder;
    if (const std::optional<Widget> caption = now.first(isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("Save to:")))) {
        for (const Widget& w : now.inside(dialog, isA(QStringLiteral("QLabel"))))
            if (std::abs(w.rect().center().y() - caption->rect().center().y()) <= 2 && w.rect().left() > caption->rect().left())
                folder = w.toolTip().isEmpty() ? w.text() : w.toolTip();
    }
    // Found by the end of its class name, in the whole snapshot and not only inside the dialog.
    const std::optional<Widget> nameField = now.first([](const Widget& w) { return w.className().endsWith(QLatin1String("NameField")); });
    if (folder.isEmpty() || !nameField)
        j.fail(QStringLiteral("the export dialog shows no folder or no name:\n") + now.describe());
    return QDir(folder).filePath(nameField->text() + QLatin1Char('.') + extension);
}

// Only a button inside the dialog is accepted, as the text "Export" alone could match one
// elsewhere in the editor. The snapshot taken beforehand is enough to settle that, since the
// dialog is already open.
Widget pressExport(JourneyTest& j, const Widget& dialog)
{
    const Widgets now = j.widgets();
    j.click(j.waitFor(QStringLiteral("the dialog's Export button"), [&now, &dialog](const Widget& w) {
        return w.is(QStringLiteral("QPushButton")) && w.text() == QLatin1String("Export") && now.within(w, dialog);
    }));
    return j.waitFor(QStringLiteral("the export's progress window"), isA(QStringLiteral("ExportProgressWindow")), 20);
}

// Polls the progress window until it is off the list or hidden, and collects the texts seen on the
// way. It says nothing about success; the caller checks the file. What shows only between two
// polls is missed, so the lists are samples and not a full record.
void followExport(JourneyTest& j, const Widget& progress, Exported& exported)
{
    j.waitUntil(QStringLiteral("the export to end"), [&] {
        const Widgets seen = j.widgets();
        const std::optional<Widget> window = seen.byId(progress.id());
        if (!window || !window->visible())
            return true;
        // A text is added only when it differs from the last one kept: "10%", "10%", "12%" leaves
        // two entries. One that goes back to an earlier value is kept again, so a step backwards
        // stays visible.
        const auto note = [](QStringList& seenTexts, const QString& text) {
            if (seenTexts.isEmpty() || seenTexts.last() != text)
                seenTexts.append(text);
        };
        for (const Widget& label : seen.inside(*window, isA(QStringLiteral("QLabel")))) {
            const QString text = label.text();
            if (text.contains(QLatin1Char('%')))
                note(exported.percents, text);
            else if (text.contains(QLatin1String("remaining"), Qt::CaseInsensitive))
                note(exported.remaining, text);
        }
        return false;
    }, 120);
}

} // namespace journey::steps

namespace journey::steps {

// Unlike clipSpan, this takes the margin from the caller, who measures it while a clip stands at
// zero. The spans therefore stay right after an edit that leaves nothing there. They are sorted by
// time, with the clips of different rows mixed.
Spans clipSpans(JourneyTest& j, const QString& kind, int margin)
{
    Spans out;
    const TimeScale scale = timeScale(j);
    for (const Widget& clip : clipViews(j, kind))
        out.emplace_back(scale.seconds(clip.rect().left() + margin), scale.seconds(clip.rect().right() + 1 - margin));
    std::sort(out.begin(), out.end());
    return out;
}

std::string describeSpans(const Spans& spans)
{
    std::string out;
    for (const auto& [from, to] : spans)
        out += "(" + std::to_string(from) + ", " + std::to_string(to) + ") ";
    return out.empty() ? "none" : out;
}

// Gives the timeline five seconds to reach the expected spans. They are compared pair by pair with
// the sorted spans on the screen, so `expected` has to be in order of start too. With a tolerance
// of 0.1, a clip at (0.04, 3.95) passes for (0, 4).
void expectClipSpans(JourneyTest& j, const QString& kind, int margin, const Spans& expected, const char* after,
                     double tolerance)
{
    const auto same = [&] {
        const Spans now = clipSpans(j, kind, margin);
        if (now.size() != expected.size())
            return false;
        for (size_t i = 0; i < now.size(); ++i)
            if (std::abs(now[i].first - expected[i].first) > tolerance ||
                std::abs(now[i].second - expected[i].second) > tolerance)
                return false;
        return true;
    };
    // The message measures the clips again, so it describes them after the time ran out.
    EXPECT_TRUE(j.eventually(same, 5)) << "after " << after << " the clips lie at "
                                       << describeSpans(clipSpans(j, kind, margin)) << ", not "
                                       << describeSpans(expected);
}

// The time is turned into a position by the ruler's current scale, so this holds at whatever zoom
// the timeline has.
void clickRuler(JourneyTest& j, double seconds)
{
    const Widget ruler = j.waitFor(QStringLiteral("the ruler"), isA(QStringLiteral("EditorTimeLineView")));
    j.click(QPoint(timeScale(j).x(seconds), ruler.rect().center().y()));
    settle(300);
}

} // namespace journey::steps

namespace journey::steps {

void projectWithMatchedClip(JourneyTest& j, const QString& clip)
{
    j.startEditor();
    createProject(j, QStringLiteral("16:9"));
    dismissGuides(j);
    placeMatchedClip(j, clip, 0);
}

// Has to be called while the first clip of the top row with clips starts at time zero, as its left
// edge is taken for that of zero. With zero at x 120 and the view's left at 112 the margin is 8.
int clipEdgeMargin(JourneyTest& j)
{
    return timeScale(j).x(0) - clipViews(j).front().rect().left();
}

// Returns the first file of that name under the journey's home, passing over those in the trash,
// so a deleted package does not count. The result is empty when there is no other.
QString packagePath(const JourneyTest& j, const QString& fileName)
{
    for (QDirIterator files(j.home(), {fileName}, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
        const QString path = files.next();
        if (!path.contains(QLatin1String("/Trash/")))
            return path;
    }
    return {};
}

} // namespace journey::steps

namespace journey::steps {

namespace {

bool isPatternGrey(QRgb p)
{
    // Accepts grey levels from 88 to 168, which leaves room for the changes that coding and
    // scaling make.
    return std::abs(qGray(p) - 128) <= 40;
}

} // namespace

// Measures the canvas from its grey lower half and gives an invalid size when there is no grey
// just below the middle. The width is read along one row; the height is twice the grey run down
// the middle column, so 270 grey rows mean 540. This needs a canvas centred in the view and a
// column that stops being grey at the canvas's middle.
QSize shownCanvas(const QImage& shot, const QRect& view)
{
    // The lower half of a canvas centred in the view begins just below the middle.
    const QPoint probe(view.center().x(), view.center().y() + 4);
    if (!view.contains(probe) || !isPatternGrey(shot.pixel(probe)))
        return QSize();
    int left = probe.x(), right = probe.x(), top = probe.y(), bottom = probe.y();
    while (left > view.left() && isPatternGrey(shot.pixel(left - 1, probe.y())))
        --left;
    while (right < view.right() && isPatternGrey(shot.pixel(right + 1, probe.y())))
        ++right;
    while (top > view.top() && isPatternGrey(shot.pixel(probe.x(), top - 1)))
        --top;
    while (bottom < view.bottom() && isPatternGrey(shot.pixel(probe.x(), bottom + 1)))
        ++bottom;
    return QSize(right - left + 1, 2 * (bottom - top + 1));
}

} // namespace journey::steps

namespace journey::steps {

namespace {

QRect rowOfKind(JourneyTest& j, bool audio, int index)
{
    int n = 0;
    for (const Row& row : trackRows(j)) {
        // The count goes up only for rows of the wanted kind, as the second test is skipped for
        // others. In video, sound, video, the video row with index 1 is the third row.
        if (row.audio == audio && n++ == index)
            return row.cell.rect();
    }
    j.fail(QStringLiteral("the timeline has no %1 row %2").arg(audio ? QStringLiteral("sound") : QStringLiteral("video")).arg(index));
}

} // namespace

QRect videoRow(JourneyTest& j, int index)
{
    return rowOfKind(j, false, index);
}

QRect audioRow(JourneyTest& j, int index)
{
    return rowOfKind(j, true, index);
}

Widget tileAddButton(JourneyTest& j, const Widget& tile)
{
    // The second, small move takes place inside the tile, so the tile sees the pointer move over
    // it and not just arrive.
    j.desktop().moveTo(tile.center());
    settle(200);
    j.desktop().moveTo(tile.center() + QPoint(3, 2));
    std::optional<Widget> button;
    j.waitUntil(QStringLiteral("the tile's add button"), [&] {
        const Widgets now = j.widgets();
        for (const Widget& b : now.inside(tile, isA(QStringLiteral("QToolButton")) && shown()))
            if (!button || b.rect().top() > button->rect().top())
                button = b;
        // Of the tool buttons showing, the lowest is kept, and it must not sit in the tile's upper
        // part: with the tile's middle at y 300, the button's middle has to be below 290. Until
        // then the wait goes on, as the upper buttons may show first.
        return button && button->rect().center().y() > tile.rect().center().y() - 10;
    });
    return *button;
}

// Needs a text clip on the timeline already, and edits the first one in reading order. The double
// click opens its text in the inspector, where the new line replaces the old text.
void typeTitleLine(JourneyTest& j, const QString& line)
{
    const Widget title = clipViews(j, QStringLiteral("TrackTextSourceView")).front();
    j.desktop().doubleClick(QPoint(title.rect().center().x(), title.rect().top() + 12));
    j.click(j.waitFor(QStringLiteral("the inspector's text box"), isA(QStringLiteral("QPlainTextEdit"))));
    j.desktop().key(QStringLiteral("ctrl+a"));
    j.desktop().type(line);
    settle(300);
}

// Opens the slider with the last push button of the viewer's time bar. The inspector's sound panel
// can show a slider of the same class, so one whose rect lies inside that panel is passed over.
Widget viewerVolumeSlider(JourneyTest& j)
{
    const Widget bar = j.waitFor(QStringLiteral("the viewer's time bar"), isA(QStringLiteral("PreviewProgressView")));
    const std::vector<Widget> buttons = j.widgets().inside(bar, isA(QStringLiteral("QPushButton")));
    if (buttons.empty())
        j.fail(QStringLiteral("the viewer's time bar has no volume button"));
    j.click(buttons.back());
    std::optional<Widget> slider;
    j.waitUntil(QStringLiteral("the viewer's volume slider"), [&] {
        const Widgets now = j.widgets();
        const std::optional<Widget> panel = now.first(isA(QStringLiteral("VideoEdit_AudioEditView")));
        for (const Widget& w : now.all(isA(QStringLiteral("VerticalProgressView")) && shown()))
            if (!panel || !panel->rect().contains(w.rect()))
                slider = w;
        return slider.has_value();
    });
    settle(200);
    return *slider;
}

// `volume` runs from 0 to 1. For a slider whose lower edge is at y 310 and whose height is 110,
// the travel is 100: 0 is clicked at 305, 0.5 at 255 and 1 at 205.
void setViewerVolume(JourneyTest& j, double volume)
{
    // The thumb's middle stands 5 above the value's point on a travel of the height less 10.
    const QRect r = viewerVolumeSlider(j).rect();
    j.click(QPoint(r.center().x(), r.bottom() + 1 - int(5 + volume * (r.height() - 10) + 0.5)));
    settle(200);
    j.desktop().key(QStringLiteral("Escape"));
    settle(200);
}

} // namespace journey::steps

namespace journey::steps {

ManagedWindow showPlacedWindow(JourneyTest& j, const QRect& frame, QRgb left, QRgb right, const QString& title)
{
    const unsigned long window = j.desktop().showWindow(frame, left, right, title);
    if (!window)
        j.fail(QStringLiteral("the window \"%1\" is refused").arg(title));
    ManagedWindow placed;
    // Mapped alone is not enough: a frame top above 0 shows that the window manager has put its
    // frame around the window, so the position returned is the one it stays at.
    j.waitUntil(QStringLiteral("the window \"%1\" on the screen").arg(title), [&] {
        placed = j.desktop().window(window);
        return placed.mapped && placed.frameTop > 0;
    });
    settle(300);
    return placed;
}

Widget openScreenPicker(JourneyTest& j)
{
    j.click(j.waitFor(QStringLiteral("the media bin's Screen tile"),
                      isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("Screen")) && shown()));
    const Widget picker = j.waitFor(QStringLiteral("the area picker"), isA(QStringLiteral("SelectRectView")) && shown());
    // A picker that is shown but still beneath another window would lose the first press to that
    // window.
    j.waitUntil(QStringLiteral("the picker on top"), [&] { return j.onTop(picker); });
    settle(500);
    return picker;
}

// Picker and settings are on the screen together, so being shown is not enough: the settings have
// to lie above the picker before a click can reach them.
Widget recorderSettings(JourneyTest& j)
{
    const Widget settings =
        j.waitFor(QStringLiteral("the settings window"), isA(QStringLiteral("ScreenRecorderWindow")) && shown());
    j.waitUntil(QStringLiteral("the settings window above the picker"), [&] { return j.onTop(settings); });
    settle(400);
    return settings;
}

} // namespace journey::steps

namespace journey::steps {

// Answers the question without the checks of its place that placeMatchedClip makes, for journeys
// that bring a clip to the timeline in another way.
void answerMatchQuestion(JourneyTest& j)
{
    // A click that comes before the window manager shows the window is lost.
    const Widget question =
        j.waitFor(QStringLiteral("the question's window"), isA(QStringLiteral("ImportMediaAlertWindow")) && shown());
    j.waitUntil(QStringLiteral("the question on top"), [&] { return j.onTop(question); });
    settle(250);
    const WidgetTest answer = isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("Match to Media")) && shown();
    j.click(j.waitFor(QStringLiteral("the question to match the media"), answer));
    j.waitGone(QStringLiteral("the question to go"), answer);
}

} // namespace journey::steps

namespace journey::steps {

void closeWelcomeWindow(JourneyTest& j)
{
    std::optional<Widget> welcome;
    // The window does not come on every start, so its absence within two seconds is no failure and
    // the step just returns.
    if (j.eventually([&] { return (welcome = j.widgets().first(shownWindow(QStringLiteral("ProjectsGuideWindow")))).has_value(); }, 2))
        closeByWindowManager(j, *welcome);
}

// Types the folder into the dialog instead of walking through its list. The dialog is awaited by
// id at the end, so another file dialog does not hold up the step.
void chooseFolder(JourneyTest& j, const Widget& button, const QString& folder)
{
    j.click(button);
    const Widget dialog = j.waitFor(QStringLiteral("the folder dialog"), shownWindow(QStringLiteral("QFileDialog")));
    j.click(j.waitFor(QStringLiteral("the folder dialog's name field"), named(QStringLiteral("fileNameEdit"))));
    j.desktop().key(QStringLiteral("ctrl+a"));
    j.desktop().type(folder);
    j.desktop().key(QStringLiteral("Return"));
    j.waitGone(QStringLiteral("the folder dialog to close"), [id = dialog.id()](const Widget& w) { return w.id() == id; });
}

void chooseBinRecordEntry(JourneyTest& j, const QString& entry)
{
    // An import still under way (a recording just brought in) holds the
    // editor behind its progress window: the user waits for it to go.
    j.waitGone(QStringLiteral("the import's progress window to go"), shownWindow(QStringLiteral("ImportProgressWindow")), 30);
    const Widgets now = j.widgets();
    const std::optional<Widget> bin = now.first(isA(QStringLiteral("MediaListView")));
    if (!bin)
        j.fail(QStringLiteral("no media bin"));
    const std::vector<Widget> menu = now.inside(*bin, shownButton(QStringLiteral("Record")));
    if (menu.empty())
        j.fail(QStringLiteral("the bin has no Record button"));
    j.click(menu.front());
    // The entry may be built as a label or as a button, so both are accepted.
    j.click(j.waitFor(QStringLiteral("the menu's %1").arg(entry),
                      (isA(QStringLiteral("QLabel")) || isA(QStringLiteral("QAbstractButton"))) && hasText(entry) &&
                          shown()));
}

// The ASSERT lines leave only this function when they fail; a caller that must not go on has to
// look for the failure itself. More than 1.5 seconds of sound are asked for, so that the stretch
// measured for the 440 Hz tone lies inside the recording.
void expectServerSine(const QString& path)
{
    const media::Facts facts = media::probe(path);
    ASSERT_TRUE(facts.opened) << path.toStdString();
    ASSERT_TRUE(facts.hasAudio);
    EXPECT_GT(facts.audioDuration, 1.5);
    int rate = 0;
    const std::vector<float> sound = media::sound(path, &rate);
    EXPECT_GT(media::toneLevel(sound, rate, 440, 0.3, 1.2), 0.05) << "the sound server's sine is not in the recording";
}

// 100 frames at 25 a second make the four seconds, with a key frame every second. The 640 by 360
// picture has the 16:9 shape that shownFrame counts on.
mediafixture::Options fourSecondClip()
{
    mediafixture::Options clip;
    clip.width = 640;
    clip.height = 360;
    clip.fps = 25;
    clip.frames = 100;
    clip.gop = 25;
    return clip;
}

// Returns the margin for clipSpans and expectClipSpans, measured here while the clip is known to
// start at zero, before the journey edits it.
int projectWithClipAtZero(JourneyTest& j, const QString& clip)
{
    projectWithMatchedClip(j, clip);
    settle(500);
    return clipEdgeMargin(j);
}

} // namespace journey::steps

namespace journey::steps {

namespace {

// Clicks the switch on the schedule panel's row of the section titled `title`.
void clickSectionSwitch(JourneyTest& j, const Widget& panel, const QString& what, const QString& title)
{
    const Widget titleLabel = j.waitFor(what, hasText(title) && shown());
    std::optional<Widget> sectionSwitch;
    // The switch has no text of its own, so it is known by its place: a push button without text
    // whose middle is within 12 pixels of the title's height.
    for (const Widget& button : j.widgets().inside(panel, isA(QStringLiteral("QPushButton")) && shown()))
        if (button.text().isEmpty() && std::abs(button.center().y() - titleLabel.center().y()) <= 12)
            sectionSwitch = button;
    if (!sectionSwitch)
        j.fail(QStringLiteral("no switch on the row of %1").arg(what));
    j.click(*sectionSwitch);
}

} // namespace

// The switch is clicked without a look at its state, so the section has to be off before. The
// fields come back from left to right, whatever order the probe lists them in, and a caller can
// fill them by index.
ScheduledStart switchOnScheduledStart(JourneyTest& j)
{
    j.click(j.waitFor(QStringLiteral("the schedule button"), named(QStringLiteral("timeSettingBtn")) && shown()));
    const Widget panel =
        j.waitFor(QStringLiteral("the schedule panel"), isA(QStringLiteral("RecordTimerWindow")) && shown());
    clickSectionSwitch(j, panel, QStringLiteral("the start section"), QStringLiteral("Start Recording Time"));
    ScheduledStart start{j.waitFor(QStringLiteral("the start time"), isA(QStringLiteral("TimerInputView")) && shown()), {}};
    start.fields = j.widgets().inside(start.time, isA(QStringLiteral("QLineEdit")) && shown());
    if (start.fields.size() != 3)
        j.fail(QStringLiteral("the start time has not three fields"));
    std::sort(start.fields.begin(), start.fields.end(),
              [](const Widget& a, const Widget& b) { return a.rect().x() < b.rect().x(); });
    return start;
}

// Takes the open schedule panel, with its length section still off. The lists appear only after
// "Custom" is chosen, so they are read again until there are three of them, then put in order from
// left to right.
std::vector<Widget> switchOnCustomLength(JourneyTest& j, const Widget& panel)
{
    clickSectionSwitch(j, panel, QStringLiteral("the length section"), QStringLiteral("Screen Recording Length"));
    j.click(j.waitFor(QStringLiteral("Custom"),
                      isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("Custom")) && shown()));
    std::vector<Widget> lists;
    j.waitUntil(QStringLiteral("the custom length's lists"), [&] {
        lists = j.widgets().inside(panel, isA(QStringLiteral("BasePopView")) && shown());
        return lists.size() == 3;
    });
    std::sort(lists.begin(), lists.end(), [](const Widget& a, const Widget& b) { return a.rect().x() < b.rect().x(); });
    return lists;
}

// Guides are cleared twice: the first time so that none takes the click on the tab, the second
// because opening the tab may bring up its own.
void newProjectOnResourcesTab(JourneyTest& j)
{
    createProject(j, QStringLiteral("16:9"));
    dismissGuides(j);
    j.click(topTab(j, QStringLiteral("Resources")));
    settle(500);
    dismissGuides(j);
}

// Lays `disk` over the folder by a bind mount, which needs the right to mount. When mount is
// missing or refuses, `mounted` stays false and the folder is an ordinary one, so a journey has to
// test it before counting on the small disk.
SmallDiskOver::SmallDiskOver(const QString& disk, const QString& over) : folder(over)
{
    QDir().mkpath(over);
    mounted = QProcess::execute(QStandardPaths::findExecutable(QStringLiteral("mount")),
                                {QStringLiteral("--bind"), disk, over}) == 0;
}

SmallDiskOver::~SmallDiskOver()
{
    // Only a mount that succeeded is undone. The lazy form (-l) detaches the folder even while a
    // process still has files open there; the folder itself is left in place.
    if (mounted)
        QProcess::execute(QStandardPaths::findExecutable(QStringLiteral("umount")), {QStringLiteral("-l"), folder});
}

namespace {

// A key goes to the active window, so the window has to be that one first, or the key would close
// something else.
void leaveByKey(JourneyTest& j, const Widget& window, const QString& key, const QString& what)
{
    j.waitUntil(what + QStringLiteral(" with the keyboard"), [&] { return j.desktop().activeWindow() == window.xid(); });
    j.desktop().key(key);
    j.waitGone(what + QStringLiteral(" to close"), [id = window.id()](const Widget& w) { return w.id() == id; });
}

} // namespace

void leaveByEscape(JourneyTest& j, const Widget& window, const QString& what)
{
    leaveByKey(j, window, QStringLiteral("Escape"), what);
}

// Here the window manager takes the key and asks the window to close, so this tries another way
// out than Escape, which the window handles itself.
void leaveByWindowManagersKey(JourneyTest& j, const Widget& window, const QString& what)
{
    leaveByKey(j, window, QStringLiteral("alt+F4"), what);
}

} // namespace journey::steps
