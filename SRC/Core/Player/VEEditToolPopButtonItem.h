#pragma once
// A pop-up list of an edit tool strip: the entry texts and the one shown first.

#include "Core/Player/VEEditToolItem.h"

#include <QStringList>

class VEEditToolPopButtonItem : public VEEditToolItem {
public:
    static constexpr int64_t kType = 2;
    VEEditToolPopButtonItem() { setType(kType); }

    QStringList items() const { return m_items; }
    void setItems(const QStringList& items) { m_items = items; }
    int64_t selectIndex() const { return m_selectIndex; }
    void setSelectIndex(int64_t index) { m_selectIndex = index; }

private:
    QStringList m_items;
    int64_t m_selectIndex = 0;
};
