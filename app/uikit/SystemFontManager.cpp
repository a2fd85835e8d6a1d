/*
 * Turns a face name, size and weight into a QFont, with the system font standing in when the face
 * is missing. The title and subtitle methods go through fontWithNameOrSystem into a locked table
 * of resolved fonts; on a miss the table asks fontWithName, then systemFontOfSize. The face
 * constructors skip the table, so they search the font database at each call and may return
 * nothing.
 */
#include "uikit/SystemFontManager.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

#include <cmath>
#include <mutex>
#include <vector>

namespace uikit {

namespace {

struct Face {
    const char* name;
    const char* style;
    QFont::Weight weight;
};

// The style texts are compared with the style names the font database reports, so they must match
// them exactly. A face without a row here does not resolve by name even when it is installed.
const Face kFaces[] = {
    {"SFProText-Regular", "Regular", QFont::Normal}, {"SFProText-Medium", "Medium", QFont::Medium},
    {"SFProText-Semibold", "Semibold", QFont::DemiBold}, {"SFProText-Bold", "Bold", QFont::Bold},
    {"SFProText-Heavy", "Heavy", QFont::ExtraBold},
};

// Rounds to the nearest whole pixel and keeps at least 1, since Qt refuses a pixel size of zero or
// less: 12.5 becomes 13 and 0.3 becomes 1.
void applySize(QFont& font, qreal size)
{
    // Points of the layouts are pixels on the screen.
    font.setPixelSize(std::max(1, int(std::lround(size))));
}

// The fonts resolved so far, by face, size and weight: a timeline asks for its
// title's font at every paint of every clip, and a look-up by name walks the
// font database. Fonts added or removed start the table again.
class SystemFontManagerResolved {
public:
    static SystemFontManagerResolved& shared()
    {
        static SystemFontManagerResolved resolved;
        return resolved;
    }

    QFont font(const QString& faceName, qreal size, QFont::Weight weight)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Must come before the scan: it empties the table when the application object has changed,
        // so no font from an earlier one is returned.
        watch();
        // A handful of styles: a scan finds one faster than a key is made.
        for (const Resolved& resolved : m_fonts)
            if (resolved.size == size && resolved.weight == weight && resolved.faceName == faceName)
                return resolved.font;
        QFont font;
        if (auto face = fontWithName(faceName, size))
            font = *face;
        else
            font = systemFontOfSize(size, weight);
        // Keeps the scan short: with 64 entries held, the next new request drops them all and
        // starts again with itself alone.
        if (m_fonts.size() >= 64)
            m_fonts.clear();
        m_fonts.push_back({faceName, size, weight, font});
        return font;
    }

private:
    // Called under the lock.
    void watch()
    {
        // Null while no application exists. Fonts resolved in that time are dropped once one
        // appears, because the pointer then differs from m_watched.
        auto* app = qGuiApp;
        if (app == m_watched)
            return;
        m_fonts.clear();
        m_watched = app;
        if (!app)
            return;
        // The application is also the context object here, so this connection ends with it.
        QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, [this] { forget(false); });
        QObject::connect(app, &QObject::destroyed, [this] { forget(true); });
    }

    void forget(bool appGone)
    {
        // Takes the lock itself, so it must not be called by code that already holds it:
        // std::mutex is not recursive.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_fonts.clear();
        // Without this, a new application created at the same address would pass for the old one
        // and never be connected.
        if (appGone)
            m_watched = nullptr;
    }

    struct Resolved {
        QString faceName;
        qreal size;
        QFont::Weight weight;
        QFont font;
    };
    std::mutex m_mutex;
    std::vector<Resolved> m_fonts;
    QGuiApplication* m_watched = nullptr;
};

} // namespace

// Family and style are checked first because QFontDatabase::font answers an unknown pair with a
// default font rather than a failure, which would hide that the face is missing.
std::optional<QFont> fontWithName(const QString& faceName, qreal size)
{
    static const QString family = QStringLiteral("SF Pro Text");
    for (const Face& face : kFaces) {
        if (faceName != QLatin1String(face.name))
            continue;
        if (!QFontDatabase::families().contains(family)
            || !QFontDatabase::styles(family).contains(QLatin1String(face.style)))
            return std::nullopt;
        // The 12 points are only a starting value; applySize replaces them with the pixel size.
        QFont font = QFontDatabase::font(family, QLatin1String(face.style), 12);
        applySize(font, size);
        return font;
    }
    return std::nullopt;
}

std::optional<QFont> SFRegularFontWithSize(qreal size)
{
    return fontWithName(QStringLiteral("SFProText-Regular"), size);
}

std::optional<QFont> SFMediumFontWithSize(qreal size)
{
    return fontWithName(QStringLiteral("SFProText-Medium"), size);
}

std::optional<QFont> SFSemiBoldFontWithSize(qreal size)
{
    return fontWithName(QStringLiteral("SFProText-Semibold"), size);
}

std::optional<QFont> SFHeavyFontWithSize(qreal size)
{
    return fontWithName(QStringLiteral("SFProText-Heavy"), size);
}

QFont systemFontOfSize(qreal size, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    applySize(font, size);
    font.setWeight(weight);
    return font;
}

// The weight shapes the result only when the system font stands in; a named face brings its own.
QFont fontWithNameOrSystem(const QString& faceName, qreal size, QFont::Weight weight)
{
    return SystemFontManagerResolved::shared().font(faceName, size, weight);
}

} // namespace uikit

using uikit::fontWithNameOrSystem;

SystemFontManager& SystemFontManager::systemFontManager()
{
    static SystemFontManager manager;
    return manager;
}

QFont SystemFontManager::title1() const { return fontWithNameOrSystem(QStringLiteral("SFProText-Bold"), 13, QFont::Bold); }
QFont SystemFontManager::title2() const { return fontWithNameOrSystem(QStringLiteral("SFProText-Bold"), 12, QFont::Bold); }
QFont SystemFontManager::title3() const { return fontWithNameOrSystem(QStringLiteral("SFProText-Bold"), 11, QFont::Bold); }
QFont SystemFontManager::title4() const { return fontWithNameOrSystem(QStringLiteral("SFProText-Medium"), 13, QFont::Medium); }
QFont SystemFontManager::title5() const { return fontWithNameOrSystem(QStringLiteral("SFProText-Medium"), 12, QFont::Medium); }
QFont SystemFontManager::title6() const { return fontWithNameOrSystem(QStringLiteral("SFProText-Medium"), 11, QFont::Medium); }
QFont SystemFontManager::subTitle1() const { return fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 13, QFont::Normal); }
QFont SystemFontManager::subTitle2() const { return fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 12, QFont::Normal); }
QFont SystemFontManager::subTitle3() const { return fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 11, QFont::Normal); }
