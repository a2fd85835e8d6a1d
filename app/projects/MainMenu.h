#pragma once
// The application's main menu, as far as the projects window fills it: the
// File menu's Open Recent list.
#include <QObject>
#include <QStringList>

#include <functional>

class QMenu;

class MainMenu : public QObject {
    Q_OBJECT
public:
    static MainMenu& menu();

    // Empties Open Recent and adds one entry per name in order, then, when
    // there are names, a separator and "Clear Menu".
    void setProjectNames(const QStringList& names);
    QStringList projectNames() const { return m_names; }
    QMenu* openRecentMenu() const { return m_openRecent; }

    // What choosing a name does (the start window opens its record), and "Clear Menu".
    void setOpenRecentHandler(std::function<void(const QString&)> handler) { m_open = std::move(handler); }
    void file_openRecent(const QString& name);
    void file_clearAll();

private:
    MainMenu();
    QMenu* m_openRecent;
    QStringList m_names;
    std::function<void(const QString&)> m_open;
};
