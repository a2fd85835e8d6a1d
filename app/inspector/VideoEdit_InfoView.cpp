/*
 * Shows facts about a clip or a whole project as a column of rows, each identified by an item
 * number, and lets the user rename what is shown. setVeSource and setProject fill the header and
 * pass a list of numbers to setItemTypes, which rebuilds the rows and fetches each text from
 * validStringFromMediaSourceWithItemType. A clip takes precedence over a project wherever both are
 * set. Renaming a clip changes its asset name, while renaming a project also checks for clashes
 * and saves its package again.
 */
#include "inspector/VideoEdit_InfoView.h"

#include "projects/EditorExportParams.h"
#include "projects/EditorProjectManager.h"
#include "projects/ProjectEditorState.h"
#include "projects/ProjectInfoWindow.h"
#include "projects/ProjectInfo_ZipModel.h"
#include "projects/TLMediaSource.h"
#include "projects/TavloEditorExport.h"
#include "resources/SoundManager.h"
#include "resources/SoundModel.h"
#include "shell/TLMediaModel.h"

#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VESourceInfo.h"
#include "platform/foundation/NotificationCenter.h"
#include "uikit/AlertWindow.h"
#include "uikit/CustomTextField.h"
#include "uikit/Localized.h"
#include "uikit/OpenOutside.h"
#include "uikit/SystemColorManager.h"
#include "uikit/SystemFontManager.h"
#include "uikit/TavloProModel.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include <algorithm>

namespace {

constexpr int kInfoRowHeight = 32;
// Added to a project's name for display and removed again from what the user types.
const QString kPackageExtension = QStringLiteral(".tvpj");

QString orDash(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("--") : text;
}

// Takes seconds, not milliseconds, and formats them in the local time zone.
QString dateText(int64_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Rounds each side to a whole number, so 1919.6 by 1080 reads "1920x1080".
QString sizeText(const QSizeF& size)
{
    return QString::asprintf("%.0fx%.0f", size.width(), size.height());
}

// The order of the numbers is the order of the rows on screen, and
// validStringFromMediaSourceWithItemType gives them their meaning. An empty list tells setVeSource
// that the type has no layout of its own.
std::vector<unsigned> rowsForSourceType(int32_t type)
{
    switch (type) {
    case 1:
        return {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13};
    case 3:
        return {1, 2, 3, 4, 8, 9, 11, 13};
    case 2:
        return {2, 3, 4, 5, 6, 0, 13};
    default:
        return {};
    }
}

QString channelText(const QString& channel)
{
    return uikit::localizedString(channel);
}

} // namespace

VideoEdit_InfoView::VideoEdit_InfoView(QWidget* parent)
    : QWidget(parent)
    , contendView_(new QWidget(this))
    , nameField_(new CustomTextField(this))
    , nameEditBtn_(new QPushButton(this))
    , filePathBtn_(new QPushButton(this))
{
    resize(300, 480);
    nameField_->setReadOnly(true);
    nameField_->setFrame(false);
    nameField_->setFocusPolicy(Qt::ClickFocus);
    nameField_->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Bold"), 13, QFont::Bold));
    nameField_->setStyleSheet(
        QStringLiteral("QLineEdit { color: rgba(255,255,255,222); background: transparent; border: none; }"));
    // Qt sends editingFinished on Return and again when the field loses focus. The flag makes sure
    // that one edit is handled once, and that nothing happens while the field is read-only.
    connect(nameField_, &QLineEdit::editingFinished, this, [this] {
        if (editing_)
            nameEditingEnded();
    });
    nameEditBtn_->setFlat(true);
    nameEditBtn_->setText(QStringLiteral("\u270E"));
    nameEditBtn_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: white; }"));
    connect(nameEditBtn_, &QPushButton::clicked, this, [this] { editName(); });
    filePathBtn_->setFlat(true);
    connect(filePathBtn_, &QPushButton::clicked, this, [this] { showFilePath(); });
}

VideoEdit_InfoView::~VideoEdit_InfoView() = default;

// Tests whether the clip's file path starts with the project's texture folder. The panel's own
// project is preferred over the clip's. An empty project path is ruled out first, because the
// prefix would then shrink to a bare "/texture".
bool VideoEdit_InfoView::isTexture() const
{
    if (!veSource_)
        return false;
    const auto project = project_ ? project_ : veSource_->project();
    if (!project || project->projectPath().isEmpty())
        return false;
    return veSource_->filePath().startsWith(project->projectPath() + QStringLiteral("/texture"));
}

