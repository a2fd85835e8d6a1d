#pragma once
// The handle of a text clip: its rotate handle sits across the top edge, and
// in the text-editing state (2) it lays a text area over its content.
// Leaving that state takes the handle off the canvas; the handle layer puts
// it back at its next refresh.

#include "Core/Player/VESourceView.h"
#include "Core/Player/VETextView.h"

class VETextHandleView : public VESourceView, public VETextViewDelegate {
public:
    explicit VETextHandleView(QGraphicsItem* parent = nullptr);
    ~VETextHandleView() override;

    VETextView* textView() const { return m_textView; }
    VETextViewDelegate* textDelegate() const { return m_textDelegate; }
    void setTextDelegate(VETextViewDelegate* delegate) { m_textDelegate = delegate; }

    void setSource(const std::shared_ptr<VESource>& source) override;
    void setSourceHandleState(int64_t state) override;
    void addTextView();
    void removeTextView();
    void update() override;

protected:
    virtual void text_initData() {}
    virtual void text_initUI() {}

private:
    VETextView* m_textView = nullptr;
    VETextViewDelegate* m_textDelegate = nullptr;
};
