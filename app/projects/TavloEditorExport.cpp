/*
 * Answers the export dialog's questions from fixed tables: which sizes or resolution words fit a
 * codec, device or platform, which aspect ratios a platform offers, and what a numeric size type
 * is called. The functions are static and share no state, so they can be called in any order.
 * Names are matched exactly and an unknown one falls through to a short default list instead of
 * failing. Two kinds of entry occur, exact sizes formatted by VideoAndAudioParams and words such
 * as "720P", and a caller has to handle both.
 */
#include "projects/TavloEditorExport.h"

#include <QSizeF>

#include <initializer_list>
#include <utility>

namespace {

// Formats each pair through the same function, so the entries share one spelling; the order of the
// list is the order returned.
QStringList sizes(std::initializer_list<std::pair<int, int>> list)
{
    QStringList out;
    for (const auto& [w, h] : list)
        out << VideoAndAudioParams::stringFromSize(QSizeF(w, h));
    return out;
}

// Case and blanks count, so "youtube" does not match "Youtube".
bool oneOf(const QString& name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (name == QLatin1String(n))
            return true;
    return false;
}

} // namespace

QStringList TavloEditorExport::videoQualitySizesWithCodec(const QString& codec, const QString& format)
{
    // H.263 has five standard picture sizes, hence exact sizes instead of resolution words; in 3GP
    // only the two smallest are offered. The codec is tested before the container, so H263 in MPG
    // still gets the five sizes.
    if (codec == QLatin1String("H263")) {
        if (format == QLatin1String("3GP"))
            return sizes({{128, 96}, {176, 144}});
        return sizes({{128, 96}, {176, 144}, {352, 288}, {704, 576}, {1408, 1152}});
    }
    // These two containers leave out 320P and 480P.
    if (format == QLatin1String("SWF") || format == QLatin1String("MPG"))
        return {"Original", "720P", "1080P", "4K"};
    return {"Original", "320P", "480P", "720P", "1080P", "4K"};
}

QStringList TavloEditorExport::videoQualitySizeWithDevcieName(const QString& name)
{
    // "Samsung  Galaxy S" has two blanks, as do "Android  Generic", "LG  1080P" and "LG  4K"
    // below. With a single blank the name matches nothing and ends at the 720P default.
    if (oneOf(name, {"iPhone", "Samsung  Galaxy S"}))
        return sizes({{320, 240}, {480, 360}, {640, 480}, {720, 480}, {720, 576}, {1280, 720}, {1440, 1080},
                      {1920, 1080}, {3840, 2160}});
    if (name == QLatin1String("iPad"))
        return sizes({{320, 240}, {640, 480}, {720, 480}, {720, 576}, {1280, 720}, {1440, 1080}, {1920, 1080},
                      {3840, 2160}, {4096, 2160}});
    if (name == QLatin1String("iPod"))
        return sizes({{320, 240}, {640, 480}});
    if (name == QLatin1String("Android  Generic"))
        return sizes({{320, 240}, {480, 360}, {640, 480}, {1280, 720}, {1920, 1080}, {3840, 2160}});
    if (name == QLatin1String("Apple TV 4K"))
        return sizes({{320, 240}, {480, 360}, {640, 480}, {720, 480}, {720, 576}, {1280, 720}, {1440, 1080},
                      {1920, 1080}, {3840, 2160}, {4096, 2160}});
    if (name == QLatin1String("Apple TV"))
        return sizes({{640, 480}, {720, 480}, {970, 540}, {1280, 720}, {1920, 1080}});
    if (name == QLatin1String("LG  1080P"))
        return sizes({{320, 240}, {640, 480}, {720, 576}, {1280, 720}, {1440, 1080}, {1920, 1080}});
    if (oneOf(name, {"LG  4K", "Xbox One"}))
        return sizes({{320, 240}, {640, 480}, {720, 576}, {1280, 720}, {1440, 1080}, {1920, 1080}, {3840, 2160}});
    if (name == QLatin1String("PSP"))
        return sizes({{320, 240}, {352, 240}, {480, 272}, {720, 480}, {1280, 720}});
    if (name == QLatin1String("Playstation"))
        return sizes({{720, 480}, {1280, 720}, {1920, 1080}});
    // From here on the names are platforms, and the answer changes from size texts to resolution
    // words.
    if (oneOf(name, {"Vimeo", "Youtube"}))
        return {"480P", "720P", "1080P", "4K"};
    if (name == QLatin1String("Bilibili"))
        return {"480P", "720P", "1080P"};
    if (oneOf(name, {"Instagram", "Tiktok"}))
        return {"320P", "480P", "720P", "1080P", "4K"};
    if (name == QLatin1String("Facebook"))
        return {"320P", "480P", "720P", "1080P"};
    return {"720P"};
}

QStringList TavloEditorExport::videoQualitySizeWithSharePlatName(const QString& name, const QString& scale)
{
    // The only platform whose answer depends on the ratio: 16:9 drops 480P, any other text, even
    // an empty one, keeps it. The remaining branches ignore `scale`.
    if (name == QLatin1String("Youtube"))
        return scale == QLatin1String("16:9") ? QStringList{"720P", "1080P", "4K"}
                                              : QStringList{"480P", "720P", "1080P", "4K"};
    if (name == QLatin1String("Vimeo"))
        return {"480P", "720P", "1080P", "4K"};
    if (name == QLatin1String("Bilibili"))
        return {"480P", "720P", "1080P"};
    if (oneOf(name, {"Instagram", "Tiktok"}))
        return {"320P", "480P", "720P", "1080P", "4K"};
    if (name == QLatin1String("Facebook"))
        return {"320P", "480P", "720P", "1080P"};
    // Twitter has its own ratios in propertionFromName but no entry here, so it gets this default.
    return {"720P"};
}

QStringList TavloEditorExport::propertionFromName(const QString& name)
{
    if (name == QLatin1String("Vimeo"))
        return {"1:1"};
    if (oneOf(name, {"Youtube", "Bilibili"}))
        return {"4:3", "16:9"};
    if (name == QLatin1String("Instagram"))
        return {"9:16", "16:9"};
    if (name == QLatin1String("Facebook"))
        return {"4:3", "16:9", "9:16", "1:1", "21:9"};
    if (name == QLatin1String("Twitter"))
        return {"9:16", "16:9", "1:1"};
    if (name == QLatin1String("Tiktok"))
        return {"9:16"};
    // An unknown platform gets the same two ratios as Youtube and Bilibili.
    return {"4:3", "16:9"};
}

QString TavloEditorExport::stringFromSizeType(qint64 type)
{
    // The numbers have gaps (3 and 6 to 9 give the empty text), so a type is not an index into the
    // resolution lists above.
    switch (type) {
    case 0: return QStringLiteral("Custom");
    case 1: return QStringLiteral("320P");
    case 2: return QStringLiteral("480P");
    case 4: return QStringLiteral("720P");
    case 5: return QStringLiteral("1080P");
    case 10: return QStringLiteral("4K");
    default: return QString::fromLatin1("");
    }
}
