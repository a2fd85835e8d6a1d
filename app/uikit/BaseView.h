#pragma once
// The base of views that label themselves in the interface language: each
// one runs updateLanguage whenever the language changes, and reports the
// release of a mouse press through a callback.

#include <QWidget>

#include <functional>

class QMouseEvent;

class BaseView : public QWidget {
    Q_OBJECT
public:
    using EventUpBlock = std::function<void(BaseView* view, QMouseEvent* event)>;

    explicit BaseView(QWidget* parent = nullptr);
    ~BaseView() override;

    // Sets the view's texts again; subclasses look them up through uikit::localizedString.
    virtual void updateLanguage() {}

    void setEventUpBlock(EventUpBlock block) { eventUpBlock_ = std::move(block); }
    const EventUpBlock& eventUpBlock() const { return eventUpBlock_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void addNotification();
    void removeNotification();

    EventUpBlock eventUpBlock_;
};
