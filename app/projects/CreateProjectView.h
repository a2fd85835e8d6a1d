#pragma once
// The start window's create area: a default tile and five aspect-preset
// tiles. A click reports an aspect-ratio type through `createHander`; the
// start window then makes and opens the project.
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;

class CreateProjectItem : public QWidget {
    Q_OBJECT
public:
    explicit CreateProjectItem(int64_t ratioType, QWidget* parent = nullptr);

    int64_t ratioType() const { return m_ratioType; }
    void setRatioType(int64_t type);
    bool isMouseIn() const { return m_isMouseIn; }
    void setIsMouseIn(bool in);
    void setCreateHandle(std::function<void(int64_t, int)> handle) { m_createHandle = std::move(handle); }
    void click();
    void subTypeClicked(QPushButton* sender);
    void updateLanguage();

    // The platform number of an icon's image name (0 for none of the known ones).
    static int platformNumberOfImageName(const QString& imageName);
    // The platform icons a preset shows, left to right.
    static std::vector<QString> platformImagesOfType(int64_t type);
    static QString tooltipOfType(int64_t type);
    // The tile's picture: the canvas of the type in its own shape, its ratio inside.
    static QImage ratioPreview(int64_t type, qreal devicePixelRatio = 1);
    const std::vector<QPushButton*>& typeButtons() const;
    QWidget* subTypeView() const;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int64_t m_ratioType = 0;
    bool m_isMouseIn = false;
    std::function<void(int64_t, int)> m_createHandle;
    void showTypeButtons();

    QPixmap m_preview;
    mutable QWidget* m_subTypeView = nullptr;
    mutable std::vector<QPushButton*> m_typeButtons;
};

class CreateProjectView : public QWidget {
    Q_OBJECT
public:
    explicit CreateProjectView(QWidget* parent = nullptr);
    ~CreateProjectView() override;

    void setCreateHander(std::function<void(int64_t)> hander) { m_createHander = std::move(hander); }
    // Reports the type unless another choice was reported less than a second ago.
    void createProjectWithRatioType(int64_t type);
    void createDefault() { createProjectWithRatioType(2); }
    void updateLanguage();
    const std::vector<CreateProjectItem*>& items() const { return m_items; }
    QPushButton* typeEmptyBtn() const { return m_typeEmptyBtn; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(int64_t)> m_createHander;
    QLabel* m_titleLbl;
    QPushButton* m_typeEmptyBtn;
    QWidget* m_contendView;
    std::vector<CreateProjectItem*> m_items;
};
