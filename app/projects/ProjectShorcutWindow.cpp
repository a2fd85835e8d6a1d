/*
 * Shows a read-only card of keyboard shortcuts in four columns. The table of rows maps a type
 * number to its English name and key text; each column asks itemTypesOfSection for its numbers and
 * builds one item per number, which looks its texts up and lays itself out. Nothing here binds a
 * key, so the table has to be kept in step with the real shortcuts by hand. A language change runs
 * updateLanguage, which has every column rebuild its rows from the type numbers, so translated
 * text is not kept anywhere but in the labels.
 */
#include "projects/ProjectShorcutWindow.h"

#include "shell/GeneralSettings.h"
#include "shell/KeyCodes.h"
#include "uikit/Localized.h"
#include "uikit/SystemFontManager.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/NotificationCenter.h"

#include <QLabel>
#include <QPixmap>

#include <algorithm>
#include <mutex>

namespace {

// One shortcut. `type` is an identifier, not a position: the numbers have a gap at 21, and 40
// stands before 27. `keys` is empty for 27 to 29, whose keys setItemType draws in its own way.
struct Row {
    uint64_t type;
    const char* name;
    const char* keys;
};

// "⌘" U+2318, "⇧" U+21E7, "⌃" U+2303, "⌥" U+2325, "⌫" U+232B, "−" U+2212.
const Row kRows[] = {
    {1, "Create New Project", "⌘ N"}, {2, "Open...", "⌘ O"}, {3, "Import", "⌘ I"}, {4, "Save", "⌘ S"},
    {5, "Save As...", "⇧ ⌘ S"}, {6, "Export", "⌘ E"}, {7, "New Screen Recording", "⌃ ⌘ N"},
    {8, "New Camera Recording", "⌥ ⌘ N"}, {9, "New Audio Recording", "⇧ ⌘ N"},
    {10, "Show Project in Folder", "⇧ ⌘ R"}, {11, "Close Project", "⌘ W"}, {12, "Undo", "⌘ Z"},
    {13, "Redo", "⇧ ⌘ Z"}, {14, "Select All", "⌘ A"}, {15, "Delete", "⌫"}, {16, "Ripple Delete", "⇧ ⌫"},
    {17, "Cut", "⌘ X"}, {18, "Copy", "⌘ C"}, {19, "Paste", "⌘ V"}, {20, "Split", "⌘ B"}, {22, "Mark In", "I"},
    {23, "Mark Out", "O"}, {24, "Remove In", "⌥ I"}, {25, "Remove Out", "⌥ O"}, {26, "Remove In & Out", "⌥ X"},
    {40, "Link / Remove Link", "⌘ L"}, {27, "Play / Pause", ""}, {28, "Previous Frame", ""},
    {29, "Next Frame", ""}, {30, "Open Viewer", "⌘ 9"}, {31, "Zoom In", "⌘ +"}, {32, "Zoom Out", "⌘ −"},
    {33, "Zoom to Fit", "⇧ Z"}, {34, "Snapshot", "⇧ ⌘ D"}, {35, "Lock / Unlock Track", "L"},
    {36, "Hide / Show Track", "H"}, {37, "Play Full Screen", "⇧ ⌘ F"},
};

// Searches by number because the table is neither gapless nor sorted. Returns null for an unknown
// type, which both callers turn into an empty text.
const Row* rowOfType(uint64_t type)
{
    for (const Row& row : kRows)
        if (row.type == type)
            return &row;
    return nullptr;
}

QString shortcutText(const QString& key)
{
    return GeneralSettings::defaults().localizedString(key);
}

} // namespace

// ---- Row ------------------------------------------------------------------------------------------

ProjectShortcutItem::ProjectShortcutItem(QWidget* parent)
    : QWidget(parent), m_titleLbl(new QLabel(this)), m_keyInfoLbl(new QLabel(this)), m_keyInfoView(new QWidget(this)),
      m_viewLbl(new QLabel(m_keyInfoView)), m_keyInfoImg(new QLabel(this))
{
    // The key box and the picture start hidden; setItemType later shows exactly one of the three
    // key displays.
    const QFont medium = uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Medium"), 13, QFont::Medium);
    for (QLabel* label : {m_titleLbl, m_keyInfoLbl, m_viewLbl})
        label->setFont(medium);
    m_titleLbl->setStyleSheet(QStringLiteral("color: rgba(255,255,255,153);"));
    m_keyInfoLbl->setStyleSheet(QStringLiteral("color: rgba(255,255,255,222);"));
    m_viewLbl->setStyleSheet(QStringLiteral("color: rgba(255,255,255,222);"));
    m_keyInfoLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_viewLbl->setAlignment(Qt::AlignCenter);
    // A plain widget needs this attribute to be sure of painting its style sheet background.
    m_keyInfoView->setAttribute(Qt::WA_StyledBackground);
    m_keyInfoView->setStyleSheet(QStringLiteral("background: rgba(255,255,255,51); border-radius: 4px;"));
    m_keyInfoView->hide();
    m_keyInfoImg->hide();
}

