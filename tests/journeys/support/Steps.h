#pragma once
// Steps that many journeys take, each as a user takes it: by pointer and
// keys at the places the probe reports.

#include "Journey.h"
#include "support/MediaFixture.h"

#include <QMargins>
#include <QRegularExpression>
#include <QStringList>

#include <string>
#include <utility>
#include <vector>

namespace journey::steps {

// A window of that class, shown.
WidgetTest shownWindow(const QString& className);
// A button with that text, shown.
WidgetTest shownButton(const QString& text);
// Closes a window by the close button of the frame the window manager drew.
void closeByWindowManager(JourneyTest& j, const Widget& window);

// Whether a window's picture, inside it by `inset`, is lit and moving: two
// grabs of the screen 300 ms apart, within `seconds`. Looked for where the
// window stands at each try: a window shown before the window manager framed
// it is placed again once it has. `window` is then the window as it stands.
bool showsMovingPicture(JourneyTest& j, Widget& window, const QMargins& inset, double seconds = 10);
// Whether the screen shows more than one colour inside `label`'s box, within
// `seconds`: its text is painted. Every row is looked at, so a text of an even
// number of lines, whose middle row falls between two lines, is seen too.
bool showsText(JourneyTest& j, const Widget& label, double seconds = 5);
// The start window's tile for a new project of that ratio ("16:9"), then
// the editor window on it. Closes the welcome window first when it shows.
void createProject(JourneyTest& j, const QString& ratio);
// The editor window (a failed step when none shows).
Widget editorWindow(JourneyTest& j);
// One of the editor's top tabs: "Media", "Resources", "Effects".
Widget topTab(JourneyTest& j, const QString& name);
// One of the kinds in the Effects tab's list: "Transitions", "Filter", "Animation".
Widget effectKind(JourneyTest& j, const QString& name);
// The first item of a kind of the open Effects tab ("Filter" and its
// "FilterItemView"s, "Transitions" and its "TransitionItemView"s), the kind
// chosen by a click and its guide dismissed.
Widget firstEffect(JourneyTest& j, const QString& kind, const QString& itemClass);
// Clicks a first-use guide away: its own button where it has one (OK, Skip,
// Close), else anywhere on it; until it is gone.
void dismissGuide(JourneyTest& j, const Widget& guide);
// Dismisses every guide in sight.
void dismissGuides(JourneyTest& j);
// The names the start window's project browser lists (its grid, or its list).
QStringList savedProjects(JourneyTest& j);
// Waits for the start window to list the project `name`: where its tile is.
QPoint savedProjectTile(JourneyTest& j, const QString& name);

} // namespace journey::steps

namespace journey::steps {

// The media bin's import dialog, opened by a click on the bin's import button.
Widget openImportDialog(JourneyTest& j);
// The row of `name` in a file dialog's list, once the dialog lists it.
Entry fileDialogRow(JourneyTest& j, const Widget& dialog, const QString& name);
// Imports one file through the media bin's import button and its file
// dialog, the path typed into the dialog's name field.
void importByDialog(JourneyTest& j, const QString& path);
// A new project of that ratio (createProject), its guides dismissed, with
// one file imported by the import dialog and in the bin, the import's
// progress window gone.
void createProjectWithMedia(JourneyTest& j, const QString& ratio, const QString& path);
// The media bin's thumbnail grid: its tiles in the order the items were imported.
Widget binGrid(JourneyTest& j);
std::vector<Entry> binTiles(JourneyTest& j);
// The tile of the item named `fileName`: the grid shows the items in the
// rows of the bin's list (its hidden other view), which names them.
Entry binTile(JourneyTest& j, const QString& fileName);
// The bin tile's own add button (the "+" at its lower right while the
// pointer rests on the tile) pressed: the item goes onto the timeline at the playhead.
void addBinTileByItsButton(JourneyTest& j, const QString& fileName);
// Waits for the bin to list an item whose name matches `name` (a recording
// named by its time): the file of that name under the editor's home folder.
QString waitBinFile(JourneyTest& j, const QString& what, const QRegularExpression& name, double seconds);

// One row of the timeline, top to bottom, with its kind from its header.
struct Row {
    Widget cell;
    bool audio = false;
};
std::vector<Row> trackRows(JourneyTest& j);
// The clip views on the timeline (every kind), left to right.
std::vector<Widget> clipViews(JourneyTest& j, const QString& kind = QString());
// Clicks a clip where a hand does, on its title band (its picture strip
// takes its own clicks).
void clickClip(JourneyTest& j, const Widget& clip);
// Time and x on the timeline, from two labels of its ruler.
struct TimeScale {
    double x0 = 0, pixelsPerSecond = 0;
    int x(double seconds) const { return int(x0 + seconds * pixelsPerSecond + 0.5); }
    double seconds(int x) const { return (x - x0) / pixelsPerSecond; }
};
TimeScale timeScale(JourneyTest& j);
// Where a clip view's clip starts and ends, in seconds: clip views reach past
// their clip by the width of their trim handles, and the first clip starts at 0.
std::pair<double, double> clipSpan(JourneyTest& j, const Widget& clip);
// "HH:MM:SS:FF" at `fps` frames a second, in seconds; -1 when it is no time.
double timecode(const QString& text, double fps);

// The viewer's transport: its current time and duration labels, and the slider.
struct Transport {
    Widget current, duration, slider;
};
Transport transport(JourneyTest& j);

} // namespace journey::steps

