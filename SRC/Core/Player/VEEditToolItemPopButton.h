#pragma once
// The pop-up list of an edit tool strip: the model's entries with
// `selectIndex` shown first; a choice reports the item view, the chosen index
// and the entries. The model's `selectIndex` is not written back.

#include "Core/Player/VEEditToolItemView.h"

#include <QStringList>

#include <functional>

class QComboBox;

class VEEditToolItemPopButton : public VEEditToolItemView {
    Q_OBJECT
public:
    using DidSelect = std::function<void(VEEditToolItemPopButton*, int64_t index, const QStringList& items)>;

    explicit VEEditToolItemPopButton(const std::shared_ptr<VEEditToolItem>& item, QWidget* parent = nullptr);

    QComboBox* popButton() const { return m_popButton; }
    void setDidSelect(DidSelect handler) { m_didSelect = std::move(handler); }
    // The entries of the model (none for a model of another kind).
    QStringList items() const;
    // Chooses an entry as the user would.
    void choose(int index);

protected:
    void layoutControl() override;

private:
    QComboBox* m_popButton;
    DidSelect m_didSelect;
};
