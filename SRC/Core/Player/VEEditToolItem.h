#pragma once
// The model of one control of an engine edit tool strip. The tool view makes
// one item view per model, chosen by `type` (1 button, 2 pop-up list,
// 3 volume, 4 slider; any other type gets no view), and places it at `frame`,
// a bottom-left rectangle of the strip. Owners tell items apart by `tag`;
// `select` and `enable` are carried for them only.

#include <QPixmap>
#include <QRectF>

#include <cstdint>

class VEEditToolItem {
public:
    VEEditToolItem() = default;
    virtual ~VEEditToolItem() = default;

    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF& frame) { m_frame = frame; }
    int64_t type() const { return m_type; }
    void setType(int64_t type) { m_type = type; }
    QPixmap image() const { return m_image; }
    void setImage(const QPixmap& image) { m_image = image; }
    QPixmap selectImage() const { return m_selectImage; }
    void setSelectImage(const QPixmap& image) { m_selectImage = image; }
    int64_t tag() const { return m_tag; }
    void setTag(int64_t tag) { m_tag = tag; }
    bool isSelect() const { return m_select; }
    void setSelect(bool select) { m_select = select; }
    bool isEnable() const { return m_enable; }
    void setEnable(bool enable) { m_enable = enable; }

private:
    QRectF m_frame;
    int64_t m_type = 0;
    QPixmap m_image;
    QPixmap m_selectImage;
    int64_t m_tag = 0;
    bool m_select = false;
    bool m_enable = true;
};
