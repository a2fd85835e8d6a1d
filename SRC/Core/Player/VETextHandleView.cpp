/*
 * Ties the life of the text area to the handle's state: state 2 creates and selects it, any other
 * state destroys it and detaches the handle. While the area exists, clip changes and refreshes are
 * passed on to it.
 */
#include "Core/Player/VETextHandleView.h"

#include "Core/Project/VETextSource.h"

#include <QGraphicsScene>

VETextHandleView::VETextHandleView(QGraphicsItem* parent) : VESourceView(parent)
{
    text_initData();
    text_initUI();
}

VETextHandleView::~VETextHandleView() = default;

void VETextHandleView::setSource(const std::shared_ptr<VESource>& source)
{
    VESourceView::setSource(source);
    setRotationPostionType(2);
    if (m_textView)
        m_textView->setSource(std::dynamic_pointer_cast<VETextSource>(source));
}

void VETextHandleView::setSourceHandleState(int64_t state)
{
    // The base goes first, because the state is read back from it below.
    VESourceView::setSourceHandleState(state);
    if (sourceHandleState() == 2) {
        addTextView();
        m_textView->setSelected(true);
        return;
    }
    removeTextView();
    if (parentItem())
        setParentItem(nullptr);
    if (scene())
        scene()->removeItem(this);
}

void VETextHandleView::addTextView()
{
    if (m_textView)
        return;
    const QRectF frame = contentView() ? contentView()->bounds() : QRectF();
    m_textView = new VETextView(frame, contentView() ? static_cast<QGraphicsItem*>(contentView()) : this);
    m_textView->setSource(std::dynamic_pointer_cast<VETextSource>(source()));
    m_textView->setDelegate(this);
}

void VETextHandleView::removeTextView()
{
    // Deleting the item also takes it out of its parent and scene; the null lets addTextView()
    // build a new one.
    delete m_textView;
    m_textView = nullptr;
}

void VETextHandleView::update()
{
    VESourceView::update();
    updateWithTime(currentTime());
    if (m_textView) {
        // The text area follows the content's width.
        const QRectF content = contentView() ? contentView()->bounds() : QRectF();
        // Only x and width change: (0, 10, 200, 40) over content 300 wide becomes (0, 10, 300,
        // 40).
        m_textView->setFrame(QRectF(0, m_textView->frame().y(), content.width(), m_textView->frame().height()));
        m_textView->update();
    }
}
