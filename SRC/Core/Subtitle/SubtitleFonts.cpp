/*
 * Looks up installed faces through fontconfig and builds Qt fonts from the result. Both face
 * lookups go through `listFaces`, which holds one shared mutex for the whole query. `fontWithName`
 * uses `faceNamed` to split a full or PostScript name into family and style, and takes its
 * fallback size from `systemFont`.
 */
#include "Core/Subtitle/SubtitleFonts.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <memory>
#include <mutex>

namespace subtitlefonts {

namespace {

std::mutex& fontconfigMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Reads only the first value of the property. The string belongs to the pattern, so it is copied
// into a QString that outlives the font set.
QString stringOf(FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) == FcResultMatch && value)
        return QString::fromUtf8(reinterpret_cast<const char*>(value));
    return {};
}

// Runs a fontconfig listing for one string property equal to `value`.
QList<Face> listFaces(const char* object, const QString& value)
{
    QList<Face> faces;
    if (value.isEmpty())
        return faces;
    std::lock_guard<std::mutex> lock(fontconfigMutex());
    if (!FcInit())
        return faces;
    const QByteArray utf8 = value.toUtf8();
    // The owning pointers free their objects on every return and, being declared after the lock,
    // do so before the mutex is released.
    std::unique_ptr<FcPattern, void (*)(FcPattern*)> pattern(FcPatternCreate(), FcPatternDestroy);
    std::unique_ptr<FcObjectSet, void (*)(FcObjectSet*)> objects(
        FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FULLNAME, FC_POSTSCRIPT_NAME, nullptr), FcObjectSetDestroy);
    if (!pattern || !objects)
        return faces;
    FcPatternAddString(pattern.get(), object, reinterpret_cast<const FcChar8*>(utf8.constData()));
    std::unique_ptr<FcFontSet, void (*)(FcFontSet*)> set(FcFontList(nullptr, pattern.get(), objects.get()),
                                                         FcFontSetDestroy);
    if (!set)
        return faces;
    for (int i = 0; i < set->nfont; ++i) {
        Face face;
        face.family = stringOf(set->fonts[i], FC_FAMILY);
        face.styleName = stringOf(set->fonts[i], FC_STYLE);
        face.fullName = stringOf(set->fonts[i], FC_FULLNAME);
        if (face.fullName.isEmpty())
            face.fullName = face.styleName.isEmpty() ? face.family : face.family + u' ' + face.styleName;
        faces.append(face);
    }
    return faces;
}

} // namespace

QList<Face> facesOfFamily(const QString& family)
{
    return listFaces(FC_FAMILY, family);
}

std::optional<Face> faceNamed(const QString& name)
{
    // A full name match wins; the PostScript name is tried only when there is none.
    QList<Face> faces = listFaces(FC_FULLNAME, name);
    if (faces.isEmpty())
        faces = listFaces(FC_POSTSCRIPT_NAME, name);
    if (faces.isEmpty())
        return std::nullopt;
    return faces.first();
}

std::optional<QFont> fontWithName(const QString& name, double pointSize)
{
    if (name.isEmpty())
        return std::nullopt;
    QFont font;
    // "DejaVu Sans Bold" becomes family "DejaVu Sans" with style "Bold". A name that is itself the
    // family skips this, so no style is pinned to it; names not found also go to the plain QFont.
    if (std::optional<Face> face = faceNamed(name); face && !face->family.isEmpty()
        && face->family.compare(name, Qt::CaseInsensitive) != 0) {
        font = QFont(face->family);
        font.setStyleName(face->styleName);
    } else {
        font = QFont(name);
    }
    // Sizes of 10000 and above are refused too.
    if (pointSize > 0 && std::isfinite(pointSize) && pointSize < 10000)
        font.setPointSizeF(pointSize);
    else
        font.setPointSizeF(systemFont().pointSizeF());
    return font;
}

QString fullName(const QFont& font)
{
    // A style name replaces the bold and italic flags, so the weight is not written twice.
    if (!font.styleName().isEmpty())
        return font.family() + u' ' + font.styleName();
    QString name = font.family();
    if (font.bold())
        name += QStringLiteral(" Bold");
    if (font.italic())
        name += QStringLiteral(" Italic");
    return name;
}

QString familyName(const QFont& font)
{
    return font.family().isEmpty() ? fullName(font) : font.family();
}

QFont systemFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Qt reports -1 for a font sized in pixels; 13 keeps the fallback size positive.
    if (!(font.pointSizeF() > 0))
        font.setPointSizeF(13);
    return font;
}

QFont systemFont(double pointSize)
{
    QFont font = systemFont();
    // An unusable size leaves the system font's own.
    if (pointSize > 0 && std::isfinite(pointSize) && pointSize < 10000)
        font.setPointSizeF(pointSize);
    return font;
}

} // namespace subtitlefonts
