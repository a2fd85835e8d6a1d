#pragma once
// The engine's own palette: its editor window, tool bars, timeline and
// context menus take their colours from here, the editor's dark theme
// (ui::EditorPalette). The base colours can be written but keep answering
// their fixed value; backgroundColor10, titleColor4 and titleColor5 answer
// what was last written (an invalid colour at first).

#include "platform/ui/EditorPalette.h"

class VEColorConfig : public ui::EditorPalette {
public:
    static VEColorConfig& config();

    QColor backgroundColor10() const { return m_backgroundColor10; }
    QColor titleColor4() const { return m_titleColor4; }
    QColor titleColor5() const { return m_titleColor5; }

    // Written values of the fixed colours are accepted and not answered.
    void setMainColor(const QColor&) {}
    void setMainBackgroundColor(const QColor&) {}
    void setBackgroundColor1(const QColor&) {}
    void setBackgroundColor2(const QColor&) {}
    void setBackgroundColor3(const QColor&) {}
    void setBackgroundColor4(const QColor&) {}
    void setBackgroundColor5(const QColor&) {}
    void setBackgroundColor6(const QColor&) {}
    void setBackgroundColor7(const QColor&) {}
    void setBackgroundColor8(const QColor&) {}
    void setBackgroundColor9(const QColor&) {}
    void setBackgroundColor10(const QColor& c) { m_backgroundColor10 = c; }
    void setBackgroundColor11(const QColor&) {}
    void setBackgroundColor12(const QColor&) {}
    void setBackgroundColor13(const QColor&) {}
    void setLineColor1(const QColor&) {}
    void setLineColor2(const QColor&) {}
    void setLineColor3(const QColor&) {}
    void setLineColor4(const QColor&) {}
    void setLineColor5(const QColor&) {}
    void setLineColor6(const QColor&) {}
    void setLineColor7(const QColor&) {}
    void setLineColor8(const QColor&) {}
    void setLineColor9(const QColor&) {}
    void setLineColor10(const QColor&) {}
    void setLineColor11(const QColor&) {}
    void setLineColor12(const QColor&) {}
    void setLineColor13(const QColor&) {}
    void setLineColor14(const QColor&) {}
    void setTitleColor1(const QColor&) {}
    void setTitleColor2(const QColor&) {}
    void setTitleColor3(const QColor&) {}
    void setTitleColor4(const QColor& c) { m_titleColor4 = c; }
    void setTitleColor5(const QColor& c) { m_titleColor5 = c; }

    // Nothing sets these: always an invalid colour.
    QColor trackTimelineBG() const { return {}; }
    QColor trackLine1() const { return {}; }

private:
    VEColorConfig() = default;

    QColor m_backgroundColor10;
    QColor m_titleColor4;
    QColor m_titleColor5;
};
