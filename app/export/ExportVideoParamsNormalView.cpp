/*
 * Shows and edits the basic settings of one export preset. The name and folder go into the
 * project's export settings, the quality step into the parameter set shared with the caller, so
 * the caller sees an edit without copying anything back. The project has to be set before the
 * parameters, because `setParams` ignores the call otherwise. Edits are reported through separate
 * callbacks: one for name and folder, one for quality, one for the "Advanced" toggle. A language
 * notification relabels the view in place.
 */
#include "export/ExportVideoParamsNormalView.h"

#include "Core/Project/VEProject.h"
#include "export/ExportChoices.h"
#include "export/ExportParamsManager.h"
#include "export/ExportRowKit.h"
#include "projects/EditorExportParams.h"
#include "shell/GeneralSettings.h"
#include "uikit/EditImages.h"
#include "uikit/GuideStringAlertWindow.h"
#include "uikit/Localized.h"
#include "uikit/TavloProModel.h"
#include "uikit/ZStepSlider.h"

#include "platform/foundation/NotificationCenter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int kParamsLeft = 20;
constexpr int kValueX = 130;

} // namespace

ExportVideoParamsNormalView::ExportVideoParamsNormalView(QWidget* parent) : QWidget(parent)
{
    // A QWidget subclass paints its style sheet background only with this attribute. The class
    // name in the sheet keeps the grey off the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("ExportVideoParamsNormalView { background: #1F1F1F; }"));
    using namespace exportrowkit;
    m_nameL = caption(this, kParamsLeft, 20);
    // A name typed before a project is set is dropped. The finish handler receives `m_params` as
    // it stands, which is null until a set has been shown.
    m_name = nameField(this, kValueX, 18, 300, [this](const QString& text) {
        if (!m_project)
            return;
        commitFileName(*m_project, text);
        if (m_finish)
            m_finish(m_params);
    });
    m_saveL = caption(this, kParamsLeft, 58);
    m_path = value(this, kValueX, 58, 220);
    // Appended to the existing sheet so that the value colour set by `value` survives.
    m_path->setStyleSheet(m_path->styleSheet() + QStringLiteral("background: rgba(255,255,255,41); border-radius: 4px;"));
    m_browse = new QPushButton(this);
    m_browse->setGeometry(kValueX + 228, 56, 72, 24);
    m_browse->setStyleSheet(QStringLiteral("background: rgba(255,255,255,102); border-radius: 4px; color: rgba(255,255,255,222);"));
    connect(m_browse, &QPushButton::clicked, this, &ExportVideoParamsNormalView::browseAction);

    m_qualityL = caption(this, kParamsLeft, 98);
    m_slider = qualitySlider(this, kValueX + 10, 98, 280, m_steps);
    // Only the slider's own report comes through here. `chooseStep` moves the thumb back with the
    // call that makes no report, so the two do not loop.
    m_slider->currentSlectedValue = [this](float, qint64 index) { chooseStep(int(index)); };

    m_resolutionRow = new QWidget(this);
    m_resolutionRow->setGeometry(0, 148, 460, 28);
    m_resolutionL = caption(m_resolutionRow, kParamsLeft, 4);
    m_resolution = value(m_resolutionRow, kValueX, 4, 200);

    // Duration, size and the toggle share one widget, so `layoutRows` can shift them together when
    // the resolution line comes or goes.
    m_timeRow = new QWidget(this);
    m_timeL = caption(m_timeRow, kParamsLeft, 4);
    m_time = value(m_timeRow, kValueX, 4, 200);
    m_sizeL = caption(m_timeRow, kParamsLeft, 40);
    m_size = value(m_timeRow, kValueX, 40, 200);
    m_answer = exportrowkit::helpButton(m_timeRow, kValueX + 205, 41);
    connect(m_answer, &QToolButton::clicked, this, &ExportVideoParamsNormalView::sizeGuideClicked);
    m_senior = new QToolButton(m_timeRow);
    m_senior->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_senior->setAutoRaise(true);
    m_senior->setStyleSheet(QStringLiteral("color: rgba(255,255,255,222);"));
    m_senior->setGeometry(kParamsLeft - 4, 76, 140, 24);
    connect(m_senior, &QToolButton::clicked, this, &ExportVideoParamsNormalView::expanAction);
    // These calls come last because they touch widgets made above: `setItemType` moves both row
    // widgets, and `setIsExpand` ends in `updateLanguage`, which writes to the labels and buttons.
    setItemType(1);
    setIsExpand(false);
    updateLanguage();
    // The lambda holds a bare `this`. Passing `this` as owner as well is what lets the destructor
    // remove the observer.
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
}