// The path line occupies 40 to 60, so the rows start at 80 when it is shown and at 60 when it is
// hidden. The condition has to agree with the one that hides the button in setVeSource.
int VideoEdit_InfoView::headerHeight() const
{
    return soundModel_ || isTexture() ? 60 : 80;
}

// Underlines and colours the text like a link when the file was found, and dims it otherwise. The
// text is only for display: a click works out the path again in showFilePath.
void VideoEdit_InfoView::styleFilePath(const QString& path, bool found)
{
    filePathBtn_->setText(path);
    filePathBtn_->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 12, QFont::Normal));
    QFont font = filePathBtn_->font();
    font.setUnderline(found);
    filePathBtn_->setFont(font);
    filePathBtn_->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; text-align: left; color: %1; }")
            .arg(found ? SystemColorManager::systemColorManager().mainColor().name()
                       : QStringLiteral("rgba(255,255,255,102)")));
}

// Finds the sound and the media entry that share the clip's file path before the rows are built,
// since both the header height and the row texts depend on them. A null clip is stored, but the
// texts and rows on screen stay as they were.
void VideoEdit_InfoView::setVeSource(std::shared_ptr<VESource> source)
{
    veSource_ = std::move(source);
    if (!veSource_)
        return;
    // Cleared before the search, so a sound from the previous clip does not affect the new one.
    soundModel_.reset();
    for (const auto& sound : SoundManager::manager().allSounds)
        if (sound && sound->localFilePath() == veSource_->filePath()) {
            soundModel_ = sound;
            break;
        }
    // For textures and library sounds neither the rename button nor the path is offered.
    const bool hidden = isTexture() || soundModel_;
    nameEditBtn_->setVisible(!hidden);
    filePathBtn_->setVisible(!hidden);
    if (!hidden && !veSource_->filePath().isEmpty())
        styleFilePath(veSource_->filePath(), true);
    // Serves as the second source for codec, sample rate and channel values that the clip's own
    // info lacks.
    mediaSource_.reset();
    if (auto project = veSource_->project())
        for (const auto& item : ProjectEditorState::of(*project).mediaSources)
            if (item && item->filePath == veSource_->filePath())
                mediaSource_ = item;
    const QString name = veSource_->info() ? veSource_->info()->assetName() : QString();
    nameField_->setText(name);
    nameField_->setToolTip(name);
    const std::vector<unsigned> rows = rowsForSourceType(veSource_->sourceType());
    // A clip of another kind keeps the rows it had.
    if (!rows.empty())
        setItemTypes(rows);
    // The sound's details may arrive after the rows are first shown, so the rows are rebuilt when
    // loading succeeds. The guarded pointer becomes null if the panel is destroyed in the
    // meantime, and the callback then does nothing.
    if (soundModel_ && soundModel_->mediaInfo.isEmpty()) {
        QPointer<VideoEdit_InfoView> self(this);
        soundModel_->fetchMediaInfoComplention([self, rows](bool ok) {
            if (self && ok)
                self->setItemTypes(rows);
        });
    }
}

// Fills the panel from the project's state and its package file. It does not clear a clip set
// earlier, and such a clip still supplies the row values.
void VideoEdit_InfoView::setProject(std::shared_ptr<VEProject> project)
{
    project_ = std::move(project);
    if (!project_)
        return;
    const auto& state = ProjectEditorState::of(*project_);
    // The path counts as found only if the package exists on disk at this moment, not merely
    // because one is recorded.
    if (!state.zipPath.isEmpty() && QFileInfo::exists(state.zipPath))
        styleFilePath(state.zipPath, true);
    else
        styleFilePath(uikit::localizedString(QStringLiteral("Can't Find The Project")), false);
    nameField_->setText(state.zip_projectName + kPackageExtension);
    nameField_->setToolTip(nameField_->text());
    setItemTypes({1, 5, 6, 7, 8, 10, 11, 12, 13, 14});
}

