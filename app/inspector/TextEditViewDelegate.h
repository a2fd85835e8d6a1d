#pragma once
// What the text panel reports. The font controls (family, face, size, bold,
// italic, underline) and the "Settings" switch have already changed the
// clip's style when they report, and hand over the style dictionary from
// before the change so the receiver can record it as one undo step; every
// other report asks the receiver to apply the value, after which the panel
// re-reads the clip. Every method is optional.

#include <QColor>
#include <QVariantMap>

#include <cstdint>
#include <optional>

class VideoEdit_TextView;

class TextEditViewDelegate {
public:
    virtual ~TextEditViewDelegate() = default;

    // Bold, italic or underline was clicked; the font is rebuilt (already applied).
    virtual void textViewDidUpdateTextInfo(VideoEdit_TextView*, const QVariantMap& /*originalStyle*/) {}
    // 0 left, 1 right, 2 centre, 3 justified.
    virtual void textViewDidChangeTextAligment(VideoEdit_TextView*, int64_t /*alignment*/) {}
    // Family, face, size or the "Settings" switch changed the style (already
    // applied). No dictionary: a follow-up of a reset, with no undo step of its own.
    virtual void textViewDidChangeTextFont(VideoEdit_TextView*, const std::optional<QVariantMap>& /*originalStyle*/,
                                           int /*state*/)
    {
    }
    // Reset codes 6 to 14, with the style from before the reset.
    virtual void textViewDidReback(VideoEdit_TextView*, unsigned /*type*/, const QVariantMap& /*originalStyle*/) {}
    virtual void textViewDidUpdateTextColor(VideoEdit_TextView*, const QColor&) {}
    virtual void textViewDidUpdateTextLineHeight(VideoEdit_TextView*, double /*lineSpacing*/, int /*state*/) {}
    virtual void textViewDidUpdateTextKern(VideoEdit_TextView*, double /*kern*/, int /*state*/) {}
    // The "Stroke" switch: the receiver toggles the outline and, when it is now
    // on, sets its colour and thickness from these.
    virtual void textViewDidUpdateTextFieldState(VideoEdit_TextView*, const QColor& /*color*/, double /*thickness*/) {}
    virtual void textViewDidUpdateTextStrokeColor(VideoEdit_TextView*, const QColor&) {}
    virtual void textViewDidUpdateTextStrokeSize(VideoEdit_TextView*, double /*thickness*/, int /*state*/) {}
    // The "Background" switch: the receiver toggles the fill and, when it is
    // now on, sets its colour from this.
    virtual void textViewDidUpdateTextBackState(VideoEdit_TextView*, const QColor& /*color*/) {}
    virtual void textViewDidUpdateTextBackgroundColor(VideoEdit_TextView*, const QColor&) {}
};
