/*
 * Shows one window for editing a project's settings and holds the picks as plain numbers until the
 * user saves or cancels. setProject copies the project's values into the members and selects
 * matching rows; picks in the lists then change only the members and set m_didUpdateData.
 * doneAction writes the rate to the project, while the two type numbers leave through the handler,
 * which cancelAction calls too. Both end in hidden, which drops the shared gWindow pointer and
 * schedules deletion, so the next window() call builds a fresh instance. The keep/match choice
 * goes a separate way: it is stored in the user defaults at once.
 */
#include "projects/ProjectSettingWindow.h"

#include "shell/GeneralSettings.h"
#include "uikit/Localized.h"

#include "Core/Project/VEAspectRatio.h"
#include "Core/Project/VEProject.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BottomLeftFrame.h"

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace {

// The instance window() hands out, or null while there is none. Both hidden and the destructor
// reset it, so it does not outlive its object.
ProjectSettingWindow* gWindow = nullptr;

// The English text is itself the lookup key, so changing a literal passed here also changes which
// translation is asked for.
QString settingText(const char* key)
{
    return GeneralSettings::defaults().localizedString(QString::fromUtf8(key));
}

// Type numbers in the order the list shows them. The list has no row for types 0 and 5, although
// stringWithAspectType can name both; a project holding one of them opens with no row selected.
const int64_t kAspectEntries[] = {12, 2, 3, 1, 4, 10};

// Pairs a row's text with the resolution type handed to the caller. Rows enter the list in array
// order and the pick is read back by index, so row 2, "1080P", yields type 5; sorting or filtering
// only the list would break that.
struct Resolution {
    const char* text;
    int64_t type;
};
const Resolution kResolutions[] = {{"Original", 0}, {"4K", 10}, {"1080P", 5}, {"720P", 4}, {"480P", 2}, {"320P", 1}};

// `text` is what the user sees, `value` the same rate with exactly three decimals. setProject
// finds the row by comparing `value` with "%.3f" output, so an entry written as "24" instead of
// "24.000" would not be found.
struct Rate {
    const char* text;
    const char* value;
};
const Rate kRates[] = {{"15fps", "15.000"}, {"23.976fps", "23.976"}, {"24fps", "24.000"}, {"25fps", "25.000"},
                       {"29.97fps", "29.970"}, {"30fps", "30.000"}, {"60fps", "60.000"}};

} // namespace

ProjectSettingWindow* ProjectSettingWindow::window()
{
    if (!gWindow)
        gWindow = new ProjectSettingWindow;
    return gWindow;
}