QString ProjectShortcutItem::stringFromType(uint64_t type)
{
    const Row* row = rowOfType(type);
    return row ? shortcutText(QString::fromUtf8(row->name)) : QString();
}

// Key texts hold symbols outside Latin-1, hence fromUtf8. A row without keys returns early, so an
// empty key is not sent to the translation lookup.
QString ProjectShortcutItem::shortcutStringFromType(uint64_t type)
{
    const Row* row = rowOfType(type);
    return row && *row->keys ? shortcutText(QString::fromUtf8(row->keys)) : QString();
}

// Fills the row for one type and picks how its keys appear: a picture for 28 and 29, a boxed word
// for 27, plain text otherwise. All three displays are hidden first, so an item given a new type
// does not keep the old one's keys.
void ProjectShortcutItem::setItemType(uint64_t type)
{
    m_itemType = type;
    m_titleLbl->setText(stringFromType(type));
    m_keyInfoImg->hide();
    m_keyInfoView->hide();
    m_keyInfoLbl->hide();
    if (type == 28 || type == 29) {
        const QString name = type == 28 ? QStringLiteral("ic_shortcuts_left") : QStringLiteral("ic_shortcuts_right");
        m_keyInfoImg->setObjectName(name);
        // When no picture file is found, an arrow character takes its place in the same label, so
        // the row still shows its key.
        const QString path = foundation::Resources::pathForResource(name, QStringLiteral("png"));
        if (!path.isEmpty())
            m_keyInfoImg->setPixmap(QPixmap(path));
        else
            m_keyInfoImg->setText(type == 28 ? QStringLiteral("←") : QStringLiteral("→"));
        m_keyInfoImg->show();
    } else if (type == 27) {
        m_viewLbl->setText(shortcutText(QStringLiteral("Space")));
        m_keyInfoView->show();
    } else {
        // The card's keys in this desktop's names, as the menus give them.
        m_keyInfoLbl->setText(keycodes::withDesktopKeyNames(shortcutStringFromType(type)));
        m_keyInfoLbl->show();
    }
    // The key text's width sets the layout, and a new text brings no resize event, so the row is
    // laid out again here.
    layoutRow();
}

void ProjectShortcutItem::resizeEvent(QResizeEvent*)
{
    layoutRow();
}

// Places the keys against a right margin of 30 and gives the name what is left. In a row 309 wide,
// `right` is 279; the boxed key of type 27 starts at 229, so the name gets 229 - 8 - 30 = 191.
void ProjectShortcutItem::layoutRow()
{
    const int right = width() - 30;
    const int keyWidth = m_keyInfoLbl->sizeHint().width();
    m_keyInfoLbl->setGeometry(right - keyWidth, 0, keyWidth, height());
    m_keyInfoView->setGeometry(right - 50, 0, 50, height());
    m_viewLbl->setGeometry(0, 0, 50, height());
    m_keyInfoImg->setGeometry(right - 20, 0, 20, height());
    // The name has the row up to its keys: half the row cuts the longer names off.
    const int keysLeft = m_itemType == 27 ? right - 50 : (m_itemType == 28 || m_itemType == 29) ? right - 20 : right - keyWidth;
    // 30 is the left margin and 8 the gap before the keys. The lower bound of 0 keeps the width
    // from going negative in a very narrow row.
    m_titleLbl->setGeometry(30, 0, std::max(0, keysLeft - 8 - 30), height());
}

// ---- Column ---------------------------------------------------------------------------------------

ProjectShortcutView::ProjectShortcutView(QWidget* parent)
    : QWidget(parent), m_typeLbl(new QLabel(this)), m_contendView(new QWidget(this))
{
    m_typeLbl->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Bold"), 13, QFont::Bold));
    m_typeLbl->setStyleSheet(QStringLiteral("color: rgba(255,255,255,222);"));
    // The content view is created after the label and would lie over it; as its child, the heading
    // shares one coordinate system with the rows.
    m_typeLbl->setParent(m_contendView);
}

// Sets which shortcuts a column holds and in what order. A number listed here but lacking in the
// table would give a row without name or keys; a table entry not listed here is not shown.
std::vector<uint64_t> ProjectShortcutView::itemTypesOfSection(uint64_t section)
{
    switch (section) {
    case 0:
        return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    case 1:
        return {12, 13, 14, 15, 16, 17, 18, 19};
    case 2:
        return {20, 22, 23, 24, 25, 26, 40};
    case 3:
        return {27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37};
    default:
        return {};
    }
}

