#pragma once
// The user's favourites in the resource and effect browsers, the folder the
// import panel opens at and the folder exports go to, kept in the
// user-defaults store so they outlive projects; and the built-in text
// presets. Main thread only, except that a snapshot taken here may be saved
// from any thread.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class TLDataManager {
public:
    static TLDataManager& defaultManager();

    QStringList favoriteFilters;
    QStringList favoriteTransitions;
    QStringList collectDrynamicArr;
    QVariantList favoriteTextSources;
    QStringList favoriteStickerSources;
    QStringList favoriteSoundSources;
    QStringList favoriteMasks;

    const QVariantList& allTextSources() const { return allTextSources_; }
    // The user's videos folder followed by "Tavlo Editor".
    const QString& app_MoviesPath() const { return appMoviesPath_; }

    // The seven lists by their user-defaults keys.
    QVariantMap snapshot() const;
    // Writes a snapshot's lists and synchronizes the store; safe on any
    // thread because the snapshot is a copy.
    static bool saveSnapshot(const QVariantMap& snapshot);
    bool save() const { return saveSnapshot(snapshot()); }
    // Takes a snapshot now and writes it off the main thread: one write at a
    // time, in the order asked for, so an earlier snapshot never lands over
    // a later one.
    void saveLater() const;
    // Returns once every write asked for so far is done (as the application
    // quits).
    static void finishSaving();

    bool isTextSourceFavorite(const QVariantMap& preset) const;
    // Replaces an earlier favourite with the same "TextSourceID" and puts this one last.
    void collectTextSource(const QVariantMap& preset);
    void unCollectTextSource(const QVariantMap& preset);
    bool isTextureCollected(const QString& imageName) const { return favoriteStickerSources.contains(imageName); }
    bool isSoundCollected(const QString& slug) const { return favoriteSoundSources.contains(slug); }
    void collectSoundSource(const QString& slug);
    void unCollectSoundSource(const QString& slug) { favoriteSoundSources.removeAll(slug); }

    // The stored folder, else the movies path (not created).
    QString defaultImportFilePath();
    void setDefaultImportFilePath(const QString& folder);
    // The kept folder, else "<videos>/<app name>/Exported", made with its
    // parents when missing. `created`, when given, is false when that folder
    // could not be made (the path is returned all the same).
    QString defaultExportPath(bool* created = nullptr);
    // Keeps the folder, or the parent folder of a path that is not a folder.
    void setDefaultExportPath(const QString& path);

private:
    TLDataManager();

    QVariantList allTextSources_;
    QString appMoviesPath_;
    QString defaultImportFilePath_;
    QString defaultExportPath_;
};
