#include "Core/Render/VETextSourceReader.h"

#include "Core/Metal/VEMetalImageInput.h"
#include "Core/Parameters/VESourceAnimation.h"
#include "Core/Project/VETextParameter.h"
#include "Core/Render/VERenderReadLock.h"

#include <QPainter>

#include <optional>

namespace {

bool sameAttributes(const VETextAttributes& a, const VETextAttributes& b)
{
    return a.alignment == b.alignment && a.lineSpacing == b.lineSpacing && a.font == b.font
        && a.foregroundColor == b.foregroundColor && a.strokeColor == b.strokeColor
        && a.strokeWidth == b.strokeWidth && a.kern == b.kern && a.underlineStyle == b.underlineStyle;
}

// Colours compare by their components; every invalid colour is the clear colour.
QColor comparable(const QColor& c)
{
    return c.isValid() ? c.toRgb() : QColor(0, 0, 0, 0);
}

} // namespace

VETextSourceReader::VETextSourceReader()
{
    // The graph is built before the first drawing; the drawing fills this source.
    setLocalInput(VEMetalImageInput::init());
}

bool VETextSourceReader::sameDrawing(const Drawn& a, const Drawn& b)
{
    return a.text == b.text && sameAttributes(a.attributes, b.attributes) && a.hasBorder == b.hasBorder
        && (!a.hasBorder || sameAttributes(a.borderAttributes, b.borderAttributes));
}

// The project's read lock comes before the reader's mutex, as everywhere in
// the render: the frame graph calls in holding the read lock.
void VETextSourceReader::setCurrentTime(double time)
{
    VERenderReadLock hold(m_source.get());
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    VESourceReader::setCurrentTime(time);
}

void VETextSourceReader::updateWithComplention(const Complention& complention)
{
    std::unique_lock<std::recursive_mutex> lock(m_mutex, std::defer_lock);
    Drawn next;
    QSizeF size(0, 0);
    QColor field = QColor(Qt::transparent);
    double thickness = 0;
    auto* clip = dynamic_cast<VETextSource*>(m_source.get());
    std::optional<VERenderReadLock> hold(std::in_place, clip);
    lock.lock();
    const double t = m_currentTime;
    if (clip) {
        next.text = VESourceAnimation::visibleTextForTime(*clip, t).value_or(QString());
        next.attributes = clip->fetchAtttributeWithScale(1.0, false);
        const auto style = clip->textParameter();
        thickness = style ? style->thickness() : 0;
        if (thickness != 0) {
            next.hasBorder = true;
            next.borderAttributes = clip->fetchAtttributeWithScale(1.0, true);
        }
        size = VESourceAnimation::renderRectForTime(*clip, t).size();
        if (style && style->fieldColor().isValid())
            field = style->fieldColor();
    }
    // What is drawn is copied: the drawing itself keeps no edit waiting.
    hold.reset();
    const int w = std::max(0, int(size.width()));
    const int h = std::max(0, int(size.height()));
    const QSizeF whole(w, h);
    const bool skip = m_hasDrawn && sameDrawing(next, m_drawn) && thickness == m_thickness && whole == m_textSize
        && comparable(field) == comparable(m_oldBackgroundColor);
    if (!skip) {
        m_oldBackgroundColor = field;
        if (whole != m_textSize || m_bitmap.isNull()) {
            // One transparent pixel stands for an empty frame.
            // BGRA bytes, the frame graph's own order, so the clip's chain takes its direct paths.
            m_bitmap = QImage(std::max(1, w), std::max(1, h), QImage::Format_ARGB32_Premultiplied);
        }
        m_textSize = whole;
        m_drawn = next;
        m_thickness = thickness;
        m_bitmap.fill(Qt::transparent);
        if (w > 0 && h > 0) {
            QPainter painter(&m_bitmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            const QRectF area(0, 0, w, h);
            if (field.isValid() && field.alpha() != 0)
                painter.fillRect(area, field);
            const QRectF textArea(thickness / 6, 0, w, h);
            if (next.hasBorder)
                VETextSource::drawText(painter, next.text, next.borderAttributes, textArea);
            VETextSource::drawText(painter, next.text, next.attributes, textArea);
        }
        ++m_drawCount;
        m_hasDrawn = true;
        // A texture of its own for each drawing: a frame still on its way
        // through the graph keeps the picture it was drawn with.
        localInput()->loadTextureWithImage(m_bitmap);
    }
    const auto [input, output] = picture();
    lock.unlock();
    if (complention)
        complention(input, output);
}
