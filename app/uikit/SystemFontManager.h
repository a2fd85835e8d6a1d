#pragma once
// The interface's fonts. The faces are SF Pro Text by name; a machine without
// them gets the system font of the same size and weight from the manager,
// and nothing from the four face constructors. Sizes are in points, which
// the interface lays out one to one with pixels.

#include <QFont>
#include <QString>

#include <optional>

class SystemFontManager {
public:
    static SystemFontManager& systemFontManager();

    QFont title1() const; // Bold 13
    QFont title2() const; // Bold 12
    QFont title3() const; // Bold 11
    QFont title4() const; // Medium 13
    QFont title5() const; // Medium 12
    QFont title6() const; // Medium 11
    QFont subTitle1() const; // Regular 13
    QFont subTitle2() const; // Regular 12
    QFont subTitle3() const; // Regular 11

private:
    SystemFontManager() = default;
};

namespace uikit {

// The named face ("SFProText-Regular", "SFProText-Semibold", ...) at a size,
// or nothing when it is not installed.
std::optional<QFont> fontWithName(const QString& faceName, qreal size);
std::optional<QFont> SFRegularFontWithSize(qreal size);
std::optional<QFont> SFMediumFontWithSize(qreal size);
std::optional<QFont> SFSemiBoldFontWithSize(qreal size);
std::optional<QFont> SFHeavyFontWithSize(qreal size);

// The system font at a size and weight.
QFont systemFontOfSize(qreal size, QFont::Weight weight = QFont::Normal);
// The named face, else the system font of that size and weight.
QFont fontWithNameOrSystem(const QString& faceName, qreal size, QFont::Weight weight);

} // namespace uikit
