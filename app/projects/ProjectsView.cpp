/*
 * Shows the stored projects as a grid of tiles or as a list, two views over one ProjectsModel that
 * sit in a stack with a page for when there is nothing to show. Changes of search text, sort
 * order, mode or store end in reloadData, which filters and sorts the store's records into the
 * model, refreshes the recent names in the menu and picks the page. Keys, context menus and the
 * grid's own ground painting come in through eventFilter, and the commands act on the rows
 * selected in the current view. Questions, warnings, revealing and the info window go through
 * callables set in the constructor, and a question's answer arrives in a callback after the
 * command has returned. The list, the empty page, the message label, the drop highlight and the
 * menu are built on first use, so code that touches them has to build them or test for null.
 */
#include "projects/ProjectsView.h"
#include "uikit/FlatPanels.h"
#include "uikit/Localized.h"
#include "uikit/OpenOutside.h"
#include "uikit/PlainTextLabel.h"

#include "projects/EditorProjectManager.h"
#include "shell/GeneralSettings.h"
#include "shell/MainMenu.h"
#include "projects/ProjectInfoCell.h"
#include "projects/ProjectInfoWindow.h"
#include "projects/ProjectsItemView.h"
#include "projects/ProjectsModel.h"

#include "Core/Project/VEProject.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BottomLeftFrame.h"

#include <QApplication>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <set>
#include <vector>

namespace {

QString tr_(const char* text)
{
    return GeneralSettings::defaults().localizedString(QString::fromUtf8(text));
}

// Thin light handles on no groove, for the dark ground of both views.
const QString kDarkScrollBars = QStringLiteral(
    " QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
    " QScrollBar:horizontal { background: transparent; height: 8px; margin: 0; }"
    " QScrollBar::handle { background: rgba(255,255,255,60); border-radius: 4px; min-height: 24px; min-width: 24px; }"
    " QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
    " QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }");

// Opaque on purpose: black at 20 % over 0x1f is 31 * 0.8 = 24.8, rounded to 25, which is 0x19. The
// same colour goes to the palette's Base and to the tiles drawn ahead, so both meet without a
// seam.
const QColor kGridGround(0x19, 0x19, 0x19);

// The tile's size plus 12 across and 16 down as spacing. Both the grid and the count in
// prepareAhead use it; a second definition could make them disagree on how many tiles fit.
QSize gridCell()
{
    return {ProjectsItemView::kWidth + 12, ProjectsItemView::kHeight + 16};
}

// True for text that starts with y or t in either case, or that is wholly a non-zero integer:
// "YES", " true" and "1" are true. "NO", "0" and "12abc" are false, since toInt gives 0 for text
// that is not a number throughout.
bool stringBoolValue(const QString& text)
{
    const QString t = text.trimmed().toLower();
    return t.startsWith(QLatin1Char('y')) || t.startsWith(QLatin1Char('t')) || (t.toInt() != 0);
}

// The list, its columns fitted to their widest value among the first rows.
// Its header asks each column's width again at every fitting, three times a
// column as the list is first shown and laid out, and each answer measures
// the same rows' texts through the style sheet: this keeps a column's answer
// while the rows measured, the model's rows and texts, and the look stay.
// (What else goes into a cell's size, its delegate, icon size, wrapping and
// eliding, is set once, before the list is shown.)
class FittedTableView : public QTableView {
public:
    using QTableView::QTableView;

    // Ties the kept widths to the new model. Only the connections to m_watch are cut from the old
    // model, so those QTableView made for itself are left for its own setModel to handle.
    void setModel(QAbstractItemModel* model) override
    {
        if (QAbstractItemModel* old = this->model())
            disconnect(old, nullptr, &m_watch, nullptr);
        QTableView::setModel(model);
        m_fitted.clear();
        if (!model)
            return;
        // One handler for every signal that can alter a row, a text, a title or a column's place:
        // everything is dropped rather than working out which widths survive. A new kind of model
        // change that affects widths has to be added to this list.
        const auto forget = [this] { m_fitted.clear(); };
        connect(model, &QAbstractItemModel::dataChanged, &m_watch, forget);
        connect(model, &QAbstractItemModel::headerDataChanged, &m_watch, forget);
        connect(model, &QAbstractItemModel::layoutChanged, &m_watch, forget);
        connect(model, &QAbstractItemModel::modelReset, &m_watch, forget);
        connect(model, &QAbstractItemModel::rowsInserted, &m_watch, forget);
        connect(model, &QAbstractItemModel::rowsRemoved, &m_watch, forget);
        connect(model, &QAbstractItemModel::rowsMoved, &m_watch, forget);
        connect(model, &QAbstractItemModel::columnsInserted, &m_watch, forget);
        connect(model, &QAbstractItemModel::columnsRemoved, &m_watch, forget);
        connect(model, &QAbstractItemModel::columnsMoved, &m_watch, forget);
    }

protected:
    // Gives the kept width if the same rows would be measured again, else measures through
    // QTableView and keeps the result. Scrolling needs no signal to invalidate a width, because it
    // changes the top or bottom row and so misses the kept entry.
    int sizeHintForColumn(int column) const override
    {
        // measuredRows assumes that no row is hidden. With hidden rows its range would not be the
        // one QTableView measures, so nothing is kept.
        if (verticalHeader()->hiddenSectionCount() > 0)
            return QTableView::sizeHintForColumn(column);
        const auto [top, bottom] = measuredRows();
        auto kept = std::find_if(m_fitted.begin(), m_fitted.end(), [&](const Fitted& f) { return f.column == column; });
        if (kept != m_fitted.end() && kept->top == top && kept->bottom == bottom)
            return kept->width;
        // At most one entry a column: a column seen for the first time gets a placeholder, and a
        // stale entry is overwritten in place, so the vector does not grow with scrolling.
        if (kept == m_fitted.end())
            kept = m_fitted.insert(m_fitted.end(), Fitted{column, 0, 0, 0});
        *kept = {column, top, bottom, QTableView::sizeHintForColumn(column)};
        return kept->width;
    }

