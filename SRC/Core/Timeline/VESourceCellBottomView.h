#pragma once
// The strip along a clip cell that names the clip: an icon for its kind, a
// title, a speed pill for video and audio clips that do not play at normal
// speed, and a link mark for clips of a link group. Everything is worked out
// from the clip at every refresh.

#include "platform/ui/BottomLeftView.h"

#include <QString>

#include <memory>

class QLabel;
class VEBaseButton;
class VESource;

class VESourceCellBottomView : public ui::BottomLeftView {
public:
    explicit VESourceCellBottomView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    const std::shared_ptr<VESource>& source() const { return m_source; }
    void setSource(const std::shared_ptr<VESource>& source);
    void reloadData();
    void updateTitle();
    void updateImageIcon();
    void updateSpeedData();
    void updateViewsConstraints();
    void updateSourceLink();

    // Looks an owner may give the parts.
    void addContentView();
    void addTitleLabel();
    void addSpeedView();

    // The title of a clip ("" when it has none to show).
    static QString titleForSource(const VESource& source);
    // A title over 50 characters keeps its first and last 22 around "...".
    static QString elidedTitle(const QString& title);
    static QString iconNameForSource(const VESource& source);

    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* speedLabel() const { return m_speedLabel; }
    ui::BottomLeftView* speedContentView() const { return m_speedContentView; }
    VEBaseButton* iconImgBtn() const { return m_iconImgBtn; }
    VEBaseButton* linkButton() const { return m_linkButton; }
    QString iconName() const { return m_iconName; }
    double iconImageOriginX() const { return m_iconX; }
    double titleLabelOriginX() const { return m_titleX; }
    double linkButtonOriginX() const { return m_linkX; }

    void setFrame(const QRectF& frame) override;

private:
    void placeParts();

    std::shared_ptr<VESource> m_source;
    ui::BottomLeftView* m_contentView = nullptr;
    VEBaseButton* m_iconImgBtn = nullptr;
    QLabel* m_titleLabel = nullptr;
    VEBaseButton* m_linkButton = nullptr;
    QLabel* m_speedLabel = nullptr;
    ui::BottomLeftView* m_speedContentView = nullptr;
    QString m_iconName;
    double m_iconX = 8;
    double m_titleX = 28;
    double m_linkX = 8;
};
