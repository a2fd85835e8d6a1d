#include "export/ExportConfigWindow.h"

#include "Core/Project/VEProject.h"
#include "export/EquipmentConfigView.h"
#include "export/ExportParamsManager.h"
#include "export/FormatConfigTab.h"
#include "export/ShareConfigView.h"
#include "projects/EditorExportParams.h"
#include "projects/TavloEditorExport.h"
#include "shell/GeneralSettings.h"
#include "uikit/EditImages.h"
#include "uikit/Localized.h"

#include "platform/foundation/NotificationCenter.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>

namespace {

constexpr int kStripHeight = 70;
const char* const kTypes[] = {"Video", "Audio", "Device", "Share"};
const char* const kIcons[] = {"ic_export_video", "ic_export_audio", "ic_export_equipment", "ic_export_ishare"};

} // namespace

ExportConfigWindow* ExportConfigWindow::window(QWidget* parent)
{
    return new ExportConfigWindow(parent);
}

ExportConfigWindow::ExportConfigWindow(QWidget* parent) : BaseWindow(parent)
{
    resize(920, 640 + kTitleBarHeight);
    setTitleBackgroundColor(QColor(0x2E, 0x2E, 0x2E));
    setTitleColor(Qt::white);
    setStyleSheet(QStringLiteral("ExportConfigWindow { background: #36353D; }"));
    contentView()->setStyleSheet(QStringLiteral("background: #36353D;"));
    m_strip = new QWidget(contentView());
    m_strip->setAttribute(Qt::WA_StyledBackground);
    m_strip->setStyleSheet(QStringLiteral("background: #2E2E2E;"));
    for (int i = 0; i < 4; ++i) {
        m_buttons[i] = new QPushButton(m_strip);
        m_buttons[i]->setFlat(true);
        m_buttons[i]->setIconSize(QSize(24, 24));
        m_buttons[i]->setGeometry(40 + i * 110, 4, 90, 62);
        m_buttons[i]->setStyleSheet(QStringLiteral("QPushButton { border: none; padding-bottom: 22px; }"));
        m_labels[i] = new QLabel(m_strip);
        QFont font = m_labels[i]->font();
        font.setPointSize(13);
        font.setWeight(QFont::Medium);
        m_labels[i]->setFont(font);
        m_labels[i]->setAlignment(Qt::AlignCenter);
        m_labels[i]->setGeometry(40 + i * 110, 42, 90, 20);
        m_labels[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(m_buttons[i], &QPushButton::clicked, this, [this, i] { select(QString::fromLatin1(kTypes[i])); });
    }
    m_mark = new QWidget(m_strip);
    m_mark->setAttribute(Qt::WA_StyledBackground);
    m_mark->setStyleSheet(QStringLiteral("background: #C04CF8;"));
    m_mark->setGeometry(0, kStripHeight - 3, 40, 3);
    m_container = new QWidget(contentView());
    m_testExport = new QPushButton(m_strip);
    m_testExport->hide();
    connect(m_testExport, &QPushButton::clicked, this, &ExportConfigWindow::testExportBtnClicked);

    // The tabs find their lists in the store.
    ExportParamsManager::defaultManager();
    updateLanguage();
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
}

ExportConfigWindow::~ExportConfigWindow()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void ExportConfigWindow::setProject(std::shared_ptr<VEProject> project)
{
    m_project = std::move(project);
    if (m_project && !std::dynamic_pointer_cast<TavloEditorExport>(m_project->editorExport()))
        m_project->setEditorExport(std::make_shared<TavloEditorExport>());
    refreshUI();
}

void ExportConfigWindow::select(const QString& type)
{
    if (const auto s = m_project ? std::dynamic_pointer_cast<TavloEditorExport>(m_project->editorExport()) : nullptr)
        s->selectedExportType = type;
    refreshUI();
}

ExportConfigTab* ExportConfigWindow::makeTab(int target)
{
    switch (target) {
    case 0: return new VideoConfigView(m_container);
    case 1: return new AudioConfigView(m_container);
    case 2: return new EquipmentConfigView(m_container);
    default: return new ShareConfigView(m_container);
    }
}

ExportConfigTab* ExportConfigWindow::currentTab() const
{
    for (const auto& tab : m_tabs)
        if (tab && !tab->isHidden())
            return tab;
    return nullptr;
}

void ExportConfigWindow::layoutContent()
{
    const int width = contentView()->width();
    m_strip->setGeometry(0, 0, width, kStripHeight);
    m_container->setGeometry(0, kStripHeight, width, contentView()->height() - kStripHeight);
    for (const auto& tab : m_tabs)
        if (tab)
            tab->setGeometry(m_container->rect());
}

void ExportConfigWindow::resizeEvent(QResizeEvent* event)
{
    BaseWindow::resizeEvent(event);
    layoutContent();
}

void ExportConfigWindow::refreshUI()
{
    layoutContent();
    if (m_project)
        m_project->save();
    for (int i = 0; i < 4; ++i) {
        m_buttons[i]->setIcon(editimages::named(QString::fromLatin1(kIcons[i]) + QStringLiteral("_nor")));
        m_labels[i]->setStyleSheet(QStringLiteral("color: rgba(255,255,255,102); background: transparent;"));
    }
    removePopView();
    for (const auto& tab : m_tabs)
        if (tab)
            tab->hide();

    const auto s = m_project ? std::dynamic_pointer_cast<TavloEditorExport>(m_project->editorExport()) : nullptr;
    int chosen = -1;
    for (int i = 0; i < 4 && s; ++i)
        if (s->selectedExportType == QLatin1String(kTypes[i]))
            chosen = i;
    if (chosen < 0) {
        m_mark->move(-m_mark->width() / 2, m_mark->y());
        return;
    }
    if (!m_tabs[chosen])
        m_tabs[chosen] = makeTab(chosen);
    ExportConfigTab* tab = m_tabs[chosen];
    tab->setGeometry(m_container->rect());
    tab->show();
    m_buttons[chosen]->setIcon(editimages::named(QString::fromLatin1(kIcons[chosen]) + QStringLiteral("_sel")));
    m_labels[chosen]->setStyleSheet(QStringLiteral("color: #C04CF8; background: transparent;"));
    tab->setProject(m_project);
    QPointer<ExportConfigWindow> self(this);
    tab->setExportHandle([self](const std::shared_ptr<EditorExportParams>& params) {
        if (!self)
            return;
        self->removeContentView();
        if (self->exportHandler)
            self->exportHandler(self, params);
    });
    tab->setCancelHandle([self] {
        if (!self)
            return;
        self->removeContentView();
        self->hide();
        if (self->cancelHandle)
            self->cancelHandle(self);
    });

    auto* slide = new QPropertyAnimation(m_mark, "pos", m_mark);
    const QLabel* label = m_labels[chosen];
    slide->setEndValue(QPoint(label->geometry().center().x() - m_mark->width() / 2, m_mark->y()));
    slide->setDuration(200);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void ExportConfigWindow::testExportBtnClicked()
{
    if (testExportHandle)
        testExportHandle(this);
}

void ExportConfigWindow::removePopView()
{
    for (const auto& tab : m_tabs)
        if (tab)
            tab->removePopView();
}

void ExportConfigWindow::removeContentView()
{
    removePopView();
    for (auto& tab : m_tabs) {
        if (!tab)
            continue;
        tab->hide();
        tab->deleteLater();
        tab = nullptr;
    }
}

void ExportConfigWindow::closeEvent(QCloseEvent* event)
{
    // The title bar's close button (or the window manager's) cancels; a
    // window the tabs already ended is only hidden by then.
    if (isVisible()) {
        removeContentView();
        if (cancelHandle)
            cancelHandle(this);
    }
    event->accept();
}

void ExportConfigWindow::updateLanguage()
{
    const auto& s = GeneralSettings::defaults();
    setTitle(s.localizedString(QStringLiteral("Export")));
    for (int i = 0; i < 4; ++i)
        m_labels[i]->setText(s.localizedString(QString::fromLatin1(kTypes[i])));
}
