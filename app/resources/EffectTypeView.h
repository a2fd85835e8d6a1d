#pragma once
// The left column of the Effects tab: up to five effect kinds (1 filters,
// 2 transitions, 3 animations, 4 special effects, 5 masks), the chosen one
// highlighted; every click runs the callback, also on the row already chosen.

#include "uikit/CustomCornerView.h"

#include <QList>
#include <QMap>

#include <functional>

class QLabel;
class QPushButton;

class EffectTypeView : public CustomCornerView {
public:
    explicit EffectTypeView(QWidget* parent = nullptr);
    ~EffectTypeView() override;

    quint64 effectViewType() const { return effectViewType_; }
    void setEffectViewType(quint64 type);
    // Shows the rows of these kinds, in the fixed order transitions,
    // animation, filter, special effects, mask, 28 points apart.
    void setShowEffectViews(const QList<quint64>& kinds);
    std::function<void(quint64 type)> effectSelectHandle;
    void chooseEffectType(QPushButton* sender);
    QPushButton* rowButton(quint64 type) const { return rows_.value(type); }
    // Hides each row's tip once its guide has been seen.
    void appGuideKeyUpdate();
    QLabel* tipImage(quint64 type) const { return tips_.value(type); }
    void updateLanguage();

private:
    quint64 effectViewType_ = 0;
    QMap<quint64, QPushButton*> rows_;
    QMap<quint64, QLabel*> tips_;
    QLabel* title_;
};
