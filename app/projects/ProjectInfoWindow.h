#pragma once
// A small window over a parent that shows one saved project ("Project Info")
// or one media-bin item ("Media Info"): its name, which can be edited, its
// file's path as a link that shows the file in the file manager, and a
// column of label and value rows (`MediaInfoItemView`).
#include "projects/ProjectInfo_ZipModel.h"
#include "projects/TLMediaSource.h"
#include "uikit/BaseWindow.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

class MediaInfoItemView : public QWidget {
    Q_OBJECT
public:
    explicit MediaInfoItemView(QWidget* parent = nullptr);

    void setIsProject(bool isProject) { m_isProject = isProject; }
    void setItemType(uint64_t type);
    uint64_t itemType() const { return m_itemType; }
    void setValueString(const QString& value);
    QLabel* titleLbl() const { return m_titleLbl; }
    QLabel* valueLbl() const { return m_valueLbl; }

    static QString titleForType(uint64_t type, bool isProject);

private:
    bool m_isProject = false;
    uint64_t m_itemType = 0;
    QLabel* m_titleLbl;
    QLabel* m_valueLbl;
};

class ProjectInfoWindow : public BaseWindow {
    Q_OBJECT
public:
    static ProjectInfoWindow* infoWindow();
    static ProjectInfoWindow* current();

    ~ProjectInfoWindow() override;

    void setProject_zipModel(const ProjectInfoRecord& record);
    void setMediaSource(const std::shared_ptr<TLMediaSource>& item);
    void showInWindow(QWidget* parent);
    void hidden();
    void updateLanguage();

    // Starts editing the name, or ends it and applies the edited text.
    void editName();
    void applyEditedName();
    void showFilePath();
    void setRevealHandler(std::function<void(const QString&)> handler) { m_reveal = std::move(handler); }

    const std::vector<uint64_t>& itemTypes() const { return m_itemTypes; }
    std::vector<MediaInfoItemView*> rows() const;
    QLineEdit* nameField() const { return m_nameField; }
    QPushButton* filePathBtn() const { return m_filePathBtn; }
    QString lastMessage() const { return m_lastMessage; }

    static QString validStringFromProjectModelWithType(const ProjectInfo_ZipModel& record, uint64_t type);
    static QString validStringFromMediaSourceWithType(const TLMediaSource& item, uint64_t type);
    // The new name of a media item: the text with the old name's extension
    // added when it lacks it (and no bare "." for a name without one).
    static QString mediaFileNameForEdit(const QString& oldName, const QString& text);
    static QString fileSizeStringWithPath(const QString& path);

private:
    ProjectInfoWindow();
    void showPath(const QString& path);
    void setItemTypes(const std::vector<uint64_t>& types);

    ProjectInfoRecord m_record;
    std::shared_ptr<TLMediaSource> m_media;
    std::vector<uint64_t> m_itemTypes;
    QWidget* m_panel;
    QLineEdit* m_nameField;
    QPushButton* m_nameEditBtn;
    QPushButton* m_filePathBtn;
    QString m_lastMessage;
    std::function<void(const QString&)> m_reveal;
};
