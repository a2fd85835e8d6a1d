#pragma once
// Every cell of a VETrackTableView: its place in the table, its selection,
// visibility, lock and edit flags, its content view inside the content
// insets, and the gestures of the base turned into calls to the table
// (VETrackTableViewCellDelegate). A locked cell neither selects nor moves
// nor trims; a right press always reaches the table.
//
// VETrackTableViewTrackCell stands for one track, VETrackTableViewSourceCell
// for one clip, which can be moved and trimmed at both edges.

#include "Core/Timeline/VETrackTableIndexPath.h"
#include "Core/Timeline/VETrackTableViewDragBaseCell.h"

#include <QPixmap>
#include <QPointer>

#include <memory>

class VESource;
class VETrackItem;
class VETrackTableViewCellDelegate;

struct VEEdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const VEEdgeInsets&) const = default;
};

class VETrackTableViewCell : public VETrackTableViewDragBaseCell {
public:
    explicit VETrackTableViewCell(QWidget* parent = nullptr);
    ~VETrackTableViewCell() override;

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected) { m_selected = selected; }
    // The cell's `visible` flag (not the widget's visibility).
    bool isCellVisible() const { return m_visible; }
    virtual void setCellVisible(bool visible) { m_visible = visible; }
    bool isLock() const { return m_lock; }
    virtual void setLock(bool lock);
    bool canEdit() const { return m_canEdit; }
    void setCanEdit(bool canEdit) { m_canEdit = canEdit; }
    VETrackTableViewCellDelegate* delegate() const { return m_delegate; }
    void setDelegate(VETrackTableViewCellDelegate* delegate) { m_delegate = delegate; }
    ui::BottomLeftView* contentView() const { return m_contentView; }
    double widthOfSeconds() const { return m_widthOfSeconds; }
    virtual void setWidthOfSeconds(double value) { m_widthOfSeconds = value; }
    int64_t handleType() const { return m_handleType; }
    void setHandleType(int64_t value) { m_handleType = value; }
    VEIndexPath indexPath() const { return m_indexPath; }
    virtual void setIndexPath(const VEIndexPath& path) { m_indexPath = path; }
    VEEdgeInsets contentViewInset() const { return m_contentViewInset; }
    void setContentViewInset(const VEEdgeInsets& insets);
    void updateContentViewFrame();

    void setFrame(const QRectF& frame) override;

    virtual void reloadData() {}
    virtual void updateBorderWidth() {}
    virtual void updateBackgroundColor() {}

    // The cell's current look, the picture of a dragged track row.
    QPixmap screenshot();
    // A new cell of the same class with the insets and start rectangle copied.
    virtual VETrackTableViewCell* copyCell() const;

    bool canSelect() override;
    bool canDoubleSelect() override;
    bool canDrag() override;
    void beginSelected(QMouseEvent* event) override;
    void endSelected(QMouseEvent* event) override;
    void beginDoubleSelected(QMouseEvent* event) override;
    void endDoubleSelected(QMouseEvent* event) override;
    void beginDragged(QMouseEvent* event, const QPointF& offset, const QRectF& dragRect) override;
    void changeDragged(QMouseEvent* event, const QPointF& offset, const QRectF& dragRect) override;
    void endDragged(QMouseEvent* event, const QPointF& offset, const QRectF& dragRect) override;
    void rightMouseDown(QMouseEvent* event) override;

protected:
    // A new, empty cell of the concrete class.
    virtual VETrackTableViewCell* newCell() const { return new VETrackTableViewCell; }
    void copyCellFieldsTo(VETrackTableViewCell& target) const;

private:
    bool m_selected = false;
    bool m_visible = true;
    bool m_lock = false;
    bool m_canEdit = true;
    VETrackTableViewCellDelegate* m_delegate = nullptr;
    ui::BottomLeftView* m_contentView = nullptr;
    double m_widthOfSeconds = 0;
    int64_t m_handleType = 0;
    VEIndexPath m_indexPath;
    VEEdgeInsets m_contentViewInset;
};

class VETrackTableViewTrackCell : public VETrackTableViewCell {
public:
    explicit VETrackTableViewTrackCell(QWidget* parent = nullptr);
    // A new cell of the class holding the track.
    template <class Cell>
    static Cell* initWithTrackItem(const std::shared_ptr<VETrackItem>& track)
    {
        auto* cell = new Cell;
        cell->setTrackItem(track);
        cell->_setup();
        return cell;
    }

    const std::shared_ptr<VETrackItem>& trackItem() const { return m_trackItem; }
    virtual void setTrackItem(const std::shared_ptr<VETrackItem>& track);
    virtual void _setup() {}
    VETrackTableViewCell* copyCell() const override;

protected:
    VETrackTableViewCell* newCell() const override { return new VETrackTableViewTrackCell; }

private:
    std::shared_ptr<VETrackItem> m_trackItem;
};

class VETrackTableViewSourceCell : public VETrackTableViewCell {
public:
    explicit VETrackTableViewSourceCell(QWidget* parent = nullptr);
    template <class Cell>
    static Cell* initWithSource(const std::shared_ptr<VESource>& source)
    {
        auto* cell = new Cell;
        cell->setSource(source);
        cell->_setup();
        return cell;
    }

    const std::shared_ptr<VESource>& source() const { return m_source; }
    virtual void setSource(const std::shared_ptr<VESource>& source) { m_source = source; }
    // Movable and trimmable at both edges.
    virtual void _setup();

    bool isDragCut() const { return m_isDragCut; }
    void setIsDragCut(bool value) { m_isDragCut = value; }
    VETrackTableViewSourceCell* tempCell() const { return m_tempCell; }
    void setTempCell(VETrackTableViewSourceCell* cell) { m_tempCell = cell; }
    VETrackTableViewSourceCell* originCell() const { return m_originCell; }
    void setOriginCell(VETrackTableViewSourceCell* cell) { m_originCell = cell; }

    void setCellVisible(bool visible) override;
    void reloadData() override;
    void updateBorderWidth() override;
    // Half transparent while hidden or locked.
    void updateBackgroundColor() override;
    VETrackTableViewCell* copyCell() const override;

protected:
    VETrackTableViewCell* newCell() const override { return new VETrackTableViewSourceCell; }

private:
    std::shared_ptr<VESource> m_source;
    bool m_isDragCut = false;
    QPointer<VETrackTableViewSourceCell> m_tempCell;
    QPointer<VETrackTableViewSourceCell> m_originCell;
};
