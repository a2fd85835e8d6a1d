#pragma once
// The placeholder over the viewer while the open project has no clips: a
// black view whose picture and message fill whatever frame it is given.

#include "uikit/BaseView.h"

class QLabel;

class EmptySourceView : public BaseView {
public:
    explicit EmptySourceView(QWidget* parent = nullptr);

    QWidget* contentView() const { return contentView_; }
    // The message keeps its own wording: a language change leaves it as it is.
    void updateLanguage() override {}

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* contentView_;
};
