/*
 * Translates between fonts, family names and face names by way of PostScript names. Going one way,
 * a font yields its family and face, and the face together with the family's face list yields the
 * button states. Going back, a bold or italic click yields an index into that same list, and
 * family, face and size are turned into a font by trying several names. The list of installed
 * names is cached in a function-level static and refreshed when the database's families differ
 * from the last call.
 */
#include "inspector/TextFontChoice.h"

#include "Core/Project/VETextParameter.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace {

// Takes its own copy because remove() edits the string in place: "DejaVu Sans" becomes
// "DejaVuSans".
QString compact(QString family)
{
    return family.remove(QLatin1Char(' '));
}

bool isItalicFace(const QString& face)
{
    return face.contains(QLatin1String("Italic")) || face.contains(QLatin1String("italic"))
        || face.contains(QLatin1String("Oblique"));
}

// The match is case-sensitive: "ExtraBold" passes, "Semibold" does not.
bool hasBold(const QString& face)
{
    return face.contains(QLatin1String("Bold"));
}

// The last face that passes, or faces.size() when none does.
template <typename Test>
qsizetype lastFace(const QStringList& faces, Test test)
{
    // Starting at the size makes "none found" an index just past the end, which callers compare
    // against faces.size().
    qsizetype found = faces.size();
    for (qsizetype i = 0; i < faces.size(); ++i)
        if (test(faces[i]))
            found = i;
    return found;
}

// The index of the first of the names the list holds, or -1.
qsizetype firstOf(const QStringList& faces, std::initializer_list<QString> names)
{
    for (const QString& name : names)
        if (const qsizetype i = faces.indexOf(name); i >= 0)
            return i;
    return -1;
}

} // namespace

QStringList TextFontChoice::validFontNames()
{
    QStringList families;
    for (const QString& family : QFontDatabase::families()) {
        // Two entries that differ only in their maker tag become the same plain name, and the
        // second is dropped.
        const QString plain = plainFamily(family);
        if (!families.contains(plain))
            families.append(plain);
    }
    return families;
}

QString TextFontChoice::plainFamily(const QString& family)
{
    // The database writes a maker as " [maker]" after the family.
    if (!family.endsWith(QLatin1Char(']')))
        return family;
    const qsizetype open = family.lastIndexOf(QLatin1String(" ["));
    // A position of 0 would leave an empty family name, so such a string is returned whole.
    return open > 0 ? family.left(open) : family;
}

QString TextFontChoice::familyOfFont(const QFont& font)
{
    const QString own = plainFamily(font.family());
    if (own.isEmpty() || validFontNames().contains(own))
        return own;
    // QFontInfo describes the font actually used for drawing, which names the substitute when the
    // requested family is not installed.
    return plainFamily(QFontInfo(font).family());
}

const QStringList& TextFontChoice::availablePostScriptNames()
{
    // Read again only when fonts were added or removed.
    static QStringList names;
    // Starts empty, so the first call on a system with fonts fills the cache. Callers receive a
    // reference to the cached list, whose contents change when a later call refreshes it.
    static QStringList families;
    const QStringList now = QFontDatabase::families();
    if (now != families) {
        families = now;
        names.clear();
        for (const QString& family : families)
            for (const QString& style : QFontDatabase::styles(family))
                names.append(VETextParameter::postScriptNameOfFont(QFontDatabase::font(family, style, 11)));
    }
    return names;
}

QStringList TextFontChoice::fontTypeWithName(const QString& family)
{
    return facesOfFamily(family, availablePostScriptNames());
}

QStringList TextFontChoice::facesOfFamily(const QString& family, const QStringList& postScriptNames)
{
    if (family.isEmpty())
        return {};
    const QString prefix = compact(family);
    QStringList faces;
    for (const QString& name : postScriptNames) {
        // The family ends at the first dash and must match in full, so "DejaVuSansMono-Bold" is
        // not taken for DejaVu Sans. The face starts after the last dash: "Foo-Bar-Bold" belongs
        // to Foo and has the face Bold.
        const qsizetype dash = name.indexOf(QLatin1Char('-'));
        if (dash < 0 || name.left(dash) != prefix)
            continue;
        const QString face = faceOfPostScriptName(name);
        if (!faces.contains(face))
            faces.append(face);
    }
    // Appended at the end when missing, so any named family offers at least one face.
    if (!faces.contains(QLatin1String("Regular")))
        faces.append(QStringLiteral("Regular"));
    return faces;
}