    // Widths are dropped before the base class reacts, so a new layout it starts is measured with
    // the new font, style or language.
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange
            || event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)
            m_fitted.clear();
        QTableView::changeEvent(event);
    }

private:
    // The rows QTableView measures for a column, none hidden: those in view
    // (all from the top while the list is hidden) up to the precision, then
    // one above and one below in turn until it is reached.
    std::pair<int, int> measuredRows() const
    {
        // Without a model, or with no rows, last is -1. The range then comes out as {0, -1}, which
        // stands for no rows, and the loop below does not run.
        const int last = model() ? model()->rowCount(rootIndex()) - 1 : -1;
        const int precision = horizontalHeader()->resizeContentsPrecision();
        // visualIndexAt gives -1 where there is no row. At the top this is taken as row 0; at the
        // bottom it means the rows end above the viewport's lower edge, so the last row is used.
        const int top = std::max(0, verticalHeader()->visualIndexAt(0));
        int bottom = verticalHeader()->visualIndexAt(viewport()->height());
        if (!isVisible() || bottom == -1)
            bottom = last;
        if (precision > 0)
            bottom = std::min(bottom, top + precision - 1);
        // Worked example: 100 rows, rows 50 to 60 in view and a precision of 40. 11 rows are
        // measured at first; odd counts step up and even ones down, giving rows 35 to 74, which is
        // 40 rows. At either end of the list only the other side grows. A precision of 0 keeps to
        // the rows in view, and a negative one is never reached, so it takes in every row.
        int lo = top;
        int hi = bottom;
        for (int measured = std::max(0, hi - lo + 1); precision != 0 && measured != precision && (lo > 0 || hi < last);
             ++measured) {
            if ((measured % 2 && lo > 0) || hi == last)
                --lo;
            else
                ++hi;
        }
        return {lo, hi};
    }

    // A width together with the row range it was measured over; the width holds only for that
    // range.
    struct Fitted {
        int column, top, bottom, width;
    };
    mutable std::vector<Fitted> m_fitted; // one a column
    QObject m_watch; // the receiver of the model's signals, so they go with the model or this view
};

} // namespace

// The order matters: buildViews makes the widgets and the model that all the later steps use, the
// mode decides which page reloadData shows, and the tiles drawn ahead can be matched only once the
// model has its rows.
ProjectsView::ProjectsView(QWidget* parent) : BaseView(parent)
{
    // The whole view takes drops; the grid and the list turn theirs off so that a drag over them
    // reaches this widget.
    setAcceptDrops(true);
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, QColor(0x1f, 0x1f, 0x1f));
    // Black at 20 % over the browser's ground, as the one colour that makes:
    // a translucent fill of the whole view is blended in the paint engine's
    // worker threads, and waiting for them holds up the first paint.
    look.setColor(QPalette::Base, kGridGround);
    look.setColor(QPalette::Text, QColor(255, 255, 255, 222));
    look.setColor(QPalette::WindowText, Qt::white);
    look.setColor(QPalette::Highlight, QColor(0xc0, 0x4c, 0xf8));
    setPalette(look);

    // open() returns at once, so the caller goes on before the user has answered. done runs when
    // the box finishes: true only for the named button, false for Cancel or Escape. Callers must
    // therefore capture by value what they need later.
    m_confirm = [this](const QString& message, const QString& informative, const QString& button,
                       std::function<void(bool)> done) {
        auto* box = new QMessageBox(QMessageBox::Warning, message, message, QMessageBox::NoButton, this);
        box->setInformativeText(informative);
        QPushButton* yes = box->addButton(button, QMessageBox::DestructiveRole);
        box->addButton(tr_("Cancel"), QMessageBox::RejectRole);
        box->setDefaultButton(yes);
        box->setWindowModality(Qt::WindowModal);
        box->setAttribute(Qt::WA_DeleteOnClose);
        connect(box, &QMessageBox::finished, this, [box, yes, done] { done(box->clickedButton() == yes); });
        box->open();
    };
    m_alert = [this](const QString& message, const QString& informative) {
        QMessageBox* box = uikit::warningBox(message, message, this);
        box->setInformativeText(informative);
        box->setWindowModality(Qt::WindowModal);
        box->open();
    };
    m_reveal = &ProjectsView::revealInFileManager;
    m_showInfo = [this](const ProjectInfoRecord& record) {
        ProjectInfoWindow* info = ProjectInfoWindow::infoWindow();
        info->setProject_zipModel(record);
        info->showInWindow(window());
    };

    buildViews();
    updateLanguage();
    // The mode is read through the text's boolean value; without one the grid shows.
    const QVariant stored = foundation::UserDefaults::standardUserDefaults().objectForKey(kShowModeKey);
    setIsThumbnailMode(stored.isValid() ? stringBoolValue(stored.toString()) : true);
    reloadData();
    // Tiles drawn ahead for another order are never copied: each is checked against its row.
    static_cast<ProjectsItemView*>(m_grid->itemDelegate())->adoptPreparedTiles();
    // Registered with this view as the owner, because the handler captures it; the destructor
    // removes it by the same owner.
    foundation::NotificationCenter::defaultCenter().addObserver(
        EditorProjectManager::kUpdateNotification, [this](const foundation::Notification&) { reloadData(); }, nullptr,
        this);
}