ExportVideoParamsNormalView::~ExportVideoParamsNormalView()
{
    // Without this, a language change after the view is gone would call into a destroyed object.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void ExportVideoParamsNormalView::setItemType(int type)
{
    m_itemType = type;
    if (type == 1)
        m_resolutionRow->show();
    else if (type == 2)
        m_resolutionRow->hide();
    layoutRows();
}

void ExportVideoParamsNormalView::layoutRows()
{
    // The duration row sits 65 points below the quality row with the
    // resolution line, 29 without it.
    const int top = m_itemType == 2 ? 148 : 184;
    // The last control, the toggle, ends at 76 + 24 = 100, inside the height of 110. A top of 184
    // clears the resolution row, which ends at 148 + 28 = 176.
    m_timeRow->setGeometry(0, top, 460, 110);
}

// Keeps the shared object itself, not a copy, and refills the fields from it and the project. Call
// it again after the set is changed elsewhere, since the view is not told of such changes.
void ExportVideoParamsNormalView::setParams(std::shared_ptr<EditorExportParams> params)
{
    if (!params || !m_project)
        return;
    m_params = std::move(params);
    m_name->setText(exportrowkit::exportName(*m_project));
    const int step = exportchoices::qualityStep(*m_params);
    m_slider->setIndex(step);
    // The index is read back from the slider, so the bright label and the thumb agree on the step
    // the slider holds.
    exportrowkit::highlightStep(m_slider, m_steps, int(m_slider->index()));
    m_time->setText(TavloProModel::shareModel().completeTimeFormat(false, m_project->duration()));
    exportrowkit::showFolder(m_path, exportrowkit::exportFolder(*m_project));
    // Has to run before `videoSize` is read below, so the line shows the size this call leaves in
    // the set. A size of 1920 by 1080 is shown as "1920 X 1080", without decimals.
    ExportParamsManager::defaultManager().updateParamsSize(*m_params, *m_project);
    m_resolution->setText(QStringLiteral("%1 X %2")
                              .arg(m_params->videoSize.width(), 0, 'f', 0)
                              .arg(m_params->videoSize.height(), 0, 'f', 0));
    updateFileSize();
}

void ExportVideoParamsNormalView::updateFileSize()
{
    if (!m_params || !m_project)
        return;
    m_size->setText(exportchoices::sizeRange(*m_params, m_project->duration()));
}

void ExportVideoParamsNormalView::chooseStep(int step)
{
    if (!m_params)
        return;
    m_params->video_bitrates = exportchoices::bitRateOfStep(*m_params, step);
    // An audio export carries the same rate in both fields, so a step must change the two
    // together.
    if (m_params->exportType == QLatin1String("Audio"))
        m_params->audio_bitrates = m_params->video_bitrates;
    // The rate is already in the set here, so the size range and the change handler both work from
    // the new value.
    exportrowkit::highlightStep(m_slider, m_steps, step);
    updateFileSize();
    if (m_change)
        m_change();
}

// Changes only the look. The expand callback is left to `expanAction`, so an owner can set the
// state from code without being called back.
void ExportVideoParamsNormalView::setIsExpand(bool expand)
{
    m_expand = expand;
    const QIcon icon = editimages::named(expand ? QStringLiteral("ic_export_xiala") : QStringLiteral("ic_export_shouqi"));
    m_senior->setIcon(icon);
    updateLanguage();
}

void ExportVideoParamsNormalView::browseAction()
{
    if (!m_project || !exportrowkit::browseFolder(*m_project, this))
        return;
    exportrowkit::showFolder(m_path, exportrowkit::exportFolder(*m_project));
    if (m_finish)
        m_finish(m_params);
}

// The state is flipped first, so the callback receives the new one.
void ExportVideoParamsNormalView::expanAction()
{
    setIsExpand(!m_expand);
    if (m_expandBlock)
        m_expandBlock(m_expand);
}

void ExportVideoParamsNormalView::sizeGuideClicked()
{
    exportrowkit::showSizeHelp(m_bubble, m_answer);
}

// The bubble is hidden but stays owned, ready for the next click on "?".
void ExportVideoParamsNormalView::removePopView()
{
    if (m_bubble)
        m_bubble->hiddenWithNoResponse();
}

void ExportVideoParamsNormalView::updateLanguage()
{
    const auto& s = GeneralSettings::defaults();
    const auto colon = [&](const char* text) { return s.localizedString(QString::fromLatin1(text)) + QLatin1Char(':'); };
    m_nameL->setText(colon("File Name"));
    m_saveL->setText(colon("Save to"));
    m_qualityL->setText(colon("Quality"));
    m_resolutionL->setText(colon("Resolution"));
    m_timeL->setText(colon("Duration"));
    m_sizeL->setText(colon("File Size"));
    QString advanced = s.localizedString(QStringLiteral("Advanced"));
    // When the icon did not load, a small triangle in the text shows the state instead. That is
    // why `setIsExpand` sets the icon first and then calls this method.
    if (m_senior->icon().isNull())
        advanced = (m_expand ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) + advanced;
    m_senior->setText(advanced);
    m_browse->setText(s.localizedString(QStringLiteral("Browse")));
    exportrowkit::labelSteps(m_slider, m_steps);
    // Until a set is shown there is no step to mark, and the labels keep the white they were
    // created with.
    if (m_params)
        exportrowkit::highlightStep(m_slider, m_steps, int(m_slider->index()));
}
