/*
 * Edits the export preset for sharing, where the platform named in the set decides which aspect
 * ratios and resolutions are offered. `setProject` takes the share set from the project's export
 * settings and hands it to `setParams`, which fills the lists, replaces stored values that are not
 * on offer, and then refreshes quality and size. Name, folder, ratio and resolution edits end in
 * `finished`, which tells the owner and recomputes the sizes; a quality step only updates the
 * view. A warning appears above the rows when the project's ratio differs from the chosen one.
 */
#include "export/ExportVideoShareParamsView.h"

#include "Core/Export/VEConvertManager.h"
#include "Core/Project/VEAspectRatio.h"
#include "Core/Project/VEProject.h"
#include "export/ExportChoices.h"
#include "export/ExportParamsManager.h"
#include "export/ExportRowKit.h"
#include "projects/EditorExportParams.h"
#include "projects/TavloEditorExport.h"
#include "shell/GeneralSettings.h"
#include "uikit/BasePopView.h"
#include "uikit/GuideStringAlertWindow.h"
#include "uikit/Localized.h"
#include "uikit/TavloProModel.h"
#include "uikit/ZStepSlider.h"

#include "platform/foundation/NotificationCenter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int kShareLeft = 20;
constexpr int kShareValueX = 150;
// Sets both the tip's height and how far the rows move down for it, so the two cannot drift apart.
constexpr int kShareTipHeight = 76;

} // namespace

ExportVideoShareParamsView::ExportVideoShareParamsView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("ExportVideoShareParamsView { background: #1F1F1F; border-radius: 4px; }"));
    using namespace exportrowkit;
    m_tip = new QWidget(this);
    m_tip->setAttribute(Qt::WA_StyledBackground);
    m_tip->setStyleSheet(QStringLiteral("background: rgba(255,255,255,13);"));
    m_tip->setGeometry(kShareLeft, 10, 420, kShareTipHeight);
    m_tipL = value(m_tip, 10, 6, 400);
    m_tipL->setWordWrap(true);
    QFont tipFont = m_tipL->font();
    tipFont.setPointSize(11);
    m_tipL->setFont(tipFont);
    // Replaces the 20-point height given by `value`, which would cut off the wrapped text; 76 - 8
    // leaves 68.
    m_tipL->setGeometry(10, 4, 400, kShareTipHeight - 8);

    // The controls below the tip live in one widget, so showing or hiding the tip needs a single
    // move.
    m_rows = new QWidget(this);
    m_nameL = caption(m_rows, kShareLeft, 2);
    m_name = nameField(m_rows, kShareValueX, 0, 300, [this](const QString& text) {
        if (!m_project)
            return;
        commitFileName(*m_project, text);
        finished();
    });
    m_saveL = caption(m_rows, kShareLeft, 40);
    m_path = value(m_rows, kShareValueX, 40, 220);
    m_path->setStyleSheet(m_path->styleSheet() + QStringLiteral("background: rgba(255,255,255,41); border-radius: 4px;"));
    m_browse = new QPushButton(m_rows);
    m_browse->setGeometry(kShareValueX + 228, 38, 72, 24);
    m_browse->setStyleSheet(QStringLiteral("background: rgba(255,255,255,102); border-radius: 4px; color: rgba(255,255,255,222);"));
    connect(m_browse, &QPushButton::clicked, this, &ExportVideoShareParamsView::browseAction);
    m_qualityL = caption(m_rows, kShareLeft, 80);
    m_slider = qualitySlider(m_rows, kShareValueX + 10, 80, 280, m_steps);
    m_slider->currentSlectedValue = [this](float, qint64 index) { chooseStep(int(index)); };
    m_ratioL = caption(m_rows, kShareLeft, 130);
    m_ratio = new BasePopView(m_rows);
    m_ratio->setGeometry(kShareValueX, 126, 200, 28);
    m_ratio->setBoardColor(QColor(255, 255, 255, 41));
    // Pop-up picks arrive as unsigned indexes; the choose methods check them against the current
    // lists.
    m_ratio->setHander([this](quint64 i) { chooseRatio(int(i)); });
    m_resolutionL = caption(m_rows, kShareLeft, 170);
    m_resolutionPop = new BasePopView(m_rows);
    m_resolutionPop->setGeometry(kShareValueX, 166, 200, 28);
    m_resolutionPop->setBoardColor(QColor(255, 255, 255, 41));
    m_resolutionPop->setHander([this](quint64 i) { chooseResolution(int(i)); });
    m_timeL = caption(m_rows, kShareLeft, 210);
    m_time = value(m_rows, kShareValueX, 210, 200);
    m_sizeL = caption(m_rows, kShareLeft, 246);
    m_size = value(m_rows, kShareValueX, 246, 200);
    m_answer = exportrowkit::helpButton(m_rows, kShareValueX + 205, 247);
    connect(m_answer, &QToolButton::clicked, this, &ExportVideoShareParamsView::sizeGuideClicked);
    m_rows->setGeometry(0, 10, 460, 290);
    // No set exists yet, so this call only writes texts.
    updateLanguage();
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
}