// Replaces the rows at once instead of deferring their deletion, so it must not be called from
// inside a row's own event handler. The list is also kept in itemTypes_.
void VideoEdit_InfoView::setItemTypes(std::vector<unsigned> types)
{
    itemTypes_ = std::move(types);
    qDeleteAll(contendView_->findChildren<MediaInfoItemView*>(Qt::FindDirectChildrenOnly));
    const int header = headerHeight();
    for (size_t i = 0; i < itemTypes_.size(); ++i) {
        auto* row = new MediaInfoItemView(contendView_);
        // Rows are stacked by index below the header: with a header of 80, the third row starts at
        // 80 + 32 * 2 = 144.
        row->setGeometry(0, header + kInfoRowHeight * int(i), contendView_->width(), kInfoRowHeight);
        // A row counts as a project row only when no clip is set, the same precedence the value
        // lookup follows.
        row->setIsProject(bool(project_) && !veSource_);
        row->setItemType(itemTypes_[i]);
        row->setValueString(validStringFromMediaSourceWithItemType(itemTypes_[i]));
        row->show();
    }
}

// Works the texts out again from the clip or project and does not read them from the rows. The
// rows supply only their item numbers and their order from top to bottom.
QStringList VideoEdit_InfoView::rowValues() const
{
    auto rows = contendView_->findChildren<MediaInfoItemView*>(Qt::FindDirectChildrenOnly);
    std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
    QStringList values;
    for (auto* row : rows)
        values.append(validStringFromMediaSourceWithItemType(unsigned(row->itemType())));
    return values;
}

// Last resort for audio values: without a matching sound, or before its details have loaded, the
// answer is "--".
QString VideoEdit_InfoView::soundValue(const char* key) const
{
    if (!soundModel_ || soundModel_->mediaInfo.isEmpty())
        return QStringLiteral("--");
    return orDash(uikit::localizedString(soundModel_->mediaInfo.value(QLatin1String(key)).toString()));
}

// Looks a number up in the clip if there is one, otherwise in the project. The two sets differ: 0,
// 2, 3, 4 and 9 exist only for clips, while 10, 12 and 14 exist only for projects. A number
// without a value on its side gives "--".
QString VideoEdit_InfoView::validStringFromMediaSourceWithItemType(unsigned type) const
{
    if (veSource_) {
        const auto& source = *veSource_;
        const auto info = source.info();
        switch (type) {
        case 0:
            return orDash(QFileInfo(source.filePath()).suffix().toUpper());
        case 1:
            return TLMediaModel::validStringFromDuration(source.originalDuration());
        case 2:
            return TLMediaModel::validStringFromDuration(source.duration());
        case 3:
            return TLMediaModel::validStringFromDuration(source.startTime());
        case 4:
            return TLMediaModel::validStringFromDuration(source.endTime());
        case 5:
            return sizeText(source.originalSize());
        case 6:
            // A frame rate of 0 or less is treated as unknown, and a known one gets two decimals.
            return info && info->fps() > 0 ? QString::asprintf("%.2f", double(info->fps())) : QStringLiteral("--");
        case 7:
            if (info && !info->videoCodec().isEmpty())
                return info->videoCodec();
            return mediaSource_ ? orDash(mediaSource_->videoEncode_Type) : QStringLiteral("--");
        case 8:
            // Tries the clip's info first, then the media entry, then the sound, so the most
            // specific source wins.
            if (info && !info->audioCodec().isEmpty())
                return info->audioCodec();
            if (mediaSource_ && !mediaSource_->audioEncode_Type.isEmpty())
                return mediaSource_->audioEncode_Type;
            return soundValue("EncodeInfoAudioCodec");
        case 9:
            // A rate below 1 means unknown here and passes the question on to the next source.
            if (info && info->audioSampleRate() >= 1)
                return QString::number(info->audioSampleRate());
            if (mediaSource_ && mediaSource_->sampleRate >= 1)
                return QString::number(mediaSource_->sampleRate);
            return soundValue("EncodeInfoSample");
        case 11: {
            // A count of 0 means unknown and leads to the fallbacks. A known count above 2 ends as
            // "--" without trying them, so 6 channels show no text.
            const int channels = info ? info->audioChannel() : 0;
            if (channels == 1)
                return uikit::localizedString(QStringLiteral("Mono"));
            if (channels == 2)
                return uikit::localizedString(QStringLiteral("Stereo"));
            if (channels != 0)
                return QStringLiteral("--");
            if (mediaSource_ && !mediaSource_->audio_Channel.isEmpty())
                return channelText(mediaSource_->audio_Channel);
            return soundValue("EncodeInfoChannels");
        }
        case 13:
            // The date shown for a clip is its project's modification time.
            return source.project() ? dateText(source.project()->modifyTime()) : QStringLiteral("--");
        default:
            return QStringLiteral("--");
        }
    }
    if (!project_)
        return QStringLiteral("--");
    auto& project = *project_;
    // The cast gives null when the project's export settings are absent or of another class, and
    // the lookups below then use their defaults.
    const auto exportSettings = std::dynamic_pointer_cast<TavloEditorExport>(project.editorExport());
    const auto params = exportSettings ? exportSettings->videoExportParams() : nullptr;
    // Reads the named member of the export settings, and returns the fallback both when there are
    // no settings and when the member is empty.
    auto setting = [&](QString EditorExportParams::*field, const char* fallback) {
        const QString value = params ? (*params).*field : QString();
        return value.isEmpty() ? QString::fromLatin1(fallback) : value;
    };
    switch (type) {
    case 1:
        return TLMediaModel::validStringFromDuration(project.duration());
    case 5:
        return sizeText(project.videoSize());
    case 6:
        return QString::asprintf("%.2f", project.fps());
    case 7:
        return setting(&EditorExportParams::video_codes, "H264");
    case 8:
        return setting(&EditorExportParams::audio_codes, "AAC");
    case 10:
        return setting(&EditorExportParams::sample_rates, "44100");
    case 11:
        return channelText(setting(&EditorExportParams::channels, "Mono"));
    case 12:
        return dateText(project.createTime());
    case 13:
        return dateText(project.modifyTime());
    case 14: {
        // The package is what the user keeps; the working folder is scratch.
        const QString zipPath = ProjectEditorState::of(project).zipPath;
        // Checked each time, because the package can be moved or removed while the project is
        // open.
        return QFileInfo::exists(zipPath) ? TavloProModel::shareModel().fileSizeStringWithPath(zipPath)
                                          : QStringLiteral("--");
    }
    default:
        return QStringLiteral("--");
    }
}

