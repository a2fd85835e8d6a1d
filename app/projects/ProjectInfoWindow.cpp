/*
 * Shows the facts of one project or one media item in a small panel, where its name can be edited
 * and its file revealed. A setter stores the subject and drops the other kind, then calls
 * updateLanguage, which sets the title and rebuilds the rows from whichever is held. Name edits
 * end in applyEditedName, whether the button or the text field finishes them. A file-wide pointer
 * remembers the panel last shown, so that showing one hides another.
 */
#include "projects/ProjectInfoWindow.h"


#include "shell/GeneralSettings.h"
#include "projects/ProjectInfoCell.h"
#include "projects/ProjectsView.h"
#include "projects/RenameUndoLink.h"
#include "uikit/ControlText.h"
#include "uikit/Localized.h"

#include "platform/foundation/NotificationCenter.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>

namespace {

// Turns null by itself when the window is destroyed, so current() gives no dangling pointer after
// a close.
QPointer<ProjectInfoWindow> gCurrent;

QString infoText(const QString& key)
{
    return GeneralSettings::defaults().localizedString(key);
}

QString dashIfMissing(const QString& value)
{
    return value.isEmpty() ? QStringLiteral("--") : value;
}

} // namespace

// ---- Row ------------------------------------------------------------------------------------------

MediaInfoItemView::MediaInfoItemView(QWidget* parent)
    : QWidget(parent), m_titleLbl(new QLabel(this)), m_valueLbl(new QLabel(this))
{
    m_titleLbl->setStyleSheet(QStringLiteral("color: rgba(255,255,255,153);"));
    m_valueLbl->setStyleSheet(QStringLiteral("color: rgba(255,255,255,222);"));
    m_titleLbl->setGeometry(20, 0, 120, 16);
    m_valueLbl->setGeometry(140, 0, 150, 16);
}

// Titles are indexed by type, so the range check must stay ahead of the lookup. Slot 1 is blank
// because its title depends on the subject: before translation, type 1 reads "Project Duration:"
// for a project and "Media Duration:" for a media item.
QString MediaInfoItemView::titleForType(uint64_t type, bool isProject)
{
    static const char* const kTitles[] = {"Type",       "", "Duration",      "Start Time",    "End Time",
                                          "Resolution", "FPS", "Video Encoder", "Audio Encoder", "Sample Rate",
                                          "Sample Rate", "Sound Channel", "Date Created", "Date Modified", "Size"};
    if (type > 14)
        return QStringLiteral("--");
    const QString key = type == 1 ? (isProject ? QStringLiteral("Project Duration") : QStringLiteral("Media Duration"))
                                  : QString::fromLatin1(kTitles[type]);
    return infoText(key) + QLatin1Char(':');
}

// The title is worked out at once from m_isProject, so that flag has to be set first, as
// setItemTypes does.
void MediaInfoItemView::setItemType(uint64_t type)
{
    m_itemType = type;
    m_titleLbl->setText(titleForType(type, m_isProject));
}

void MediaInfoItemView::setValueString(const QString& value)
{
    m_valueLbl->setText(dashIfMissing(value));
}

// ---- Window ---------------------------------------------------------------------------------------

ProjectInfoWindow* ProjectInfoWindow::infoWindow()
{
    // Becomes the current window only in showInWindow. Closing it deletes it, while hidden()
    // leaves it alive.
    auto* window = new ProjectInfoWindow;
    window->hide();
    return window;
}

ProjectInfoWindow* ProjectInfoWindow::current()
{
    return gCurrent.data();
}

