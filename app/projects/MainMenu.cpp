/*
 * Fills the Open Recent submenu from a list of names and carries out its entries against the
 * shared project store. A chosen name goes to the installed handler if the index still has it, and
 * is otherwise dropped from the recent list. Neither choosing nor clearing rebuilds the menu; that
 * takes another setProjectNames() call.
 */
#include "projects/MainMenu.h"

#include "projects/EditorProjectManager.h"
#include "projects/GeneralSettings.h"

#include <QMenu>

#include <algorithm>

MainMenu& MainMenu::menu()
{
    // Never deleted, so no QMenu is destroyed at exit after the QApplication has gone.
    static MainMenu* instance = new MainMenu;
    return *instance;
}

MainMenu::MainMenu() : m_openRecent(new QMenu) {}

void MainMenu::setProjectNames(const QStringList& names)
{
    m_names = names;
    m_openRecent->clear();
    for (const QString& name : names) {
        QAction* action = m_openRecent->addAction(name);
        // The name is captured by copy, as the loop variable is gone when the action fires.
        connect(action, &QAction::triggered, this, [this, name] { file_openRecent(name); });
    }
    if (!names.isEmpty()) {
        m_openRecent->addSeparator();
        QAction* clear = m_openRecent->addAction(GeneralSettings::defaults().localizedString(QStringLiteral("Clear Menu")));
        clear->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
        connect(clear, &QAction::triggered, this, [this] { file_clearAll(); });
    }
}

void MainMenu::file_openRecent(const QString& name)
{
    auto& store = EditorProjectManager::manager();
    const auto& index = store.N_Version_ProjectsInfo();
    // Records are compared by name alone, so projects sharing a name count as one here.
    const bool indexed =
        std::any_of(index.begin(), index.end(), [&](const ProjectInfoRecord& r) { return r->projectName == name; });
    if (indexed) {
        if (m_open)
            m_open(name);
        return;
    }
    auto& recent = store.temp_ProjectsInfo();
    recent.erase(std::remove_if(recent.begin(), recent.end(),
                                [&](const ProjectInfoRecord& r) { return r->projectName == name; }),
                 recent.end());
}

void MainMenu::file_clearAll()
{
    auto& store = EditorProjectManager::manager();
    store.temp_ProjectsInfo().clear();
    store.save();
}
