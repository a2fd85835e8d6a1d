#pragma once
// The font service of the subtitle documents: installed faces by family
// (through fontconfig), fonts by name and size, full names, and the system
// font. A font asked for by a name that is not installed keeps that name:
// Qt's font matching draws it with the closest installed face, so a subtitle
// always draws and its font name survives a round trip.

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace subtitlefonts {

struct Face {
    QString fullName;  // e.g. "DejaVu Sans Bold Oblique"
    QString styleName; // e.g. "Bold Oblique"
    QString family;
};

// The installed faces of a family (compared without regard to case); empty
// for a family that is not installed.
QList<Face> facesOfFamily(const QString& family);
// The installed face whose full name or PostScript name is `name`, if any.
std::optional<Face> faceNamed(const QString& name);

// A font of that name (a full name, PostScript name or family) at the size
// in points; none for an empty name. Sizes of 0 or less, or not finite, take
// the system font's size.
std::optional<QFont> fontWithName(const QString& name, double pointSize);
// The font's full name: its family, and its style name when it has one.
QString fullName(const QFont& font);
// The font's family name (the full name when it has none).
QString familyName(const QFont& font);

// The system's interface font, and one of its family at the size given.
QFont systemFont();
QFont systemFont(double pointSize);

} // namespace subtitlefonts
