/*
 * Builds one flat button per effect kind from a fixed table and keeps the buttons and their guide
 * tips in maps keyed by the kind's number. A click goes through chooseEffectType(), which moves
 * the highlight and then runs the callback. Two notifications, for a language change and for a
 * guide's new status, refresh the texts and the tips; the other methods rely on the maps having
 * been filled by the constructor.
 */
#include "resources/EffectTypeView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BottomLeftFrame.h"
#include "shell/APPGuideManager.h"
#include "uikit/Localized.h"
#include "uikit/SystemFontManager.h"

#include <QLabel>
#include <QPushButton>

namespace {

// `label` is the key for the localized text, looked up again at each language change; a null
// `guideKey` means that the row has no guide.
struct Row {
    quint64 type;
    const char* label;
    const char* guideKey;
};
// The order of the table is the order on screen, not the order of the numbers. Filter and Special
// Effects share one guide key, so their tips vanish together.
const Row kRows[] = {{2, "Transitions", "Edit_Effect_TransitionsKey"},
                     {3, "Animation", "Edit_Effect_EffectKey"},
                     {1, "Filter", "Edit_Effect_FilterKey"},
                     {4, "Special Effects", "Edit_Effect_FilterKey"},
                     {5, "Mask", nullptr}};

} // namespace

EffectTypeView::EffectTypeView(QWidget* parent) : CustomCornerView(parent)
{
    title_ = new QLabel(this);
    title_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 153);"));
    title_->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Bold"), 12, QFont::Bold));
    title_->setGeometry(16, 4, 180, 20);
    for (const Row& row : kRows) {
        auto* button = new QPushButton(this);
        button->setFlat(true);
        button->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Medium"), 13, QFont::Medium));
        // Rows stay hidden until setShowEffectViews() names their kinds.
        button->hide();
        connect(button, &QPushButton::clicked, this, [this, button] { chooseEffectType(button); });
        rows_.insert(row.type, button);
        auto* tip = new QLabel(button);
        tip->setPixmap(ui::imageNamed(QStringLiteral("ic_guide_tip")));
        tip->setGeometry(160, 9, 8, 8);
        tips_.insert(row.type, tip);
    }
    // The rows carry their look from the start, before any kind is chosen.
    setEffectViewType(effectViewType_);
    updateLanguage();
    appGuideKeyUpdate();
    auto& center = foundation::NotificationCenter::defaultCenter();
    center.addObserver(QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
                       [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
    center.addObserver(QStringLiteral("GuideKeyStatusUpdateNoti"),
                       [this](const foundation::Notification&) { appGuideKeyUpdate(); }, nullptr, this);
}

EffectTypeView::~EffectTypeView()
{
    // The observers capture `this`, so they must be gone before the object is, or a later
    // notification would call into a destroyed view.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void EffectTypeView::updateLanguage()
{
    title_->setText(uikit::localizedString(QStringLiteral("Effects")));
    for (const Row& row : kRows)
        rows_.value(row.type)->setText(uikit::localizedString(QString::fromLatin1(row.label)));
}

void EffectTypeView::appGuideKeyUpdate()
{
    for (const Row& row : kRows)
        tips_.value(row.type)->setVisible(row.guideKey &&
                                          !APPGuideManager::manager().guideForKey(QString::fromLatin1(row.guideKey)));
}

// The order of `kinds` does not matter and a hidden row leaves no gap: for {5, 1} Filter is placed
// at 28 and Mask at 56. The chosen kind stays as it is even when its row is hidden.
void EffectTypeView::setShowEffectViews(const QList<quint64>& kinds)
{
    int top = 28;
    for (const Row& row : kRows) {
        QPushButton* button = rows_.value(row.type);
        button->setVisible(kinds.contains(row.type));
        if (kinds.contains(row.type)) {
            button->setGeometry(10, top, 180, 26);
            top += 28;
        }
    }
}

// Changes the look and the stored kind without running the callback, so code can set the kind
// without being called back. A number without a row, such as the initial 0, leaves every row
// plain.
void EffectTypeView::setEffectViewType(quint64 type)
{
    effectViewType_ = type;
    for (auto it = rows_.constBegin(); it != rows_.constEnd(); ++it)
        it.value()->setStyleSheet(it.key() == type
                                      ? QStringLiteral("QPushButton { background: #C04CF8; border-radius: 4px; color: white; text-align: left; padding-left: 8px; }")
                                      : QStringLiteral("QPushButton { background: transparent; color: rgba(255, 255, 255, 222); text-align: left; padding-left: 8px; }"));
}

void EffectTypeView::chooseEffectType(QPushButton* sender)
{
    for (auto it = rows_.constBegin(); it != rows_.constEnd(); ++it)
        if (it.value() == sender)
            setEffectViewType(it.key());
    // Runs after the new kind is stored, so the callback may read effectViewType(). A button that
    // is no row of this view leaves the kind unchanged, and the callback gets the old one.
    if (effectSelectHandle)
        effectSelectHandle(effectViewType_);
}