// Rebuilds the whole column, so calling it with the current type serves as a refresh after a
// language change. A type of 4 or more gives an empty heading and no rows.
void ProjectShortcutView::setType(uint64_t type)
{
    static const char* const kHeadings[] = {"File", "Edit", "Tools", "View"};
    m_type = type;
    m_typeLbl->setText(type < 4 ? shortcutText(QString::fromLatin1(kHeadings[type])) : QString());
    m_itemTypes = itemTypesOfSection(type);
    m_typeLbl->adjustSize();
    // Top-down: the heading's top 24 points below the top, rows on a 36-point pitch from 55.
    m_typeLbl->move(30, 24);
    // The old rows go at once, not through deleteLater, so that they cannot show beneath the new
    // ones. findChildren returns a list of its own, which the deletions do not disturb.
    for (ProjectShortcutItem* item : m_contendView->findChildren<ProjectShortcutItem*>(Qt::FindDirectChildrenOnly))
        delete item;
    for (size_t k = 0; k < m_itemTypes.size(); ++k) {
        auto* item = new ProjectShortcutItem(m_contendView);
        // Row k starts at 55 + 36k, so the eleventh row of the longest sections starts at 415 and
        // ends at 435, within the window's height of 560. The width is whatever the content view
        // has now; resizeEvent corrects it later.
        item->setGeometry(0, 55 + 36 * int(k), m_contendView->width(), 20);
        item->setItemType(m_itemTypes[k]);
        // Qt does not show a child added to a parent that is already visible, as happens on a
        // language change, without this call.
        item->show();
    }
}

// Passes the new width down: the content view fills the column, and each row's own resize event
// then runs layoutRow. Hidden widgets get their resize event only when shown, so this also fixes
// rows built before that.
void ProjectShortcutView::resizeEvent(QResizeEvent*)
{
    m_contendView->setGeometry(rect());
    for (ProjectShortcutItem* item : m_contendView->findChildren<ProjectShortcutItem*>(Qt::FindDirectChildrenOnly))
        item->resize(width(), item->height());
}

// ---- Window ---------------------------------------------------------------------------------------

ProjectShorcutWindow* ProjectShorcutWindow::window()
{
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    static ProjectShorcutWindow* instance = new ProjectShorcutWindow;
    return instance;
}

ProjectShorcutWindow::ProjectShorcutWindow() : QWidget(nullptr, Qt::Window)
{
    setAttribute(Qt::WA_StyledBackground);
    // The class name as selector limits the colour to the window itself; without it the rule would
    // pass on to all children.
    setStyleSheet(QStringLiteral("ProjectShorcutWindow { background: #1F1F1F; }"));
    const int height = 560;
    // The width is the sum of the parts laid out below: 309 + 298 + 298 + 309 for the columns and
    // 3 for the separators, 1217 in all. Changing a column's width means changing this too.
    resize(1217, height);
    int x = 0;
    for (uint64_t i = 0; i < 4; ++i) {
        auto* column = new ProjectShortcutView(this);
        const int w = (i == 0 || i == 3) ? 309 : 298;
        column->setGeometry(x, 0, w, height);
        column->setType(i);
        x += w;
        // Separators stand between columns only, so none follows the last. Each runs from 24 down
        // to 496, and x moves on by its width of 1.
        if (i < 3) {
            auto* separator = new QWidget(this);
            separator->setAttribute(Qt::WA_StyledBackground);
            separator->setStyleSheet(QStringLiteral("background: rgba(255,255,255,13);"));
            separator->setGeometry(x, 24, 1, height - 64 - 24);
            x += 1;
        }
    }
    updateLanguage();
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
}

// The registered callback captures `this` and must not remain after the window is gone.
ProjectShorcutWindow::~ProjectShorcutWindow()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

// Collects the columns by class, which leaves the separators out. Qt keeps children in creation
// order, so the result runs from left to right.
std::vector<ProjectShortcutView*> ProjectShorcutWindow::columns() const
{
    std::vector<ProjectShortcutView*> out;
    for (auto* column : findChildren<ProjectShortcutView*>(Qt::FindDirectChildrenOnly))
        out.push_back(column);
    return out;
}

// Setting each column to the type it already has recreates its heading and rows with freshly
// looked-up texts. Item pointers obtained earlier are invalid after this.
void ProjectShorcutWindow::updateLanguage()
{
    setWindowTitle(shortcutText(QStringLiteral("Keyboard Shortcuts")));
    for (ProjectShortcutView* column : columns())
        column->setType(column->type());
}