QString TextFontChoice::faceOfPostScriptName(const QString& name)
{
    const qsizetype dash = name.lastIndexOf(QLatin1Char('-'));
    return dash < 0 ? name : name.mid(dash + 1);
}

QString TextFontChoice::faceOfFont(const QFont& font)
{
    return faceOfPostScriptName(VETextParameter::postScriptNameOfFont(font));
}

TextFontChoice::Buttons TextFontChoice::buttonsForFace(const QString& face, const QStringList& faces)
{
    // The "on" flags come from the selected face, the "enabled" flags from the whole list: a
    // button is usable when some face of the family has that trait.
    Buttons buttons;
    buttons.boldOn = hasBold(face);
    buttons.italicOn = isItalicFace(face);
    for (const QString& f : faces) {
        buttons.boldEnabled |= f.contains(QLatin1String("Bold")) || f.contains(QLatin1String("bold"));
        buttons.italicEnabled |= isItalicFace(f);
    }
    return buttons;
}

qsizetype TextFontChoice::faceIndexForBoldItalic(bool bold, bool italic, bool clickedBold, const QStringList& faces,
                                                 qsizetype selected)
{
    // An index outside the list gives an empty face, which skips the lookups built from the
    // current name below.
    const QString current = selected >= 0 && selected < faces.size() ? faces[selected] : QString();
    // With both on, an exact combined name wins, then the last face holding both traits. Failing
    // that, the button just clicked decides: for Regular, Bold, Oblique a click on bold gives 1
    // and a click on italic gives 2.
    if (bold && italic) {
        if (const qsizetype i = firstOf(faces, {QStringLiteral("BoldItalic"), QStringLiteral("BoldOblique"),
                                                QStringLiteral("Bold Oblique"), QStringLiteral("Bold Italic")});
            i >= 0)
            return i;
        const qsizetype both = lastFace(faces, [](const QString& f) {
            return hasBold(f) && (f.contains(QLatin1String("Italic")) || f.contains(QLatin1String("Oblique")));
        });
        if (both < faces.size())
            return both;
        if (clickedBold)
            return lastFace(faces, hasBold);
        return lastFace(faces, [](const QString& f) {
            return f.contains(QLatin1String("Italic")) || f.contains(QLatin1String("Oblique"));
        });
    }
    if (bold) {
        if (const qsizetype i = firstOf(faces, {QStringLiteral("Bold"), QStringLiteral("Semibold")}); i >= 0)
            return i;
        // Stays within the current width or weight where possible: from "Condensed" this looks for
        // "CondensedBold".
        if (const qsizetype i = faces.indexOf(current + QLatin1String("Bold")); i >= 0 && !current.isEmpty())
            return i;
        return lastFace(faces, [](const QString& f) {
            return hasBold(f) && !f.contains(QLatin1String("Italic")) && !f.contains(QLatin1String("Oblique"));
        });
    }
    if (italic) {
        if (const qsizetype i = firstOf(faces, {QStringLiteral("Italic"), QStringLiteral("Oblique")}); i >= 0)
            return i;
        if (!current.isEmpty())
            if (const qsizetype i = firstOf(faces, {current + QLatin1String("Italic"), current + QLatin1String("Oblique")});
                i >= 0)
                return i;
        // Mirrors the bold case: the last slanted face that is not also bold.
        return lastFace(faces, [](const QString& f) {
            return (f.contains(QLatin1String("Italic")) || f.contains(QLatin1String("Oblique"))) && !hasBold(f);
        });
    }
    // Both buttons are off, so the plain face is chosen, or the first entry of a list without one.
    const qsizetype regular = faces.indexOf(QLatin1String("Regular"));
    return regular >= 0 ? regular : 0;
}

QStringList TextFontChoice::lookupNames(const QString& family, const QString& face)
{
    const QString prefix = compact(family);
    // "DejaVu Sans" with Bold gives "DejaVuSans-Bold", "DejaVuSans", "DejaVu Sans".
    return {prefix + QLatin1Char('-') + face, prefix, family};
}

std::optional<QFont> TextFontChoice::fontFor(const QString& family, const QString& face, int pointSize)
{
    // The exact face is tried first; the two later names carry no face, so a match there keeps the
    // family but may lose the face.
    for (const QString& name : lookupNames(family, face))
        if (auto font = VETextParameter::fontWithName(name, pointSize))
            return font;
    return std::nullopt;
}
