#pragma once
// The one colour picker window the inspector's colour controls share. One
// client at a time owns it: taking it over disconnects the previous client,
// and a client that lets go (its pop-up closed, the selection moved on) hears
// nothing more from it.

#include <QColor>
#include <QPointer>

#include <functional>

class QColorDialog;
class QObject;

class SharedColorPanel {
public:
    static SharedColorPanel& panel();

    // Makes `owner` the client: the window starts at `color` (white when
    // invalid), shows opacity, and every colour picked in it reaches `handle`
    // until another client takes over or `owner` releases it.
    void takeOver(QObject* owner, const QColor& color, std::function<void(const QColor&)> handle);
    // Disconnects `owner` when it is the client; the window stays as it is.
    void release(QObject* owner);
    bool isConnectedTo(const QObject* owner) const { return owner_ && owner_ == owner; }
    QColorDialog* dialog();

private:
    SharedColorPanel() = default;

    QPointer<QColorDialog> dialog_;
    QPointer<QObject> owner_;
    std::function<void(const QColor&)> handle_;
};