// Opens the name for editing without its extension, which nameEditingEnded puts back.
void VideoEdit_InfoView::editName()
{
    editing_ = true;
    nameField_->setReadOnly(false);
    if (veSource_) {
        const QString name = veSource_->info() ? veSource_->info()->assetName() : QString();
        // Only the last extension is dropped, so "clip.final.mp4" is edited as "clip.final". A
        // name such as ".mov" has nothing before its dot and is shown whole.
        nameField_->setText(QFileInfo(name).completeBaseName().isEmpty() ? name : QFileInfo(name).completeBaseName());
    } else if (project_) {
        nameField_->setText(ProjectEditorState::of(*project_).zip_projectName);
    }
    // Focus is needed for more than typing: losing it later is one of the ways the edit gets
    // finished.
    nameField_->setFocus();
    nameField_->selectAll();
}

void VideoEdit_InfoView::nameEditingEnded()
{
    // Cleared before anything else, because a rename can open an alert, and losing focus to it
    // would otherwise start this method a second time.
    editing_ = false;
    const QString text = nameField_->text();
    if (veSource_) {
        auto info = veSource_->info();
        const QString current = info ? info->assetName() : QString();
        if (!text.isEmpty() && info) {
            // Keeps the file's extension through a rename: "clip.mp4" renamed to "intro" becomes
            // "intro.mp4", and typing "intro.mp4" gives the same result.
            const QString extension = QFileInfo(current).suffix();
            QString name = text;
            if (!extension.isEmpty() && !name.endsWith(extension))
                name += QLatin1Char('.') + extension;
            info->setAssetName(name);
            nameField_->setText(name);
        } else {
            // An empty entry, or a clip without info, brings the previous name back.
            nameField_->setText(current);
        }
        nameField_->setReadOnly(true);
        if (infoUpdateHandle_)
            infoUpdateHandle_(this);
    } else if (project_) {
        // renameProject sets the field's text itself, on success as well as on refusal.
        renameProject(text);
        nameField_->setReadOnly(true);
    }
    nameField_->setToolTip(nameField_->text());
}

// Returns the message to show, or an empty string if the name can be used. Separator characters
// are refused first, since the name becomes a file name. Without a package path there is no folder
// to search for clashes.
QString VideoEdit_InfoView::refusalForProjectName(const QString& name, const QString& packagePath)
{
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char(':')))
        return uikit::localizedString(QStringLiteral("Please try a name with fewer characters or no punctuation."));
    if (packagePath.isEmpty())
        return {};
    // Letter case is compared loosely too: a volume may ignore it.
    const QDir folder = QFileInfo(packagePath).dir();
    const QString wanted = name + kPackageExtension;
    // Hidden entries and folders count as clashes too. The project's own package is skipped, so
    // changing only the letter case, as from "Trip" to "trip", is allowed.
    for (const QString& entry : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0
            && QFileInfo(folder.filePath(entry)).absoluteFilePath() != QFileInfo(packagePath).absoluteFilePath())
            return uikit::localizedString(QStringLiteral("Rename failed. Another file with the same name already exists."));
    return {};
}

