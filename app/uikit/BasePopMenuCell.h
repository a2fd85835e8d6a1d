#pragma once
// The rows of the pop-up menu: a row that can be chosen (title, optional
// second line and image, check mark, dimming, hover highlight) and a group
// header (title and separator line). Both also answer, without a view, how
// large they will be. They are the platform's pop-up menu rows, with the
// application's check mark.

#include "platform/ui/PopMenuRows.h"

class BasePopMenuCell : public ui::PopMenuRow {
    Q_OBJECT
public:
    explicit BasePopMenuCell(QWidget* parent = nullptr);
    static BasePopMenuCell* cell() { return new BasePopMenuCell; }
};

class BasePopMenuTopCell : public ui::PopMenuHeader {
    Q_OBJECT
public:
    using ui::PopMenuHeader::PopMenuHeader;
    static BasePopMenuTopCell* cell() { return new BasePopMenuTopCell; }
};
