#pragma once
// The preferences window: the interface language, the four default
// folders and the stock services' keys, on three pages chosen by a side menu. It edits a working copy that
// reaches the settings only through "Save"; "Cancel" and the close button
// throw it away. The window is made once and only shown and hidden.

#include "uikit/BaseView.h"
#include "uikit/BaseWindow.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class GeneralSettingMenu;

// One entry of the side menu.
class GeneralSettingMenuItem : public QWidget {
    Q_OBJECT
public:
    explicit GeneralSettingMenuItem(QWidget* parent = nullptr);
    bool selected() const { return selected_; }
    void setSelected(bool selected);
    void setImageName(const QString& name);
    void setSelectImageName(const QString& name);
    void setTitle(const QString& title);
    const QString& title() const { return title_; }
    QLabel* menuItemLbl() const { return menuItemLbl_; }
    QPushButton* menuItemBtn() const { return menuItemBtn_; }
    void setHander(std::function<void(GeneralSettingMenuItem*)> handler) { hander_ = std::move(handler); }
    void itemAction();

protected:
    // The whole entry takes the click.
    void resizeEvent(QResizeEvent* event) override;

private:
    bool selected_ = false;
    QString imageName_, selectImageName_, title_;
    QPushButton* menuItemBtn_;
    QLabel* menuItemLbl_;
    std::function<void(GeneralSettingMenuItem*)> hander_;
};

class GeneralSettingMenu : public BaseView {
    Q_OBJECT
public:
    explicit GeneralSettingMenu(QWidget* parent = nullptr);
    int type() const { return type_; }
    void setType(int type);
    void setItemsInfo(const QList<QVariantMap>& items);
    void itemAction(GeneralSettingMenuItem* item);
    void updateLanguage() override;
    const QList<GeneralSettingMenuItem*>& itemViews() const { return itemViews_; }
    void setHander(std::function<void(GeneralSettingMenu*, int)> handler) { hander_ = std::move(handler); }

private:
    int type_ = 0;
    QList<GeneralSettingMenuItem*> itemViews_;
    QList<QVariantMap> itemsInfo_;
    std::function<void(GeneralSettingMenu*, int)> hander_;
};

class GeneralSettingWindow : public BaseWindow {
    Q_OBJECT
public:
    static GeneralSettingWindow* window();
    ~GeneralSettingWindow() override;

    int type() const { return type_; }
    void setType(int type, bool animated = false);
    void doneAction();
    void cancelAction();
    bool windowShouldClose();
    void chooseBtnClicked(QObject* sender);
    // Asks for a folder; the callback receives it, or an empty URL when cancelled.
    void selectPathWithOriginPath(const QString& origin, std::function<void(const QUrl&)> complention);
    void loadGeneralSettingViews();
    void loadFileLocationViews();
    // The stock services' keys as set now.
    void loadStockServiceViews();
    void refreshValueLblFrame();
    void updateLanguage();
    void setDisapperHander(std::function<void(GeneralSettingWindow*)> handler) { disapperHander_ = std::move(handler); }

    GeneralSettingMenu* settingMenu() const { return settingMenu_; }
    QWidget* generalSettingView() const { return generalSettingView_; }
    QWidget* fileLocationView() const { return fileLocationView_; }
    QWidget* stockServicesView() const { return stockServicesView_; }
    // The field of a stock service's key (0 Giphy, 1 Unsplash, 2 Pexels, 3 Pixabay).
    QLineEdit* stockKeyField(int service) const { return stockKeys_[service]; }
    QComboBox* languagePopView() const { return languagePopView_; }
    QPushButton* cancelBtn() const { return cancelBtn_; }
    QPushButton* doneBtn() const { return doneBtn_; }
    // The four folder rows: 0 project, 1 snapshot, 2 audio, 3 video.
    QPushButton* chooseButton(int row) const { return rows_[row].choose; }
    QLabel* valueLabel(int row) const { return rows_[row].value; }
    QString workingPath(int row) const { return rows_[row].path; }
    void setWorkingPath(int row, const QString& path);
    // Replaces the folder panel (tests answer it themselves).
    void setFolderChooser(std::function<void(const QString& origin, std::function<void(const QUrl&)>)> chooser)
    {
        folderChooser_ = std::move(chooser);
    }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    GeneralSettingWindow();
    void disappear();
    struct Row {
        QLabel* caption = nullptr;
        QWidget* background = nullptr;
        QLabel* value = nullptr;
        QPushButton* choose = nullptr;
        QString path;
    };
    int type_ = 0;
    GeneralSettingMenu* settingMenu_ = nullptr;
    QWidget* generalSettingView_ = nullptr;
    QWidget* fileLocationView_ = nullptr;
    QWidget* stockServicesView_ = nullptr;
    QLabel* stockCaptions_[4] = {};
    QLineEdit* stockKeys_[4] = {};
    QLabel* stockNote_ = nullptr;
    QList<QWidget*> settingViews_;
    QStackedLayout* pages_ = nullptr;
    QLabel* languageLbl_ = nullptr;
    QComboBox* languagePopView_ = nullptr;
    QPushButton* cancelBtn_ = nullptr;
    QPushButton* doneBtn_ = nullptr;
    Row rows_[4];
    std::function<void(GeneralSettingWindow*)> disapperHander_;
    std::function<void(const QString&, std::function<void(const QUrl&)>)> folderChooser_;
};