namespace journey::steps {

// A new project's first clip: `path` imported through the bin's file
// dialog, its tile dragged onto the first video row at `seconds` on the
// ruler, the project matched to it ("Match to Media"), and its view on the
// timeline waited for.
void placeMatchedClip(JourneyTest& j, const QString& path, double seconds);

// What an export through the dialog gave: the file and what its progress
// window showed while it ran (each new percentage and remaining time).
struct Exported {
    QString path;
    QStringList percents, remaining;
};
// File > Export from the editor's menu bar; the dialog's tab `target`
// ("Audio", "Device") when one is named, else the tab it opens on; `format`
// chosen in the tab's list of formats (its own first one when empty); the
// dialog's Export button; the progress window followed until it goes, and
// the file it wrote (the dialog's folder and name, `extension` the format's)
// waited for.
Exported exportThroughDialog(JourneyTest& j, const QString& format, const QString& extension,
                             const QString& target = QString());

} // namespace journey::steps

namespace journey::steps {

// Closes the open editor by its close button, answers Save and saves the
// project under `name` through the save dialog; waits for the editor to go
// and the start window to list the project.
void saveAndCloseEditor(JourneyTest& j, const QString& name);
// Ctrl+Q; the newsletter prompt of a new user's first quit closed by its
// window frame and Ctrl+Q again; the editor's process waited for to end well.
void quitEditor(JourneyTest& j);

} // namespace journey::steps

namespace journey::steps {

// The frame number the media fixture's pattern shows in a grab of the
// viewer's picture `view` (a 16:9 canvas the clip fills): the canvas is found
// by the pattern's grey lower half in the view's middle row; -1 when no
// pattern shows.
int shownFrame(const QImage& shot, const QRect& view);

} // namespace journey::steps

namespace journey::steps {

// What a finder looks for among the widgets of one moment, when it is there.
using Finder = std::function<std::optional<Widget>(const Widgets&)>;
// Scrolls the clip inspector with the wheel until what `find` finds lies
// wholly in its view.
Widget scrollInspectorTo(JourneyTest& j, const QString& what, const Finder& find);
// The button of a stock browser tile, which shows while the pointer is over
// the tile's picture.
Widget stockTileButton(JourneyTest& j, const Widget& tile);

} // namespace journey::steps

namespace journey::steps {

// The parts of exportThroughDialog, for a journey that changes the dialog's
// settings before it exports or cancels the export while it runs.
// File > Export, the tab `target` when one is named, `format` in its list when one is named.
Widget openExportDialog(JourneyTest& j, const QString& format, const QString& target = QString());
// The file the open dialog will write: its folder and name, `extension` the format's.
QString exportPathOf(JourneyTest& j, const Widget& dialog, const QString& extension);
// The dialog's Export button: the export's progress window, waited for.
Widget pressExport(JourneyTest& j, const Widget& dialog);
// Follows the progress window until it goes, noting what it showed.
void followExport(JourneyTest& j, const Widget& progress, Exported& exported);

} // namespace journey::steps

namespace journey::steps {

// The timeline's clips of `kind` as (start, end) in seconds, earliest first.
// A clip's view reaches past its clip by its trim handles, `margin` pixels
// on each side (a journey measures it once, from a clip at 0).
using Spans = std::vector<std::pair<double, double>>;
Spans clipSpans(JourneyTest& j, const QString& kind, int margin);
std::string describeSpans(const Spans& spans);
// Expects the clips of `kind` to come to lie at `expected`, each edge within
// `tolerance` seconds, within 5 s; `after` names the step for the message.
void expectClipSpans(JourneyTest& j, const QString& kind, int margin, const Spans& expected, const char* after,
                     double tolerance);
// A click on the ruler at `seconds`, the playhead put there.
void clickRuler(JourneyTest& j, double seconds);

} // namespace journey::steps

namespace journey::steps {

// The editor started, a new 16:9 project from the start window, `clip`
// placed at 0 on its video row and the project matched to it.
void projectWithMatchedClip(JourneyTest& j, const QString& clip);
// The pixels by which a clip's view reaches past its clip on each side (its
// trim handles), from the timeline's first clip, one that starts at 0.
int clipEdgeMargin(JourneyTest& j);
// The package of that file name anywhere in the home folder, the Trash's apart.
QString packagePath(const JourneyTest& j, const QString& fileName);

} // namespace journey::steps

