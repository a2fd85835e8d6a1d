#pragma once
// The left column of the Resources tab: the seven kinds of resource, the
// chosen one highlighted; a click tells the delegate, also on the row
// already chosen.

#include "uikit/CustomCornerView.h"

#include <QMap>

class LibrarySourceView;
class QPushButton;

class LibrarySouceViewDelegate {
public:
    virtual ~LibrarySouceViewDelegate() = default;
    virtual void librarySourceViewDidSelectListType(LibrarySourceView*, quint64 type) = 0;
};

class LibrarySourceView : public CustomCornerView {
public:
    explicit LibrarySourceView(QWidget* parent = nullptr);
    ~LibrarySourceView() override;

    LibrarySouceViewDelegate* delegate = nullptr;
    quint64 resourceListType() const { return resourceListType_; }
    // Highlights the row of the type (none for a type without a row); the delegate is not told.
    void setResourceListType(quint64 type);
    // The row button of a type, or none.
    QPushButton* rowButton(quint64 type) const { return rows_.value(type); }
    void chooseType(QPushButton* sender);
    void updateLanguage();

private:
    quint64 resourceListType_ = 1;
    QMap<quint64, QPushButton*> rows_;
    QWidget* title_;
};