// Draws the first tiles before a view exists, using the store, the stored mode and the given size
// alone. If the stored mode is the list, no tile would be shown and nothing is drawn.
void ProjectsView::prepareAhead(const QSize& room, qreal devicePixelRatio)
{
    const QVariant stored = foundation::UserDefaults::standardUserDefaults().objectForKey(kShowModeKey);
    if (stored.isValid() && !stringBoolValue(stored.toString()))
        return;
    // As many tiles as the window could show at its present size, a row more:
    // the grid's own size is not known until it is laid out.
    const QSize cell = gridCell();
    // Example with a cell of 200 by 150: a room of 850 by 600 gives 4 columns and 4 + 1 rows, so
    // 20 tiles. A room narrower than one cell still counts as one column.
    const size_t count = size_t(std::max(1, room.width() / cell.width()) * (room.height() / cell.height() + 1));
    auto records = ProjectsModel::shownRecords(EditorProjectManager::manager().N_Version_ProjectsInfo(), QString(), false);
    // Taking the smaller of the two counts means the resize only ever shortens the vector; growing
    // it would add null records.
    records.resize(std::min(count, records.size()));
    // There is no grid yet to ask for its font, so the font the application gives to list views is
    // used, and the tiles are filled with the colour the grid will paint around them.
    ProjectsItemView::prepareAhead(records, QApplication::font("QListView"), kGridGround, devicePixelRatio);
}

// The notification handler holds a pointer to this view, so it has to be gone before the view is.
ProjectsView::~ProjectsView()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

// Builds what the first frame needs: the model, the title row and the grid. It runs once, before
// anything else in the constructor that touches a widget.
void ProjectsView::buildViews()
{
    m_model = new ProjectsModel(this);
    // Fitted on the worker that reads them: a paint only draws.
    m_model->setThumbnailSize(QSize(ProjectsItemView::kWidth, ProjectsItemView::kThumbHeight));
    m_model->setColumns(ProjectsModel::validatedColumnInfo(
        foundation::UserDefaults::standardUserDefaults().objectForKey(kColumnInfoKey)));
    connect(m_model, &ProjectsModel::renameMessage, this, &ProjectsView::showMessage);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 16, 30, 0);
    auto* top = new QHBoxLayout;
    m_titleLbl = new uikit::PlainTextLabel(this);
    QFont heading = m_titleLbl->font();
    heading.setWeight(QFont::Medium);
    m_titleLbl->setFont(heading);
    top->addWidget(m_titleLbl);
    top->addStretch();
    // Black at 20 % in a pill, the text 10 points in.
    auto* searchField = new RoundedLineEdit(QColor(0, 0, 0, 51), 12, this);
    searchField->setObjectName(QStringLiteral("searchField"));
    searchField->setFixedWidth(180);
    searchField->setTextMargins(10, 2, 10, 2);
    searchField->setTextColor(QColor(255, 255, 255, 222));
    m_searchField = searchField;
    // The filter keeps m_isSearching in step with the field's focus; searchBtnClicked relies on
    // it.
    m_searchField->installEventFilter(this);
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_searchBtn->setObjectName(text.isEmpty() ? QStringLiteral("ic_search") : QStringLiteral("ic_search_delete"));
        m_searchBtn->setText(text.isEmpty() ? QStringLiteral("⌕") : QStringLiteral("✕"));
        reloadData();
    });
    top->addWidget(m_searchField);
    m_searchBtn = new QToolButton(this);
    m_searchBtn->setObjectName(QStringLiteral("ic_search"));
    m_searchBtn->setText(QStringLiteral("⌕"));
    m_searchBtn->setAutoRaise(true);
    connect(m_searchBtn, &QToolButton::clicked, this, &ProjectsView::searchBtnClicked);
    top->addWidget(m_searchBtn);
    m_modeBtn = new QToolButton(this);
    m_modeBtn->setAutoRaise(true);
    m_modeBtn->setIconSize(QSize(16, 16));
    connect(m_modeBtn, &QToolButton::clicked, this, &ProjectsView::changeShowMode);
    top->addWidget(m_modeBtn);
    layout->addLayout(top);

    m_stack = new QStackedWidget(this);
    m_grid = new QListView(m_stack);
    m_grid->setViewMode(QListView::IconMode);
    m_grid->setMovement(QListView::Static);
    m_grid->setResizeMode(QListView::Adjust);
    m_grid->setUniformItemSizes(true);
    m_grid->setGridSize(gridCell());
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // No click or key starts an edit by itself. Renaming begins only where renameSelected calls
    // edit(), which works despite this setting; the list is set up the same way.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setFrameShape(QFrame::NoFrame);
    m_grid->setItemDelegate(new ProjectsItemView(m_grid));
    // Every item has the delegate's one size: the layout asks once, not once an item.
    m_grid->setUniformItemSizes(true);
    m_grid->setModel(m_model);
    m_grid->setModelColumn(0);
    // The menu is raised in eventFilter from the viewport's ContextMenu event, not by the view.
    m_grid->setContextMenuPolicy(Qt::NoContextMenu);
    m_grid->setAcceptDrops(false);
    // A small light handle on no groove: the platform style's groove runs the
    // view's height on every paint.
    m_grid->setVerticalScrollBar(new ThinScrollBar(Qt::Vertical, m_grid));
    // The grid fills its own ground as it paints (see eventFilter): the first
    // frame's tiles drawn ahead are opaque and need none beneath them. Still
    // opaque, so nothing behind it is drawn either.
    m_grid->viewport()->setAutoFillBackground(false);
    // This promises Qt that each paint covers the exposed region, so the Paint branch of
    // eventFilter must fill whatever the tiles drawn ahead do not cover. Without that fill, old
    // pixels would stay between the tiles.
    m_grid->viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

    m_stack->addWidget(m_grid);
    layout->addWidget(m_stack, 1);

    watchClicks(m_grid);
    // The list, the empty page, the drop highlight, the messages and the
    // context menu are made when first shown.
}

