#include "export/ExportConfigTab.h"

#include "Core/Project/VEProject.h"
#include "export/ExportParamsManager.h"
#include "projects/EditorExportParams.h"
#include "projects/TavloEditorExport.h"
#include "shell/GeneralSettings.h"
#include "uikit/Localized.h"
#include "uikit/TLAlertView.h"

#include "platform/foundation/NotificationCenter.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kListWidth = 200;
constexpr int kBottomHeight = 60;

QVBoxLayout* column(QScrollArea* scroll)
{
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch(1);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 8px; }"
                       "QScrollBar::handle:vertical { background: rgba(255,255,255,60); border-radius: 4px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { height: 0px; }"));
    return layout;
}

QList<QWidget*> rowsOf(QVBoxLayout* layout)
{
    QList<QWidget*> rows;
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget* w = layout->itemAt(i)->widget())
            rows << w;
    return rows;
}

void clear(QVBoxLayout* layout)
{
    for (QWidget* w : rowsOf(layout)) {
        layout->removeWidget(w);
        w->hide();
        w->deleteLater();
    }
}

} // namespace

ExportConfigTab::ExportConfigTab(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("ExportConfigTab { background: #1F1F1F; }"));
    m_listScroll = new QScrollArea(this);
    m_listScroll->setStyleSheet(QStringLiteral("QScrollArea { background: rgba(255,255,255,5); }"));
    m_list = column(m_listScroll);
    m_paramScroll = new QScrollArea(this);
    m_paramScroll->setStyleSheet(QStringLiteral("QScrollArea { background: #1F1F1F; }"));
    m_params = column(m_paramScroll);
    m_exportBtn = new QPushButton(this);
    m_cancelBtn = new QPushButton(this);
    m_exportBtn->setStyleSheet(QStringLiteral("background: #C04CF8; border-radius: 6px; color: rgba(255,255,255,222);"));
    m_cancelBtn->setStyleSheet(
        QStringLiteral("background: rgba(255,255,255,41); border-radius: 6px; color: rgba(255,255,255,222);"));
    for (QPushButton* b : {m_exportBtn, m_cancelBtn}) {
        QFont font = b->font();
        font.setPointSize(13);
        font.setWeight(QFont::Medium);
        b->setFont(font);
    }
    connect(m_exportBtn, &QPushButton::clicked, this, &ExportConfigTab::exportAction);
    connect(m_cancelBtn, &QPushButton::clicked, this, &ExportConfigTab::cancelAction);
    // Scrolling either table closes an open pop-up list or bubble.
    for (QScrollArea* s : {m_listScroll, m_paramScroll})
        connect(s->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { removePopView(); });

    resize(720, 560);
    updateLanguage();
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
}

ExportConfigTab::~ExportConfigTab()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void ExportConfigTab::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int h = height() - kBottomHeight;
    m_listScroll->setGeometry(0, 0, kListWidth, h);
    m_paramScroll->setGeometry(kListWidth, 0, width() - kListWidth, h);
    m_cancelBtn->setGeometry(width() - 220, h + 16, 96, 30);
    m_exportBtn->setGeometry(width() - 112, h + 16, 96, 30);
}

std::shared_ptr<TavloEditorExport> ExportConfigTab::settings() const
{
    return m_project ? std::dynamic_pointer_cast<TavloEditorExport>(m_project->editorExport()) : nullptr;
}

void ExportConfigTab::setProject(std::shared_ptr<VEProject> project)
{
    m_project = std::move(project);
    if (!m_project)
        return;
    if (!settings())
        m_project->setEditorExport(std::make_shared<TavloEditorExport>());
    chooseInitialTarget();
    reloadData();
}

void ExportConfigTab::reloadData()
{
    clearList();
    buildList();
    clearParams();
    buildParams();
}

QList<QWidget*> ExportConfigTab::listRows() const
{
    return rowsOf(m_list);
}

QList<QWidget*> ExportConfigTab::paramRows() const
{
    return rowsOf(m_params);
}

void ExportConfigTab::addListRow(QWidget* row, int height)
{
    row->setFixedHeight(height);
    m_list->insertWidget(m_list->count() - 1, row);
}

void ExportConfigTab::addParamRow(QWidget* row, int height)
{
    row->setFixedHeight(height);
    m_params->insertWidget(m_params->count() - 1, row);
}

void ExportConfigTab::replaceParamRow(int index, QWidget* row, int height)
{
    const QList<QWidget*> rows = paramRows();
    if (index < 0 || index >= rows.size()) {
        delete row;
        return;
    }
    QWidget* old = rows.at(index);
    row->setFixedHeight(height);
    m_params->insertWidget(m_params->indexOf(old), row);
    m_params->removeWidget(old);
    old->hide();
    old->deleteLater();
}

void ExportConfigTab::clearList()
{
    clear(m_list);
}

void ExportConfigTab::clearParams()
{
    clear(m_params);
}

void ExportConfigTab::expand(bool open, int scrollTo)
{
    m_isSenior = open;
    clearParams();
    buildParams();
    if (!open)
        return;
    QPointer<ExportConfigTab> self(this);
    QTimer::singleShot(150, this, [self, scrollTo] {
        if (self)
            self->m_paramScroll->verticalScrollBar()->setValue(scrollTo);
    });
}

void ExportConfigTab::exportAction()
{
    // A name being typed commits before anything is read.
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    ExportParamsManager::defaultManager().saveData();
    if (m_project)
        m_project->save();
    const auto chosen = slot();
    if (!chosen) {
        TLAlertView::alertView()->showInView(
            this, GeneralSettings::defaults().localizedString(QStringLiteral("There is no preset to export with.")));
        return;
    }
    if (m_exportHandle)
        m_exportHandle(chosen);
}

void ExportConfigTab::cancelAction()
{
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    ExportParamsManager::defaultManager().saveData();
    if (m_project)
        m_project->save();
    if (m_cancelHandle)
        m_cancelHandle();
}

void ExportConfigTab::updateLanguage()
{
    const auto& s = GeneralSettings::defaults();
    m_exportBtn->setText(s.localizedString(QStringLiteral("Export")));
    m_cancelBtn->setText(s.localizedString(QStringLiteral("Cancel")));
}
