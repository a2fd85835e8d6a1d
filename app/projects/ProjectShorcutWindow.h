#pragma once
// The "Keyboard Shortcuts" reference card: four columns, "File", "Edit",
// "Tools" and "View", with one row per shortcut. The texts are fixed; the
// window does not read the editor's key bindings.
#include <QWidget>

#include <cstdint>
#include <vector>

class QLabel;

class ProjectShortcutItem : public QWidget {
    Q_OBJECT
public:
    explicit ProjectShortcutItem(QWidget* parent = nullptr);

    uint64_t itemType() const { return m_itemType; }
    void setItemType(uint64_t type);

    // The localized action name and key text of a row type.
    static QString stringFromType(uint64_t type);
    static QString shortcutStringFromType(uint64_t type);

    QLabel* titleLbl() const { return m_titleLbl; }
    QLabel* keyInfoLbl() const { return m_keyInfoLbl; }
    QWidget* keyInfoView() const { return m_keyInfoView; }
    QLabel* viewLbl() const { return m_viewLbl; }
    QLabel* keyInfoImg() const { return m_keyInfoImg; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The keys at the row's right end, the name in the rest.
    void layoutRow();

    uint64_t m_itemType = 0;
    QLabel* m_titleLbl;
    QLabel* m_keyInfoLbl;
    QWidget* m_keyInfoView;
    QLabel* m_viewLbl;
    QLabel* m_keyInfoImg;
};

class ProjectShortcutView : public QWidget {
    Q_OBJECT
public:
    explicit ProjectShortcutView(QWidget* parent = nullptr);

    uint64_t type() const { return m_type; }
    // Sets the heading and the rows of section 0 File, 1 Edit, 2 Tools or 3 View.
    void setType(uint64_t type);
    const std::vector<uint64_t>& itemTypes() const { return m_itemTypes; }
    static std::vector<uint64_t> itemTypesOfSection(uint64_t section);

    QLabel* typeLbl() const { return m_typeLbl; }
    QWidget* contendView() const { return m_contendView; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    uint64_t m_type = 0;
    std::vector<uint64_t> m_itemTypes;
    QLabel* m_typeLbl;
    QWidget* m_contendView;
};

class ProjectShorcutWindow : public QWidget {
    Q_OBJECT
public:
    // The one window of the process.
    static ProjectShorcutWindow* window();

    void updateLanguage();
    std::vector<ProjectShortcutView*> columns() const;

private:
    ProjectShorcutWindow();
    ~ProjectShorcutWindow() override;
};