ProjectInfoWindow::ProjectInfoWindow()
{
    setAttribute(Qt::WA_DeleteOnClose);
    resize(300, 443);
    setMinimumSize(300, 443);
    setTitleColor(QColor(255, 255, 255, 222));
    contentView()->setStyleSheet(QStringLiteral("background: #1F1F1F;"));
    m_nameField = new QLineEdit(contentView());
    m_nameField->setReadOnly(true);
    m_nameField->setFrame(false);
    m_nameField->setStyleSheet(QStringLiteral("color: rgba(255,255,255,222); background: transparent; font-weight: bold;"));
    m_nameField->setGeometry(20, 16, 230, 24);
    m_nameEditBtn = new QPushButton(QStringLiteral("✎"), contentView());
    m_nameEditBtn->setFlat(true);
    m_nameEditBtn->setGeometry(256, 16, 24, 24);
    m_filePathBtn = new QPushButton(contentView());
    m_filePathBtn->setFlat(true);
    m_filePathBtn->setStyleSheet(QStringLiteral("color: #C04CF8; text-decoration: underline; text-align: left;"));
    m_filePathBtn->setGeometry(20, 48, 260, 20);
    m_panel = new QWidget(contentView());
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_panel->setStyleSheet(QStringLiteral("background: #2E2E2E;"));
    m_panel->setGeometry(0, 80, 300, 443 - kTitleBarHeight - 80);
    connect(m_nameEditBtn, &QPushButton::clicked, this, &ProjectInfoWindow::editName);
    // Return and loss of focus both end an edit. Once the first has applied the name the field is
    // read-only, so a later signal does nothing.
    connect(m_nameField, &QLineEdit::editingFinished, this, [this] {
        if (!m_nameField->isReadOnly())
            applyEditedName();
    });
    connect(m_filePathBtn, &QPushButton::clicked, this, &ProjectInfoWindow::showFilePath);
    m_reveal = &ProjectsView::revealInFileManager;
    updateLanguage();
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
}