// Runs its checks before changing any state: first other projects with the same name, then an
// empty or unchanged name, then the folder on disk. Each of these exits puts the old name back in
// the field.
void VideoEdit_InfoView::renameProject(const QString& text)
{
    auto& state = ProjectEditorState::of(*project_);
    const QString restore = state.zip_projectName + kPackageExtension;
    // The field shows the extension, so a typed "Trip.tvpj" is reduced to "Trip" before it is
    // compared or stored.
    const QString name = text.endsWith(kPackageExtension) ? text.chopped(kPackageExtension.size()) : text;
    auto& store = EditorProjectManager::manager();
    // The project's own record is excluded by id, or keeping the current name would be reported as
    // a clash.
    for (const auto& record : store.N_Version_ProjectsInfo())
        if (record && record->projectName == name && record->projectID != project_->projectID()) {
            showAlert(uikit::localizedString(
                          QStringLiteral("The name '%@' is already taken. Please choose a different name."))
                          .replace(QStringLiteral("%@"), name));
            nameField_->setText(restore);
            return;
        }
    if (text.isEmpty() || name == state.zip_projectName) {
        nameField_->setText(restore);
        return;
    }
    if (const QString refusal = refusalForProjectName(name, state.zipPath); !refusal.isEmpty()) {
        showAlert(refusal);
        nameField_->setText(restore);
        return;
    }
    // Set before saving, because the package is written under the name found in the state.
    state.zip_projectName = name;
    // The temporary package is the only copy of unsaved work until the
    // project is packed under its new name, so it goes only after that.
    if (QFileInfo::exists(state.zipPath) && store.zip_SaveProject(project_, false))
        store.unSave_tempProject(project_);
    // Reads the path, name and dates again, as saving may have changed them. Listeners are
    // notified only after this, when state and panel agree.
    setProject(project_);
    foundation::NotificationCenter::defaultCenter().post(QStringLiteral("TLProjectInfoDidUpdateNoti"));
}

// Takes ownership away from the smart pointer, since the alert must outlive this call. Its own
// handler then disposes of it, deferred because the alert is still running that handler.
void VideoEdit_InfoView::showAlert(const QString& message)
{
    auto alert = AlertWindow::window().release();
    alert->setAlertString(message);
    alert->setDoneBtnTitle(uikit::localizedString(QStringLiteral("OK")));
    alert->setHander([alert](bool) { alert->deleteLater(); });
    alert->showForView(this);
}

// Opens the folder that contains the file: for "/a/b/c.mp4" that is "/a/b". A project whose
// package is missing has no path, and the click does nothing.
void VideoEdit_InfoView::showFilePath()
{
    // The file manager opens the folder; the path is one argument, never a shell's.
    QString path;
    if (veSource_)
        path = veSource_->filePath();
    else if (project_ && QFileInfo::exists(ProjectEditorState::of(*project_).zipPath))
        path = ProjectEditorState::of(*project_).zipPath;
    if (path.isEmpty())
        return;
    uikit::openOutside(QUrl::fromLocalFile(QFileInfo(path).absolutePath()), this);
}

// A click on the panel outside the field ends the edit: clearing the focus triggers
// editingFinished, which leads to nameEditingEnded.
void VideoEdit_InfoView::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (editing_)
        nameField_->clearFocus();
}

void VideoEdit_InfoView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    contendView_->setGeometry(rect());
    // The row container fills the whole panel, so it is kept at the bottom of the stack, where it
    // cannot cover the name field and the buttons.
    contendView_->lower();
    // At a width of 300 the field ends at 256 and the edit button starts at 262.
    nameField_->setGeometry(14, 12, std::max(0, width() - 14 - 44), 24);
    nameEditBtn_->setGeometry(width() - 14 - 24, 12, 24, 24);
    filePathBtn_->setGeometry(14, 40, std::max(0, width() - 28), 20);
    // Only the widths follow the panel; the vertical positions were fixed when setItemTypes built
    // the rows.
    for (auto* row : contendView_->findChildren<MediaInfoItemView*>(Qt::FindDirectChildrenOnly))
        row->resize(contendView_->width(), row->height());
}
