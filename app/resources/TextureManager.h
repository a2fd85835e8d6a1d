#pragma once
// The sticker catalogue of the content server: categories, their sticker
// groups and pictures. The last answer is kept as "texture.plist" in the
// sticker folder, which serves at the next start; without the server and
// without a kept answer the built-in catalogue serves. Names from the server
// (categories, groups, "pic_name") enter only as single plain path
// components. Main thread only.
//
// This is the browsers' own small catalogue until the stock media client
// takes it over; it keeps that client's names.

#include "resources/TextureModel.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class TextureManager {
public:
    using GroupPtr = std::shared_ptr<TextureModel>;
    using Handle = std::function<void(TextureManager& manager, bool failed)>;

    static TextureManager& manager();
    // A catalogue kept in `stickerFolder`; `request` false sends nothing (tests).
    explicit TextureManager(const QString& stickerFolder, bool request = true);

    QList<GroupPtr> textureArr;
    QStringList categoryNames;
    bool isLoading = false;
    const QString& stickerFolder() const { return folder_; }

    // Answers at once from memory when the catalogue holds something; else refreshes.
    void loadAllTextureHandle(const Handle& handle);
    // Asks the server (the built-in catalogue answers when it cannot be
    // reached); dropped, its handle never called, while a request is out.
    void refreshImageHandle(const Handle& handle);
    // Rebuilds the catalogue from an answer; false (and nothing changed) for
    // an answer without a "data" object.
    bool setUpDataWithInfo(const QVariant& answer);
    static bool isCategoryCanAdd(const QString& groupName);
    // Removes category folders no longer listed and stray plain files.
    void syncLocalFile();

private:
    void applyFreshAnswer(const QVariant& answer, bool store);

    QString folder_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
