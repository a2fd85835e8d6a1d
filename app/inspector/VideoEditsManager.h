#pragma once
// On/off flags of inspector rows by text key (whether an effect row is
// expanded, whether a mask's zoom is locked), kept in memory for the life of
// the program. Main thread only.

#include <QHash>
#include <QString>

class VideoEditsManager {
public:
    static VideoEditsManager& manager();

    // A key never stored is stored as "YES" and answers true.
    bool isExpandForKey(const QString& key);
    void setExpandStatus(bool expanded, const QString& key);

    const QHash<QString, QString>& expandKeyInfo() const { return expandKeyInfo_; }
    void setExpandKeyInfo(QHash<QString, QString> info) { expandKeyInfo_ = std::move(info); }

private:
    QHash<QString, QString> expandKeyInfo_;
};
