#pragma once
// The Info tab: read-only facts about the selected clip (video, audio or
// picture) or, with no clip, the open project, one labelled row each; the
// clip's display name or the project's name can be renamed, and the clip's
// file or the project's package revealed in the file manager. A clip rename
// changes only the display name and is reported; a project rename is done
// here through the project store and announced with "TLProjectInfoDidUpdateNoti".
//
// A project name holding "/" or ":", or one whose package file already
// exists beside the project's package, is refused before any file is touched.

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class CustomTextField;
class QPushButton;
class SoundModel;
class VEProject;
class VESource;
struct TLMediaSource;

class VideoEdit_InfoView : public QWidget {
    Q_OBJECT
public:
    explicit VideoEdit_InfoView(QWidget* parent = nullptr);
    ~VideoEdit_InfoView() override;

    // With none only clears the property.
    void setVeSource(std::shared_ptr<VESource> source);
    const std::shared_ptr<VESource>& veSource() const { return veSource_; }
    void setProject(std::shared_ptr<VEProject> project);
    const std::shared_ptr<VEProject>& project() const { return project_; }
    void setItemTypes(std::vector<unsigned> types);
    const std::vector<unsigned>& itemTypes() const { return itemTypes_; }
    QString validStringFromMediaSourceWithItemType(unsigned type) const;
    void setInfoUpdateHandle(std::function<void(VideoEdit_InfoView*)> handle) { infoUpdateHandle_ = std::move(handle); }

    // Starts renaming: the field shows the name without its extension.
    void editName();
    // Ends renaming with the field's text.
    void nameEditingEnded();
    void showFilePath();

    // The refusal message for a new project name, or empty when it may be used.
    static QString refusalForProjectName(const QString& name, const QString& packagePath);

    CustomTextField* nameField() const { return nameField_; }
    QPushButton* nameEditBtn() const { return nameEditBtn_; }
    QPushButton* filePathBtn() const { return filePathBtn_; }
    int headerHeight() const;
    // The rows' value texts, top to bottom.
    QStringList rowValues() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool isTexture() const;
    void styleFilePath(const QString& path, bool found);
    void renameProject(const QString& text);
    void showAlert(const QString& message);
    QString soundValue(const char* key) const;

    std::shared_ptr<VESource> veSource_;
    std::shared_ptr<VEProject> project_;
    std::vector<unsigned> itemTypes_;
    std::shared_ptr<TLMediaSource> mediaSource_;
    std::shared_ptr<SoundModel> soundModel_;
    bool editing_ = false;
    std::function<void(VideoEdit_InfoView*)> infoUpdateHandle_;
    QWidget* contendView_;
    CustomTextField* nameField_;
    QPushButton* nameEditBtn_;
    QPushButton* filePathBtn_;
};