ProjectSettingWindow::ProjectSettingWindow()
{
    resize(420, 330);
    setClosingCancels(true);
    setTitleBackgroundColor(QColor(0x2b, 0x2b, 0x2b));
    contentView()->setStyleSheet(QStringLiteral("background: #1F1F1F; color: white;"));
    auto label = [this](int y) {
        auto* l = new QLabel(contentView());
        l->setGeometry(24, y, 120, 24);
        return l;
    };
    // Makes one list on the right of its title; passing the same y to `label` and `pop` keeps the
    // two on one line.
    auto pop = [this](int y) {
        auto* p = new QComboBox(contentView());
        p->setGeometry(150, y, 240, 24);
        p->setStyleSheet(QStringLiteral("QComboBox { background: rgba(255,255,255,41); color: white; border: none;"
                                        " border-radius: 4px; padding: 2px 8px; }"
                                        " QComboBox QAbstractItemView { background: #2E2E2E; color: white; }"));
        return p;
    };
    m_aspectTitle = label(20);
    m_aspectPop = pop(20);
    m_resolutionTitle = label(56);
    m_resolutionPop = pop(56);
    m_fpsTitle = label(92);
    m_fpsPop = pop(92);
    m_chooseAlertLbl = new QLabel(contentView());
    m_chooseAlertLbl->setWordWrap(true);
    m_chooseAlertLbl->setGeometry(24, 128, 370, 60);
    m_keepBtn = new QPushButton(contentView());
    m_matchBtn = new QPushButton(contentView());
    m_keepBtn->setGeometry(24, 196, 180, 24);
    m_matchBtn->setGeometry(210, 196, 180, 24);
    m_cancelBtn = new QPushButton(contentView());
    m_doneBtn = new QPushButton(contentView());
    m_cancelBtn->setStyleSheet(QStringLiteral("background: rgba(255,255,255,41); border-radius: 6px;"));
    m_doneBtn->setStyleSheet(QStringLiteral("background: #C04CF8; border-radius: 6px;"));
    m_cancelBtn->setGeometry(200, 250, 90, 28);
    m_doneBtn->setGeometry(300, 250, 90, 28);

    for (int64_t type : kAspectEntries)
        m_aspectPop->addItem(stringWithAspectType(type));
    // Only the row of type 0 is a word and goes through translation; the others are shown as they
    // stand.
    for (const Resolution& r : kResolutions)
        m_resolutionPop->addItem(r.type == 0 ? settingText(r.text) : QString::fromLatin1(r.text));
    for (const Rate& r : kRates)
        m_fpsPop->addItem(QString::fromLatin1(r.text));
    // `activated` fires for user picks only, not for setCurrentIndex. That lets setProject
    // preselect rows without marking the data as changed.
    connect(m_aspectPop, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        m_aspectRatioType = aspectTypeFromString(m_aspectPop->itemText(index));
        m_didUpdateData = true;
    });
    connect(m_resolutionPop, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        m_didUpdateData = true;
        if (index >= 0 && index < int(std::size(kResolutions)))
            m_resolutionType = kResolutions[index].type;
    });
    // Parses the three-decimal text, so row 1 gives 23.976 at float precision. The small
    // difference from the double does not matter to setProject, which maps anything between 23 and
    // 24 back to the same row.
    connect(m_fpsPop, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        if (index >= 0 && index < int(std::size(kRates)))
            m_fpsValue = static_cast<float>(QString::fromLatin1(kRates[index].value).toFloat());
        m_didUpdateData = true;
    });
    connect(m_keepBtn, &QPushButton::clicked, this, [this] { setAdjustMedia(false); });
    connect(m_matchBtn, &QPushButton::clicked, this, [this] { setAdjustMedia(true); });
    connect(m_cancelBtn, &QPushButton::clicked, this, &ProjectSettingWindow::cancelAction);
    connect(m_doneBtn, &QPushButton::clicked, this, &ProjectSettingWindow::doneAction);

    // From here on the order counts: setAdjustMedia and updateLanguage both use the buttons and
    // labels, so those have to exist first. setAdjustMedia also stores the value it has just been
    // given from the defaults, which leaves the choice as it was.
    m_aspectRatioType = 0;
    setAdjustMedia(foundation::UserDefaults::standardUserDefaults().boolForKey(kAdjustMediaKey));
    updateLanguage();
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
}

// The observer's callback captures `this`, so it has to go before the object does. The pointer is
// compared first because, after hidden, gWindow may already name a newer window that this deletion
// must not clear.
ProjectSettingWindow::~ProjectSettingWindow()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
    if (gWindow == this)
        gWindow = nullptr;
}

// Turns a type number into its list text. setProject uses the same text to find the row, so list
// and lookup agree as long as both go through here.
QString ProjectSettingWindow::stringWithAspectType(int64_t type)
{
    switch (type) {
    case 0:
        return settingText("Original");
    case 1:
        return QStringLiteral("1:1");
    case 2:
        return QStringLiteral("16:9");
    case 3:
        return QStringLiteral("9:16");
    case 4:
        return QStringLiteral("4:3");
    case 5:
        return QStringLiteral("3:4");
    case 10:
        return QStringLiteral("21:9");
    case 12:
        return settingText("Custom");
    default:
        return QString::fromLatin1("");
    }
}

// Reverse of stringWithAspectType for list texts. Ratios are compared literally, "Custom" in its
// translated form; everything else, "Original" included, becomes 0. "21:9" gives 10, for example.
int64_t ProjectSettingWindow::aspectTypeFromString(const QString& text)
{
    static const std::pair<const char*, int64_t> kTypes[] = {{"16:9", 2}, {"4:3", 4}, {"1:1", 1},
                                                             {"3:4", 5},  {"9:16", 3}, {"21:9", 10}};
    for (const auto& [name, type] : kTypes)
        if (text == QLatin1String(name))
            return type;
    return text == settingText("Custom") ? 12 : 0;
}

void ProjectSettingWindow::updateLanguage()
{
    setTitle(settingText("Project Settings"));
    m_cancelBtn->setText(settingText("Cancel"));
    m_doneBtn->setText(settingText("Save"));
    m_aspectTitle->setText(settingText("Aspect Ratio"));
    m_resolutionTitle->setText(settingText("Resolution"));
    m_fpsTitle->setText(settingText("Frame Rate"));
    m_chooseAlertLbl->setText(settingText("When the settings of the media file do not match the settings of this "
                                        "project. Do you want to change the media's settings to this project?"));
    m_keepBtn->setText(QStringLiteral("  ") + settingText("Keep Project Settings"));
    m_matchBtn->setText(QStringLiteral("  ") + settingText("Match to Media"));
}