namespace journey::steps {

// The canvas a grab of the viewer's picture view `view` shows, found by the
// media fixture's pattern's lower half (a flat grey of luma 128, whatever its
// chroma) about the view's middle: its width is that half's width, its height
// twice that half's height; empty when no pattern shows there.
QSize shownCanvas(const QImage& shot, const QRect& view);

} // namespace journey::steps

namespace journey::steps {

// The timeline's video row `index` (0 the first), as its cell stands.
QRect videoRow(JourneyTest& j, int index);
// The timeline's sound row `index` (0 the first), as its cell stands.
QRect audioRow(JourneyTest& j, int index);
// A library tile's add button, which shows while the pointer is over the
// tile: the lower of its two (the star is at its top).
Widget tileAddButton(JourneyTest& j, const Widget& tile);
// The timeline's first title opened in the inspector by a double click, and
// `line` typed into its text box in place of all it held.
void typeTitleLine(JourneyTest& j, const QString& line);
// The viewer's volume pop-over opened by its button: its slider (not one of
// the sound tab's, which are of the same kind).
Widget viewerVolumeSlider(JourneyTest& j);
// The viewer's volume set to `volume` (0 to 1) by a click on that slider,
// the pop-over closed by Escape.
void setViewerVolume(JourneyTest& j, double volume);

} // namespace journey::steps

namespace journey::steps {

// A window of two colours (`left`, `right`) asked for at `frame`: where the
// window manager placed it, once mapped with its frame.
ManagedWindow showPlacedWindow(JourneyTest& j, const QRect& frame, QRgb left, QRgb right, const QString& title);
// The media bin's Screen tile clicked: the area picker, on top.
Widget openScreenPicker(JourneyTest& j);
// The screen recorder's settings window once it shows above the picker.
Widget recorderSettings(JourneyTest& j);

} // namespace journey::steps

namespace journey::steps {

// The question whether the project should match a clip, answered "Match to
// Media" once its window is on top, as the user sees it; until it is gone.
void answerMatchQuestion(JourneyTest& j);

} // namespace journey::steps

namespace journey::steps {

// The welcome window that comes over the start window on a first start, closed when it shows within 2 s.
void closeWelcomeWindow(JourneyTest& j);
// A folder typed into the folder dialog that `button` opens, and confirmed; until the dialog is gone.
void chooseFolder(JourneyTest& j, const Widget& button, const QString& folder);
// The media bin's Record menu opened by its button, and its entry `entry` ("Record Audio") chosen.
void chooseBinRecordEntry(JourneyTest& j, const QString& entry);
// The sound server's 440 Hz sine in the audio recording at `path`, at least 1.5 s of it.
void expectServerSine(const QString& path);
// 4 s of a 640 x 360 clip at 25 pictures a second, a key picture every second (with the fixture's default sound).
mediafixture::Options fourSecondClip();
// A new project matched to `clip`, the clip at 0 on the lower video row: the clips' edge margin (clipEdgeMargin).
int projectWithClipAtZero(JourneyTest& j, const QString& clip);

} // namespace journey::steps

namespace journey::steps {

// The screen recorder's schedule panel opened and its start switched on: the start time's view and its hour,
// minute and second fields, left to right.
struct ScheduledStart {
    Widget time;
    std::vector<Widget> fields;
};
ScheduledStart switchOnScheduledStart(JourneyTest& j);

// In the open schedule panel, the length section's switch and "Custom" clicked: the custom
// length's hours, minutes and seconds lists, left to right.
std::vector<Widget> switchOnCustomLength(JourneyTest& j, const Widget& panel);
// A new 16:9 project on the Resources tab, the guides that come on the way closed.
void newProjectOnResourcesTab(JourneyTest& j);
// A journey's small disk (testsupport::smallDiskFolder, in the mount
// namespace its run made) laid over `over`, a folder of the editor's home,
// for as long as the object lives; let go lazily, as the editor may still
// hold it, so the folder can go.
struct SmallDiskOver {
    SmallDiskOver(const QString& disk, const QString& over);
    ~SmallDiskOver();
    SmallDiskOver(const SmallDiskOver&) = delete;
    SmallDiskOver& operator=(const SmallDiskOver&) = delete;
    QString folder;
    bool mounted = false;
};
// The window `window` (`what`: "the save dialog") left by Escape once it has the keyboard; until it is gone. A key
// sent as the window maps goes to the window under it.
void leaveByEscape(JourneyTest& j, const Widget& window, const QString& what);
// The same by a key of the window manager's own, Alt+F4 (its close, for a window it draws no frame around).
void leaveByWindowManagersKey(JourneyTest& j, const Widget& window, const QString& what);

} // namespace journey::steps
