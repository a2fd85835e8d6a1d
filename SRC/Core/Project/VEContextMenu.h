#pragma once
// The content of one engine context menu: ordered groups of items, with a
// separator line between two groups. The engine's menu builder pops it up;
// the chosen item comes back with the action number it carries, so actions
// never depend on the localized titles.

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <vector>

// What the clip menu hands back.
enum VEClipMenuAction : int {
    VEClipMenuActionNone = 0,
    VEClipMenuActionDeleteClip = 1,
    VEClipMenuActionCopy = 2,
    VEClipMenuActionCut = 3,
    VEClipMenuActionPaste = 4,
    VEClipMenuActionSplit = 5,
    VEClipMenuActionRemoveAnimation = 6,
    VEClipMenuActionRemoveTransition = 7,
    VEClipMenuActionRemoveFilter = 8,
    VEClipMenuActionSeparateVideoAndAudio = 9,
    VEClipMenuActionDeleteKeyFrame = 10,
    VEClipMenuActionHideOrShowClip = 11,
    VEClipMenuActionClipInfo = 12,
    VEClipMenuActionEditClip = 13,
    VEClipMenuActionMarkInOut = 14,
    VEClipMenuActionLink = 15,
};

// What the track menus hand back; 9 is not used.
enum VETrackMenuAction : int {
    VETrackMenuActionNone = 0,
    VETrackMenuActionAddVideoTrack = 1,
    VETrackMenuActionAddAudioTrack = 2,
    VETrackMenuActionAddAbove = 3,
    VETrackMenuActionAddBelow = 4,
    VETrackMenuActionMoveUp = 5,
    VETrackMenuActionMoveDown = 6,
    VETrackMenuActionDeleteTrack = 7,
    VETrackMenuActionDeleteEmptyTrack = 8,
    VETrackMenuActionPaste = 10,
};

class VEContextMenu {
public:
    // Item dictionary keys of the menu builder, and the key of the action number.
    static const QString kItemTitleKey;      // "ItemTitleKey"
    static const QString kItemEditEnableKey; // "ItemEditEnableKey": "YES" or "NO"
    static const QString kItemActionTypeKey; // "ItemActionTypeKey"
    static const QString kItemMenuActionKey; // "ItemMenuActionKey"
    // The builder's item kind of every item of these menus.
    static constexpr int kItemActionType = 5;

    // An item titled with the localized text of `englishTitle`.
    static QVariantMap itemWithTitle(const char* englishTitle, bool editEnabled, int menuAction);
    // The English text looked up in the application's translations (itself
    // when there is none).
    static QString localizedTitle(const char* englishTitle);
    // The action number an item carries; 0 when it carries none.
    static int menuActionOfItem(const QVariantMap& item);
    static bool isItemEnabled(const QVariantMap& item);

    // Appends a group; an empty group is left out.
    void addGroup(const QVariantList& items);
    const std::vector<QVariantList>& groups() const { return m_groups; }
    // Every item in menu order, separators left out.
    QVariantList items() const;
    // The first item carrying the action number, or an empty dictionary.
    QVariantMap itemWithAction(int menuAction) const;

private:
    std::vector<QVariantList> m_groups;
};