ProjectInfoWindow::~ProjectInfoWindow()
{
    // The constructor registered the observer with `this` as owner; left in place, its callback
    // would run on a destroyed window.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

// Serves a language change and a change of subject alike: titles and some values hold translated
// text, so the rows are made anew. With neither subject held, the title stays as it was.
void ProjectInfoWindow::updateLanguage()
{
    if (m_record)
        setTitle(infoText(QStringLiteral("Project Info")));
    else if (m_media)
        setTitle(infoText(QStringLiteral("Media Info")));
    setItemTypes(m_itemTypes);
}

// Units step by 1000 and the C locale fixes the decimal point: 1500000 bytes give "1.50 MB". A
// missing file gives an empty text, which setValueString shows as "--".
QString ProjectInfoWindow::fileSizeStringWithPath(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return QString::fromLatin1("");
    return QLocale::c().formattedDataSize(info.size(), 2, QLocale::DataSizeSIFormat);
}

// Numbers are formatted as stored, so a frame rate of 0 reads "0.00", where a media item would
// show "--". Types without a case give "/".
QString ProjectInfoWindow::validStringFromProjectModelWithType(const ProjectInfo_ZipModel& r, uint64_t type)
{
    switch (type) {
    case 0: {
        static const char* const kTypes[] = {"None", "Audio", "Video", "Video+Audio"};
        return r.mediaType >= 0 && r.mediaType <= 3 ? infoText(QString::fromLatin1(kTypes[r.mediaType]))
                                                    : QStringLiteral("/");
    }
    case 1:
        return ProjectInfoCell::durationText(r.duration);
    case 5:
        return ProjectInfoCell::resolutionText(r.videoSize);
    case 6:
        return QString::asprintf("%.2f", r.fps);
    case 7:
        return r.videoFormart;
    case 8:
        return r.audioFormart;
    case 10:
        return r.sample_rates;
    case 11:
        return infoText(r.audioChannel);
    case 12:
        return ProjectInfoCell::dateText(r.createTime);
    case 13:
        return ProjectInfoCell::dateText(r.modifyTime);
    case 14:
        return fileSizeStringWithPath(r.zipPath);
    default:
        return QStringLiteral("/");
    }
}

// The sourceType codes differ from a project's mediaType: 1 is video and 3 is audio here, while 1
// is audio there. A zero duration, size, frame rate or sample rate counts as unknown and gives
// "--".
QString ProjectInfoWindow::validStringFromMediaSourceWithType(const TLMediaSource& m, uint64_t type)
{
    switch (type) {
    case 0:
        return m.sourceType == 3   ? infoText(QStringLiteral("Audio"))
            : m.sourceType == 2    ? infoText(QStringLiteral("Image"))
            : m.sourceType == 1    ? infoText(QStringLiteral("Video"))
                                   : QStringLiteral("/");
    case 1:
        return m.sourceDuration > 0 ? ProjectInfoCell::durationText(m.sourceDuration) : QStringLiteral("--");
    case 5:
        return m.sourceSize.width() > 0 && m.sourceSize.height() > 0 ? ProjectInfoCell::resolutionText(m.sourceSize)
                                                                     : QStringLiteral("--");
    case 6:
        return m.fps > 0 ? QString::asprintf("%.2f", m.fps) : QStringLiteral("--");
    case 7:
        return dashIfMissing(m.videoEncode_Type);
    case 8:
        return dashIfMissing(m.audioEncode_Type);
    case 10:
        return m.sampleRate != 0 ? QString::number(m.sampleRate) : QStringLiteral("--");
    case 11:
        return m.audio_Channel.isEmpty() ? QStringLiteral("--") : infoText(m.audio_Channel);
    case 14:
        return fileSizeStringWithPath(m.filePath);
    default:
        return QStringLiteral("/");
    }
}

void ProjectInfoWindow::setItemTypes(const std::vector<uint64_t>& types)
{
    // updateLanguage passes m_itemTypes itself; assigning a vector to itself leaves it intact, so
    // `types` still holds the list for the loop below.
    m_itemTypes = types;
    for (MediaInfoItemView* row : rows())
        delete row;
    int y = 16;
    for (uint64_t type : types) {
        auto* row = new MediaInfoItemView(m_panel);
        row->setGeometry(0, y, m_panel->width(), 16);
        if (m_record) {
            row->setIsProject(true);
            row->setItemType(type);
            row->setValueString(validStringFromProjectModelWithType(*m_record, type));
        } else if (m_media) {
            row->setItemType(type);
            row->setValueString(validStringFromMediaSourceWithType(*m_media, type));
        }
        // A child added to a parent already on screen stays hidden until it is shown.
        row->show();
        y += 32;
    }
}

std::vector<MediaInfoItemView*> ProjectInfoWindow::rows() const
{
    std::vector<MediaInfoItemView*> out;
    for (auto* row : m_panel->findChildren<MediaInfoItemView*>(Qt::FindDirectChildrenOnly))
        out.push_back(row);
    return out;
}

// The shown name carries ".tvpj", which projectName does not; applyEditedName takes it off again
// before a rename.
void ProjectInfoWindow::setProject_zipModel(const ProjectInfoRecord& record)
{
    m_record = record;
    m_media.reset();
    m_itemTypes = {1, 5, 6, 7, 8, 10, 11, 12, 13, 14};
    updateLanguage();
    m_nameField->setText(record && !record->projectName.isNull() ? record->projectName + QStringLiteral(".tvpj")
                                                                 : QString::fromLatin1(""));
    showPath(record ? record->zipPath : QString());
}

// The record must be gone before updateLanguage runs, since a held record wins over a media item
// there. The list leaves out 12 and 13, the two dates, for which a media item has no case.
void ProjectInfoWindow::setMediaSource(const std::shared_ptr<TLMediaSource>& item)
{
    m_media = item;
    m_record.reset();
    m_itemTypes = {1, 5, 6, 7, 8, 10, 11, 14};
    updateLanguage();
    m_nameField->setText(item ? item->fileName : QString());
    showPath(item ? item->filePath : QString());
}

void ProjectInfoWindow::showPath(const QString& path)
{
    // Within its 260 pixels, less the button's own margins.
    uikit::setPathText(m_filePathBtn, path, m_filePathBtn->width() - 12);
}

void ProjectInfoWindow::showInWindow(QWidget* parent)
{
    if (gCurrent && gCurrent != this)
        gCurrent->hidden();
    // Centres the panel on the parent's frame: a 1200 x 800 frame at (100, 100) gives x = 100 +
    // 900 / 2 = 550 and y = 100 + 357 / 2 = 278, the half pixel dropped.
    const QRect frame = parent ? parent->frameGeometry() : QRect();
    setGeometry(frame.x() + (frame.width() - 300) / 2, frame.y() + (frame.height() - 443) / 2, 300, 443);
    // setParent hides the widget, so show() has to follow it.
    if (parent && parentWidget() != parent)
        setParent(parent, Qt::Tool | Qt::FramelessWindowHint);
    show();
    raise();
    gCurrent = this;
}

void ProjectInfoWindow::hidden()
{
    hide();
    if (gCurrent == this)
        gCurrent = nullptr;
}

// Called with the field already open, it applies the text instead. The border is appended to the
// present style, and applyEditedName puts the plain one back.
void ProjectInfoWindow::editName()
{
    if (!m_nameField->isReadOnly()) {
        applyEditedName();
        return;
    }
    m_nameField->setReadOnly(false);
    m_nameField->setStyleSheet(m_nameField->styleSheet() + QStringLiteral(" border: 2px solid #C04CF8; border-radius: 4px;"));
    m_nameField->setFocus();
}

// Only the last suffix counts, and case matters. With "clip.mp4" as the old name, "holiday"
// becomes "holiday.mp4" and "holiday.mov" becomes "holiday.mov.mp4". An old name without a suffix
// lets the text through unchanged.
QString ProjectInfoWindow::mediaFileNameForEdit(const QString& oldName, const QString& text)
{
    const QString extension = QFileInfo(oldName).suffix();
    if (extension.isEmpty() || text.endsWith(QLatin1Char('.') + extension))
        return text;
    // "holiday." takes the extension after its own dot.
    return text.endsWith(QLatin1Char('.')) ? text + extension : text + QLatin1Char('.') + extension;
}

// With a subject held, the field ends up showing the stored name and read-only again, so an empty
// or refused text is replaced by the name still in force.
void ProjectInfoWindow::applyEditedName()
{
    const QString text = m_nameField->text();
    if (m_record) {
        const QString name = m_record->projectName;
        if (!text.isEmpty() && text != name && text != name + QStringLiteral(".tvpj")) {
            // Five is the length of ".tvpj": "Trip.tvpj" is renamed to "Trip". The bare suffix
            // leaves an empty text, which commitRename ignores.
            const QString newName = text.endsWith(QStringLiteral(".tvpj")) ? text.left(text.size() - 5) : text;
            if (auto message = ProjectInfoCell::commitRename(m_record, newName))
                m_lastMessage = *message;
            setProject_zipModel(m_record);
        }
        m_nameField->setText(m_record->projectName + QStringLiteral(".tvpj"));
    } else if (m_media) {
        if (!text.isEmpty() && text != m_media->fileName) {
            // Kept for the undo step before the name is overwritten. Only the item's fileName
            // changes here; filePath stays as it was and tells the notification's receivers which
            // item is meant.
            const QString oldName = m_media->fileName;
            m_media->fileName = mediaFileNameForEdit(oldName, text);
            if (RenameUndoLink* history = RenameUndoLink::current())
                history->renameMediaSource(m_media, m_media->fileName, oldName);
            foundation::NotificationCenter::defaultCenter().post(
                TLMediaSource::kInfoUpdateNotification, QVariantMap{{QStringLiteral("filePath"), m_media->filePath}});
        }
        m_nameField->setText(m_media->fileName);
    }
    m_nameField->setReadOnly(true);
    m_nameField->setStyleSheet(QStringLiteral("color: rgba(255,255,255,222); background: transparent; font-weight: bold;"));
}

void ProjectInfoWindow::showFilePath()
{
    const QString path = m_record ? m_record->zipPath : m_media ? m_media->filePath : QString();
    if (path.isEmpty())
        return;
    // A result of "/" counts as nothing found, and with m_reveal unset the click does nothing.
    const QString existing = ProjectsView::nearestExistingPath(path);
    if (!existing.isEmpty() && existing != QLatin1String("/") && m_reveal)
        m_reveal(existing);
}