// Loads the project's values without changing the project. A null project is stored and the
// controls stay as they are; doneAction then skips the rate but still calls the handler.
void ProjectSettingWindow::setProject(const std::shared_ptr<VEProject>& project)
{
    m_project = project;
    if (!project)
        return;
    // A project may have no aspect ratio object; both types then count as 0.
    const auto ratio = project->aspectRatio();
    m_aspectRatioType = ratio ? ratio->aspectRatioType() : 0;
    // A value the list lacks shows no entry rather than some other one.
    m_aspectPop->setCurrentIndex(m_aspectPop->findText(stringWithAspectType(m_aspectRatioType)));
    m_resolutionType = ratio ? ratio->resolutionType() : 0;
    for (int i = 0; i < int(std::size(kResolutions)); ++i)
        if (kResolutions[i].type == m_resolutionType)
            m_resolutionPop->setCurrentIndex(i);
    // Rates strictly between two whole numbers are pulled to the listed fractional one: 23.98
    // becomes 23.976 and 29.9700299 becomes 29.97. The bounds are exclusive, so exact 24 and 30
    // keep their own rows.
    double fps = project->fps();
    if (fps > 23 && fps < 24)
        fps = 23.976;
    else if (fps > 29 && fps < 30)
        fps = 29.97;
    m_fpsValue = fps;
    const QString value = QString::asprintf("%.3f", fps);
    // Stays -1 when no row matches, which leaves the list blank. A project at 59.94 gives
    // "59.940", finds nothing, and m_fpsValue still holds 59.94.
    int found = -1;
    for (int i = 0; i < int(std::size(kRates)); ++i)
        if (value == QLatin1String(kRates[i].value))
            found = i;
    m_fpsPop->setCurrentIndex(found);
}

// Takes effect immediately: the choice is written to the user defaults here, so Cancel does not
// take it back. The two buttons act as one either/or pair.
void ProjectSettingWindow::setAdjustMedia(bool adjust)
{
    m_adjustMedia = adjust;
    m_keepBtn->setObjectName(adjust ? QStringLiteral("ic_pm_unselect") : QStringLiteral("ic_pm_selected"));
    m_matchBtn->setObjectName(adjust ? QStringLiteral("ic_pm_selected") : QStringLiteral("ic_pm_unselect"));
    // The pair's marks, the chosen one filled: the standing choice shows at a glance.
    for (QPushButton* button : {m_keepBtn, m_matchBtn})
        button->setIcon(QIcon(ui::imageNamed(button->objectName())));
    // Qt ignores setChecked on a button that is not checkable, so this comes first. A click
    // toggles the button before the handler runs; setting both states explicitly keeps the chosen
    // button checked when it is clicked again.
    m_keepBtn->setCheckable(true);
    m_matchBtn->setCheckable(true);
    m_keepBtn->setChecked(!adjust);
    m_matchBtn->setChecked(adjust);
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    defaults.setBool(adjust, kAdjustMediaKey);
    defaults.synchronize();
}

// The rate reaches the project only if some list was used since the window was made, whichever of
// the three it was. The handler runs before hidden, so the window pointer it receives is still
// valid during the call.
void ProjectSettingWindow::doneAction()
{
    if (m_didUpdateData && m_project)
        m_project->setFps(m_fpsValue);
    m_didUpdateData = false;
    if (m_hander)
        m_hander(this, 1, m_aspectRatioType, m_resolutionType);
    hidden();
}

// Leaves the project alone. The handler still gets the current picks, which may differ from the
// project's values, so the caller has to look at the flag 0 before using them.
void ProjectSettingWindow::cancelAction()
{
    m_didUpdateData = false;
    if (m_hander)
        m_hander(this, 0, m_aspectRatioType, m_resolutionType);
    hidden();
}

// A window already on screen is only brought forward and keeps the place the user gave it.
// Otherwise it is centred over the given one: a frame at x 100 and 1420 wide puts this 420-wide
// window at 100 + 1000 / 2 = 600.
void ProjectSettingWindow::showInWindow(QWidget* window)
{
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    const QRect frame = window ? window->frameGeometry() : QRect();
    move(frame.x() + (frame.width() - width()) / 2, frame.y() + (frame.height() - height()) / 2);
    show();
}

// Ends this instance for good rather than just hiding it. The shared pointer is cleared first so
// that window() cannot return an object awaiting deletion. deleteLater is needed because this runs
// inside the clicked signal of a child button, which a direct delete would destroy in mid-call.
void ProjectSettingWindow::hidden()
{
    hide();
    if (gWindow == this)
        gWindow = nullptr;
    deleteLater();
}