ExportVideoShareParamsView::~ExportVideoShareParamsView()
{
    // The observer's lambda holds a bare `this`, so it must go before the view does.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

// The project is stored before `setParams` is called, because filling the lists needs both.
void ExportVideoShareParamsView::setProject(std::shared_ptr<VEProject> project)
{
    m_project = std::move(project);
    if (!m_project)
        return;
    // The cast gives null when the settings are absent or of another kind. The view then has no
    // set, and ratio, resolution and quality picks do nothing.
    auto settings = std::dynamic_pointer_cast<TavloEditorExport>(m_project->editorExport());
    m_name->setText(exportrowkit::exportName(*m_project));
    exportrowkit::showFolder(m_path, exportrowkit::exportFolder(*m_project));
    m_time->setText(TavloProModel::shareModel().completeTimeFormat(false, m_project->duration()));
    setParams(settings ? settings->shareExportParams() : nullptr);
}

// The order matters: the fill sets the slider's index, which `refreshQualityUI` reads, and settles
// the values from which the size range is worked out.
void ExportVideoShareParamsView::setParams(std::shared_ptr<EditorExportParams> params)
{
    m_params = std::move(params);
    if (!m_params)
        return;
    updateVideoParamsWithVideoType(m_params->deviceNameString);
    refreshQualityUI();
    refreshFileSizeUI();
}

// Writes to the set as well as to the controls: a missing or unoffered ratio, resolution or bit
// rate is replaced, so that what is shown and what is stored agree.
void ExportVideoShareParamsView::updateVideoParamsWithVideoType(const QString& platform)
{
    if (!m_params || !m_project)
        return;
    const auto catalogue = VEConvertManager::defaultManager();
    // Step 2, labelled "Better", is the default for a set without a bit rate. It must be in place
    // before `qualityStep` derives the slider's position from the set.
    if (m_params->video_bitrates.isEmpty())
        m_params->video_bitrates = exportchoices::bitRateOfStep(*m_params, 2);
    m_slider->setIndex(exportchoices::qualityStep(*m_params));
    m_slider->resetDotWithIndexOnlyUI(m_slider->index());

    m_ratios = TavloEditorExport::propertionFromName(platform);
    // Prefers 16:9 when the platform has it, otherwise the first ratio. `value(0)` gives an empty
    // string for an empty list, where `first()` must not be called.
    if (m_params->sharePlatScale.isEmpty())
        m_params->sharePlatScale = m_ratios.contains(QStringLiteral("16:9")) ? QStringLiteral("16:9") : m_ratios.value(0);
    if (!m_ratios.contains(m_params->sharePlatScale) && !m_ratios.isEmpty())
        m_params->sharePlatScale = m_ratios.first(); // the pop-up shows what is exported
    m_ratio->setItems(m_ratios);
    // An empty list makes `indexOf` return -1, which as an unsigned index would be a huge number;
    // the lower bound turns it into 0.
    m_ratio->setIndexOfSelected(quint64(std::max<qsizetype>(0, m_ratios.indexOf(m_params->sharePlatScale))));

    // A project without an aspect ratio counts as different, so the warning is shown for it.
    const bool same = m_project->aspectRatio() &&
                      m_project->aspectRatio()->aspectRatioType() == exportchoices::ratioTypeOfScale(m_params->sharePlatScale);
    m_tip->setVisible(!same);
    // Without the tip the rows start at 10. With it they start at 76 + 16 = 92, which is 6 below
    // the tip's end at 86.
    m_rows->move(0, same ? 10 : kShareTipHeight + 16);

    // The resolutions depend on the ratio, so this must follow the ratio corrections above.
    m_resolutions = TavloEditorExport::videoQualitySizeWithSharePlatName(platform, m_params->sharePlatScale);
    int at = int(m_resolutions.indexOf(m_params->resolutions));
    if (at < 0 && !m_resolutions.isEmpty()) {
        at = 0;
        m_params->resolutions = m_resolutions.first(); // the pop-up shows what is exported
    }
    m_resolutionPop->setItems(m_resolutions);
    if (at >= 0)
        m_resolutionPop->setIndexOfSelected(quint64(at));
    // Comes last, when the ratio and resolution in the set are final.
    ExportParamsManager::defaultManager().updateParamsSize(*m_params, *m_project);
}

// `isHidden` reads the tip's own flag. `isVisible` would also be false whenever the view itself is
// not on screen, and so could not tell whether the warning applies.
bool ExportVideoShareParamsView::warningShown() const
{
    return !m_tip->isHidden();
}

void ExportVideoShareParamsView::refreshQualityUI()
{
    exportrowkit::highlightStep(m_slider, m_steps, int(m_slider->index()));
}

void ExportVideoShareParamsView::refreshFileSizeUI()
{
    if (m_params && m_project)
        m_size->setText(exportchoices::shareSizeRange(*m_params, m_project->duration()));
}

void ExportVideoShareParamsView::chooseStep(int step)
{
    if (!m_params)
        return;
    m_params->video_bitrates = exportchoices::bitRateOfStep(*m_params, step);
    // The index must be stored first, because `refreshQualityUI` takes the step from the slider
    // and not from the argument.
    m_slider->setIndex(step);
    refreshQualityUI();
    refreshFileSizeUI();
}

// Writes the ratio only. The resolution list and the tip follow when
// `updateVideoParamsWithVideoType` runs again, which this method does not do itself.
void ExportVideoShareParamsView::chooseRatio(int index)
{
    if (!m_params || index < 0 || index >= m_ratios.size())
        return;
    m_params->sharePlatScale = m_ratios.at(index);
    finished();
}

void ExportVideoShareParamsView::chooseResolution(int index)
{
    if (!m_params || index < 0 || index >= m_resolutions.size())
        return;
    m_params->resolutions = m_resolutions.at(index);
    finished();
}

// The owner is called first, so changes its handler makes to the set are included in the size and
// range worked out afterwards.
void ExportVideoShareParamsView::finished()
{
    if (m_finish)
        m_finish(this, 0);
    if (m_params && m_project)
        ExportParamsManager::defaultManager().updateParamsSize(*m_params, *m_project);
    refreshFileSizeUI();
}

// A cancelled dialog ends here, with no report to the owner.
void ExportVideoShareParamsView::browseAction()
{
    if (!m_project || !exportrowkit::browseFolder(*m_project, this))
        return;
    exportrowkit::showFolder(m_path, exportrowkit::exportFolder(*m_project));
    finished();
}

void ExportVideoShareParamsView::sizeGuideClicked()
{
    exportrowkit::showSizeHelp(m_bubble, m_answer);
}

// Puts away what may be open over the view: the help bubble, if one was ever made, and both
// pop-ups.
void ExportVideoShareParamsView::removePopView()
{
    if (m_bubble)
        m_bubble->hiddenWithNoResponse();
    m_ratio->reset();
    m_resolutionPop->reset();
}

void ExportVideoShareParamsView::updateLanguage()
{
    const auto& s = GeneralSettings::defaults();
    const auto colon = [&](const char* text) { return s.localizedString(QString::fromLatin1(text)) + QLatin1Char(':'); };
    m_tipL->setText(s.localizedString(QStringLiteral(
        "The current project settings are inconsistent with the platform settings. If you continue to export, the "
        "black background will be automatically filled.")));
    m_nameL->setText(colon("File Name"));
    m_qualityL->setText(colon("Quality"));
    m_saveL->setText(colon("Save to"));
    m_ratioL->setText(colon("Aspect Ratio"));
    m_timeL->setText(colon("Duration"));
    m_sizeL->setText(colon("File Size"));
    m_resolutionL->setText(colon("Resolution"));
    m_browse->setText(s.localizedString(QStringLiteral("Browse")));
    // The step labels are placed again because translated names have other widths.
    exportrowkit::labelSteps(m_slider, m_steps);
    // Runs the whole fill again, including its corrections to the set. The pointer is passed by
    // value, so `setParams` can move it back into `m_params` without losing it.
    if (m_params)
        setParams(m_params);
}