// Both objects need the filter: key presses and the Show event come to the view, paints and
// context menus to its viewport. The views sit directly on m_model with no proxy between them, so
// an index's row is also the record's row.
void ProjectsView::watchClicks(QAbstractItemView* view)
{
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    // Qt tells a double click only when both presses hit the same item.
    connect(view, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { openProjectWithModel(m_model->recordAt(index.row())); });
}

// Builds the list on first request, even through a const call, so the result is not null. Code
// that must not build it tests m_list instead.
QTableView* ProjectsView::listTableView() const
{
    if (!m_list)
        const_cast<ProjectsView*>(this)->buildList();
    return m_list;
}

// The model is set before the header is configured, since the header has sections to address only
// once the model gives it columns.
void ProjectsView::buildList()
{
    m_list = new FittedTableView(m_stack);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new ProjectInfoCell(m_list));
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(28);
    m_list->setShowGrid(false);
    m_list->setContextMenuPolicy(Qt::NoContextMenu);
    m_list->setAcceptDrops(false);
    // A style sheet drops the palette's base: the dark background, text and header are given here too.
    m_list->setStyleSheet(QStringLiteral(
        "QTableView { border: 1px solid rgba(255,255,255,51); border-radius: 6px; background: #191919;"
        " color: rgba(255,255,255,153); selection-background-color: #C04CF8; selection-color: white; }"
        " QHeaderView { background: #262626; } QHeaderView::section { background: #262626; color: rgba(255,255,255,153); border: none;"
        " border-right: 1px solid rgba(255,255,255,20); padding: 4px; }") + kDarkScrollBars);
    QHeaderView* header = m_list->horizontalHeader();
    header->setSectionsMovable(true);
    header->setFirstSectionMovable(false);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    // The name takes what the other columns leave; they are as wide as their
    // title or widest value, so no header is cut in any language.
    header->setMinimumSectionSize(60);
    // Section 0 is a logical index, so the setting stays with the model's first column however the
    // others are moved.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    // Fitting reads the first rows only: a long list costs no more than a short one.
    header->setResizeContentsPrecision(40);
    // Only the name column sorts, and always by modification time.
    connect(header, &QHeaderView::sectionClicked, this, [this](int logical) {
        // The clicked section is also a logical index and is looked up by identifier, so dragging
        // columns about does not change which one sorts. An index out of range yields an empty
        // record, which does not match.
        if (m_model->columns().value(logical).value(QStringLiteral("identifier")) == QLatin1String("ProjectColumn_Name_key"))
            setSortAscending(!m_sortAscending);
    });
    applyListFitting();
    m_stack->addWidget(m_list);
    watchClicks(m_list);
}

void ProjectsView::applyListFitting()
{
    // The columns are fitted to their contents only while the list shows:
    // behind the grid, measuring its rows would hold up every load.
    QHeaderView* header = m_list->horizontalHeader();
    // The call without a section sets the mode of every section, column 0 included, so the stretch
    // has to be given again after it.
    header->setSectionResizeMode(m_isThumbnailMode ? QHeaderView::Interactive : QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
}

// Made the first time there are no rows to show. Its text is set here as well as in
// updateLanguage, because a language change before this point finds no label to update.
QWidget* ProjectsView::emptyView() const
{
    if (!m_empty) {
        m_empty = new QWidget(m_stack);
        auto* emptyLayout = new QVBoxLayout(m_empty);
        m_emptyLbl = new QLabel(m_empty);
        m_emptyLbl->setAlignment(Qt::AlignCenter);
        QPalette look = m_emptyLbl->palette();
        look.setColor(QPalette::WindowText, QColor(255, 255, 255, 102));
        m_emptyLbl->setPalette(look);
        m_emptyLbl->setText(tr_("No Project Files at Present"));
        emptyLayout->addWidget(m_emptyLbl);
        m_stack->addWidget(m_empty);
    }
    return m_empty;
}

// A child of the view outside any layout, so it floats over the pages; showMessage places it.
QLabel* ProjectsView::messageLabel()
{
    if (!m_message) {
        m_message = new QLabel(this);
        m_message->setStyleSheet(
            QStringLiteral("background: rgba(0,0,0,200); color: white; padding: 6px 12px; border-radius: 6px;"));
        m_message->hide();
    }
    return m_message;
}

// Sets the texts again in the current language. The columns keep their order and widths: only the
// title is taken from the built-in record with the same identifier.
void ProjectsView::updateLanguage()
{
    m_titleLbl->setText(tr_("My Project"));
    if (m_emptyLbl)
        m_emptyLbl->setText(tr_("No Project Files at Present"));
    m_searchField->setPlaceholderText(tr_("Search"));
    const auto builtIn = ProjectsModel::columnInfo();
    auto columns = m_model->columns();
    for (auto& column : columns) {
        for (const auto& record : builtIn) {
            if (record.value(QStringLiteral("identifier")) == column.value(QStringLiteral("identifier")))
                column.insert(QStringLiteral("title"), record.value(QStringLiteral("title")));
        }
    }
    if (columns != m_model->columns()) {
        m_model->setColumns(columns);
        // Besides repainting the titles, this makes FittedTableView drop its kept widths, which
        // were measured for the old ones.
        emit m_model->headerDataChanged(Qt::Horizontal, 0, int(columns.size()) - 1);
    }
}

// A reference into the model, not a copy: the next reloadData replaces what it shows.
const std::vector<ProjectInfoRecord>& ProjectsView::sourceArrM() const
{
    return m_model->records();
}

// Follows the mode, not the page in front: while the empty page shows, this is still the grid or
// the list. In list mode m_list is set, because setIsThumbnailMode builds it.
QAbstractItemView* ProjectsView::visibleView() const
{
    return m_isThumbnailMode ? static_cast<QAbstractItemView*>(m_grid) : static_cast<QAbstractItemView*>(m_list);
}

// The one path by which rows reach the views. It reads the search text and sort order afresh, so
// callers change those first and then call it.
void ProjectsView::reloadData()
{
    auto& store = EditorProjectManager::manager();
    m_model->setRecords(ProjectsModel::shownRecords(store.N_Version_ProjectsInfo(), m_searchField->text(),
                                                    m_sortAscending));
    QStringList names;
    // The menu's names come from the store's recent list, five at most, and do not depend on the
    // search or the sort order.
    const auto& recent = store.temp_ProjectsInfo();
    for (size_t i = 0; i < recent.size() && i < 5; ++i)
        names << (recent[i]->projectName.isNull() ? QString::fromLatin1("") : recent[i]->projectName);
    MainMenu::menu().setProjectNames(names);
    // The empty page stands both for a store with no projects and for a search that matches none.
    if (m_model->rowCount() == 0)
        m_stack->setCurrentWidget(emptyView());
    else
        m_stack->setCurrentWidget(m_isThumbnailMode ? static_cast<QWidget*>(m_grid) : listTableView());
}

// Switches the view, its icon and the stored choice. The constructor also comes through here, so
// the mode it starts with is written back to the defaults.
void ProjectsView::setIsThumbnailMode(bool grid)
{
    // Set before buildList, which calls applyListFitting and so reads the new mode.
    m_isThumbnailMode = grid;
    if (!grid && !m_list)
        buildList();
    // While the empty page shows it stays in front; the next reloadData with rows brings up the
    // view for the new mode.
    if (m_stack->currentWidget() != m_empty)
        m_stack->setCurrentWidget(grid ? static_cast<QWidget*>(m_grid) : m_list);
    if (m_list)
        applyListFitting();
    // Each mode shows the icon of the other.
    const QString picture = grid ? QStringLiteral("ic_fileType_list") : QStringLiteral("ic_fileType_suolvetu");
    m_modeBtn->setObjectName(picture);
    m_modeBtn->setIcon(QIcon(ui::imageNamed(picture)));
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    // Stored as text that stringBoolValue reads back: "YES" as true, "NO" as false.
    defaults.setObject(grid ? QStringLiteral("YES") : QStringLiteral("NO"), kShowModeKey);
    defaults.synchronize();
}

void ProjectsView::changeShowMode()
{
    setIsThumbnailMode(!m_isThumbnailMode);
    // If the search field has the focus, losing it sends FocusOut, and eventFilter then clears
    // m_isSearching.
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    reloadData();
}

void ProjectsView::setSortAscending(bool ascending)
{
    m_sortAscending = ascending;
    reloadData();
}

void ProjectsView::setSearchText(const QString& text)
{
    // QLineEdit reports a change only when the text differs, so setting the text already there
    // does not reload.
    m_searchField->setText(text);
}

void ProjectsView::searchBtnClicked()
{
    // Read before setFocus below, whose FocusIn turns the flag on. A tool button takes the focus
    // by Tab but not by a mouse click, so after a click the flag still tells whether the user was
    // in the field.
    const bool wasSearching = m_isSearching;
    m_searchField->blockSignals(true);
    m_searchField->clear();
    m_searchField->blockSignals(false);
    if (!wasSearching)
        m_searchField->setFocus();
    reloadData();
}

// Records whether a package is being dragged over the view and shows it. The highlight is made at
// the first such drag; a leave before that has nothing to hide.
void ProjectsView::setIsDragFileEnter(bool entered)
{
    m_isDragFileEnter = entered;
    if (!m_dragHighlight) {
        if (!entered)
            return;
        m_dragHighlight = new QLabel(this);
        m_dragHighlight->setStyleSheet(QStringLiteral("background: rgba(255,255,255,41); border-radius: 6px;"));
        m_dragHighlight->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Placed again on each call, since the label is in no layout and the stack may have been
    // resized since the last drag.
    m_dragHighlight->setGeometry(m_stack->geometry());
    m_dragHighlight->setVisible(entered);
    m_dragHighlight->raise();
}

// A selected list row has one index for each column: with seven columns, two rows give 14 indexes
// but two records here. The set removes the repeats and puts the rows in the order shown, whatever
// order they were selected in.
std::vector<ProjectInfoRecord> ProjectsView::selectedRecords() const
{
    std::set<int> rows;
    for (const QModelIndex& index : visibleView()->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    std::vector<ProjectInfoRecord> out;
    for (int row : rows)
        if (auto record = m_model->recordAt(row))
            out.push_back(record);
    return out;
}

// ---- Commands -----------------------------------------------------------------------------------

void ProjectsView::openProjectWithModel(const ProjectInfoRecord& record)
{
    // Null is an accepted argument: contextMenuAt passes it on when it has no record.
    if (!record)
        return;
    auto project = EditorProjectManager::manager().projectWithZipFilePath(record->zipPath);
    if (!m_openHander)
        return;
    // Two failures are told apart: with a reason the package could not be opened and the reason is
    // shown; with none it is reported as moved or renamed.
    const QString reason = EditorProjectManager::manager().lastOpenFailureReason();
    if (project)
        m_openHander(project);
    else if (!reason.isEmpty())
        m_alert(tr_("Can't Open The Project"), reason);
    else
        m_alert(tr_("Can't Find The Project"), tr_("The project has been moved or renamed. It cannot be opened."));
}

// Walks up until something exists. If only /a is there, /a/b/c leads to /a/b and then to /a. The
// walk ends at the root, and an empty path is returned as it is.
QString ProjectsView::nearestExistingPath(const QString& path)
{
    QString current = QDir::cleanPath(path);
    while (!current.isEmpty() && current != QLatin1String("/") && !QFileInfo::exists(current)) {
        const QString up = QFileInfo(current).path();
        // A path that is its own parent would otherwise keep the loop going for ever.
        if (up == current)
            break;
        current = up;
    }
    return current;
}

namespace {

// Asks the desktop's file manager over D-Bus to show the item in its folder, and waits for the
// reply. If there is no such service or it answers with an error, the folder is opened instead;
// only that second way uses say, which picks how a failure is told.
void revealPath(const QString& path, uikit::NothingOpened say)
{
    QDBusInterface manager(QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
                           QStringLiteral("org.freedesktop.FileManager1"));
    if (manager.isValid()) {
        const QDBusMessage reply = manager.call(QStringLiteral("ShowItems"),
                                                QStringList{QUrl::fromLocalFile(path).toString()}, QString());
        if (reply.type() != QDBusMessage::ErrorMessage)
            return;
    }
    const QFileInfo item(path);
    // A directory is opened itself; for a file it is the directory that holds it.
    uikit::openOutside(QUrl::fromLocalFile(item.isDir() ? path : item.absolutePath()), nullptr, say);
}

} // namespace

void ProjectsView::revealInFileManager(const QString& path)
{
    revealPath(path, uikit::NothingOpened::Box);
}

void ProjectsView::revealWrittenFile(const QString& path)
{
    revealPath(path, uikit::NothingOpened::Toast);
}

void ProjectsView::displayProject(const ProjectInfoRecord& record)
{
    // For a package that is gone, this shows the closest folder still there rather than failing.
    if (record && m_reveal)
        m_reveal(nearestExistingPath(record->zipPath));
}

void ProjectsView::showProjectInfo(const ProjectInfoRecord& record)
{
    if (record && m_showInfo)
        m_showInfo(record);
}

void ProjectsView::deleteProjectInfo_ZipModels(const std::vector<ProjectInfoRecord>& records)
{
    if (records.empty())
        return;
    // The records are copied into the callback: it runs after the user answers, when the caller's
    // vector is gone and the selection may be another.
    m_confirm(tr_("Are you sure to delete the selected project?"), tr_("The project files will be moved to the Trash."),
              tr_("Delete"), [records](bool confirmed) {
                  if (!confirmed)
                      return;
                  for (const auto& record : records)
                      EditorProjectManager::manager().deleteProjectInfo_ZipModel(record);
              });
}

// With removeFiles the store deletes the projects; without it only its two lists are emptied and
// saved, and this method touches no package. The question's second line tells the user which of
// the two will happen.
void ProjectsView::deleteAllProjects(bool removeFiles)
{
    const QString informative = removeFiles ? tr_("All project files will be moved to the Trash.")
                                            : tr_("Unable to recover after deletion");
    m_confirm(tr_("Are you sure to delete all projects?"), informative, tr_("Delete"),
              [this, removeFiles](bool confirmed) {
                  if (!confirmed)
                      return;
                  auto& store = EditorProjectManager::manager();
                  if (removeFiles) {
                      store.deleteAllProjectInfo_ZipModel();
                  } else {
                      // Both lists have to go: the first feeds the grid and the list, the second
                      // the recent names in the menu. Changing them directly announces nothing,
                      // hence the notification posted below.
                      store.N_Version_ProjectsInfo().clear();
                      store.temp_ProjectsInfo().clear();
                      foundation::NotificationCenter::defaultCenter().post(EditorProjectManager::kUpdateNotification);
                      store.save();
                  }
                  m_isSearching = false;
                  m_searchField->blockSignals(true);
                  m_searchField->clear();
                  m_searchField->blockSignals(false);
                  reloadData();
              });
}

// Judged by the name alone, without opening the file. Only the part after the last dot counts, in
// either case.
bool ProjectsView::isPackagePath(const QString& path)
{
    return QFileInfo(path).suffix().compare(EditorProjectManager::kPackageExtension, Qt::CaseInsensitive) == 0;
}

// Paths that are not packages are passed over and not counted as failures. Packages the store
// refuses are gathered, so that a drop of many files gives one warning, and their file names are
// returned.
QStringList ProjectsView::registerPackages(const QStringList& paths)
{
    QStringList failed;
    for (const QString& path : paths) {
        if (isPackagePath(path) && !EditorProjectManager::manager().addProjectInfo_zipModelWithFilePath(path))
            failed << QFileInfo(path).fileName();
    }
    if (!failed.isEmpty())
        m_alert(tr_("Some projects could not be added"), failed.join(QLatin1Char('\n')));
    return failed;
}

// Starts an edit of the name in place and returns whether it did; exactly one row must be
// selected.
bool ProjectsView::renameSelected()
{
    QAbstractItemView* view = visibleView();
    // selectedRows gives only rows with every column selected. The grid shows column 0 alone, so a
    // tile selected there does not make a full row, and the selected indexes are used instead.
    const auto rows = view->selectionModel()->selectedRows().size() > 0
        ? view->selectionModel()->selectedRows()
        : view->selectionModel()->selectedIndexes();
    std::set<int> distinct;
    for (const QModelIndex& index : rows)
        distinct.insert(index.row());
    if (distinct.size() != 1)
        return false;
    // Column 0 holds the name, whichever cell of the row was selected.
    const QModelIndex index = m_model->index(*distinct.begin(), 0);
    view->setCurrentIndex(index);
    view->edit(index);
    return true;
}

// Brings the selection in line with the click, then fills the menu. A click inside the selection
// keeps all of it, one on another item selects that item alone, and one on empty ground clears the
// selection and gives null.
QMenu* ProjectsView::contextMenuAt(const QPoint& viewportPosition)
{
    QAbstractItemView* view = visibleView();
    const QModelIndex hit = view->indexAt(viewportPosition);
    QItemSelectionModel* selection = view->selectionModel();
    if (!hit.isValid() || !selection->isSelected(hit)) {
        selection->clearSelection();
        if (hit.isValid())
            selection->select(hit, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    if (!hit.isValid())
        return nullptr;
    const auto records = selectedRecords();
    const bool single = records.size() < 2;
    if (!m_menu)
        m_menu = new QMenu(this);
    // The one menu is used again; clearing it deletes the previous actions and with them their
    // connections.
    m_menu->clear();
    auto add = [this](const char* title, bool enabled, std::function<void()> run) {
        QAction* action = m_menu->addAction(tr_(title));
        action->setEnabled(enabled);
        // Handled after the menu has closed.
        connect(action, &QAction::triggered, this, [this, run] { QTimer::singleShot(0, this, run); });
    };
    // The records are fixed now, so Open, Get Info and Delete act on what was selected when the
    // menu was made. Rename reads the selection again when it runs.
    const ProjectInfoRecord first = records.empty() ? nullptr : records.front();
    add("Open", single, [this, first] { openProjectWithModel(first); });
    m_menu->addSeparator();
    add("Open in Folder", single, [this, first] { displayProject(first); });
    add("Get Info", single, [this, first] { showProjectInfo(first); });
    add("Rename", single, [this] { renameSelected(); });
    m_menu->addSeparator();
    add("Delete", true, [this, records] { deleteProjectInfo_ZipModels(records); });
    add("Delete All", true, [this] { deleteAllProjects(true); });
    return m_menu;
}

void ProjectsView::showMessage(const QString& text)
{
    QLabel* message = messageLabel();
    message->setText(text);
    // The size has to fit the new text before the label is placed: in a view of 1000 by 600, a
    // label of 200 by 30 goes to x 400 and y 546, 24 above the lower edge.
    message->adjustSize();
    message->move((width() - message->width()) / 2, height() - message->height() - 24);
    message->show();
    message->raise();
    QTimer::singleShot(2000, message, &QWidget::hide);
}

// Returns true when the key is used up. In the grid Return always is, even with nothing to rename;
// in the list it goes on to the table unless a rename began. Delete and Backspace go on when
// nothing is selected.
bool ProjectsView::handleKey(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_isThumbnailMode) {
            renameSelected();
            return true;
        }
        return renameSelected();
    }
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        const auto records = selectedRecords();
        if (records.empty())
            return false;
        deleteProjectInfo_ZipModels(records);
        return true;
    }
    return false;
}

// Only key presses and context menus can end here with true. The Show and Paint branches do their
// work ahead of the view and then let the event go on to it.
bool ProjectsView::eventFilter(QObject* watched, QEvent* event)
{
    // Comes first and returns, because the field's filter is installed before the grid is made and
    // the tests below use m_grid.
    if (watched == m_searchField) {
        if (event->type() == QEvent::FocusIn)
            m_isSearching = true;
        else if (event->type() == QEvent::FocusOut)
            m_isSearching = false;
        return BaseView::eventFilter(watched, event);
    }
    // The grid lays its items out as it appears, once it has its size: left
    // to its first paint, the layout asks for that paint again and the first
    // frame draws every tile twice.
    if (watched == m_grid && event->type() == QEvent::Show) {
        // The scroll bar comes and goes on a posted request, and the narrower
        // viewport would lay the items out again: taken now, the bar is in
        // place and the layout below is the last. With far more rows than
        // fit, the bar is sure to show and is put in place before any layout;
        // otherwise a first layout tells.
        const QSize cell = m_grid->gridSize();
        const QSize room = m_grid->viewport()->size();
        const int columns = std::max(1, room.width() / std::max(1, cell.width()));
        // Rounded up: 10 records in 4 columns give (10 + 3) / 4 = 3 rows.
        const int rows = (m_model->rowCount() + columns - 1) / columns;
        QScrollBar* bar = m_grid->verticalScrollBar();
        // With cells 150 high in a room of 600, up to 8 rows (1200) are laid out to learn whether
        // the bar is needed; from 9 rows on it is taken as certain. The range 0 to 1 serves only
        // to make the bar show, and the layout at the end sets the real one.
        if (rows * cell.height() <= 2 * room.height())
            m_grid->doItemsLayout();
        else if (bar->maximum() == bar->minimum())
            bar->setRange(0, 1);
        // Sent directly instead of waiting for the posted request, so the viewport already has its
        // final width when the last layout runs.
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(m_grid, &request);
        m_grid->doItemsLayout();
    }
    if (watched == m_grid->viewport() && event->type() == QEvent::Paint) {
        QWidget* viewport = m_grid->viewport();
        QRegion ground = static_cast<QPaintEvent*>(event)->region();
        auto* tiles = static_cast<ProjectsItemView*>(m_grid->itemDelegate());
        if (tiles->hasPreparedTiles()) {
            // What the opaque tiles cover is taken out of the region, so those pixels are painted
            // once and not twice.
            ground -= tiles->coveredAhead(*m_grid, ground);
            // Tiles drawn ahead are for the first frame: later ones draw from the records.
            QTimer::singleShot(0, tiles, &ProjectsItemView::dropPreparedTiles);
        }
        // This painter ends with the block, before the grid opens its own on the same viewport; a
        // widget can have only one active at a time.
        QPainter painter(viewport);
        const QBrush brush = viewport->palette().brush(viewport->backgroundRole());
        for (const QRect& rect : ground)
            painter.fillRect(rect, brush);
    }
    if (event->type() == QEvent::KeyPress && (watched == m_grid || watched == m_list))
        return handleKey(static_cast<QKeyEvent*>(event));
    // The event is used up even when there is no menu to show, as on empty ground. The list may
    // not be built yet, so it is tested before its viewport is asked for.
    if (event->type() == QEvent::ContextMenu
        && (watched == m_grid->viewport() || (m_list && watched == m_list->viewport()))) {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        if (QMenu* menu = contextMenuAt(menuEvent->pos()))
            menu->popup(menuEvent->globalPos());
        return true;
    }
    return BaseView::eventFilter(watched, event);
}

void ProjectsView::mousePressEvent(QMouseEvent* event)
{
    BaseView::mousePressEvent(event);
    // A press on the view's own ground takes the focus from the search field or whichever widget
    // has it.
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
}

// Only the first URL decides whether the drag is welcome; on a drop, registerPackages sorts out
// the rest one by one.
void ProjectsView::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty()) {
        event->ignore();
        return;
    }
    const bool package = urls.front().isLocalFile() && isPackagePath(urls.front().toLocalFile());
    setIsDragFileEnter(package);
    if (package)
        event->acceptProposedAction();
    else
        event->ignore();
}

// Moves come in a stream, so the answer found on entering is repeated rather than worked out
// again.
void ProjectsView::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_isDragFileEnter)
        event->acceptProposedAction();
    else
        event->ignore();
}

void ProjectsView::dragLeaveEvent(QDragLeaveEvent*)
{
    setIsDragFileEnter(false);
}

// The highlight goes first, so it is not left under the warning registerPackages may open. URLs
// that are not local files are left out, as the store works with file paths.
void ProjectsView::dropEvent(QDropEvent* event)
{
    setIsDragFileEnter(false);
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    event->acceptProposedAction();
    registerPackages(paths);
}
