#include "Core/Project/VETextParameter.h"

#include "Core/Project/VAGeneral.h"
#include "Core/Project/VEPlistValue.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QRawFont>
#include <QSet>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

using namespace foundation::plistKeyLiterals;

using namespace veplist;

namespace {

const QString kDefaultFontName = QStringLiteral("Helvetica");
constexpr double kDefaultFontSize = 18;

uint16_t be16(const QByteArray& data, qsizetype at)
{
    return static_cast<uint16_t>((static_cast<uint8_t>(data[at]) << 8) | static_cast<uint8_t>(data[at + 1]));
}

// Name 6 (the PostScript name) of an OpenType 'name' table; empty when the
// table is missing or damaged. Offsets are checked against the table's size.
QString postScriptNameInTable(const QByteArray& table)
{
    if (table.size() < 6)
        return {};
    const int count = be16(table, 2);
    const int storage = be16(table, 4);
    QString macName;
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 6 + qsizetype(i) * 12;
        if (record + 12 > table.size())
            break;
        const int platform = be16(table, record);
        const int encoding = be16(table, record + 2);
        const int nameID = be16(table, record + 6);
        const int length = be16(table, record + 8);
        const qsizetype offset = qsizetype(storage) + be16(table, record + 10);
        if (nameID != 6 || offset + length > table.size())
            continue;
        const QByteArray bytes = table.mid(offset, length);
        if (platform == 3 || platform == 0) {
            QString name;
            for (qsizetype c = 0; c + 1 < bytes.size(); c += 2)
                name.append(QChar(be16(bytes, c)));
            if (!name.isEmpty())
                return name;
        } else if (platform == 1 && encoding == 0 && macName.isEmpty()) {
            macName = QString::fromLatin1(bytes);
        }
    }
    return macName;
}

QString postScriptNameOfRawFont(const QRawFont& raw)
{
    return raw.isValid() ? postScriptNameInTable(raw.fontTable("name")) : QString();
}

// A font engine stays in the font cache of the thread that made it until that
// thread ends. The project writer's thread lives until the process exits,
// after the application's font data is gone, and freeing its engines then
// crashes. Off the main thread, font files are therefore read on a thread of
// their own that ends at once.
void withOwnFontCache(const std::function<void()>& work)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        work();
    else
        std::thread(work).join();
}

// The PostScript name of a font's face, read once per font.
QString postScriptNameOfFace(const QFont& font)
{
    static std::mutex mutex;
    static QHash<QString, QString> names;
    const QString key = font.key();
    {
        std::lock_guard lock(mutex);
        const auto it = names.constFind(key);
        if (it != names.constEnd())
            return *it;
    }
    QString name;
    withOwnFontCache([&] { name = postScriptNameOfRawFont(QRawFont::fromFont(font)); });
    std::lock_guard lock(mutex);
    names.insert(key, name);
    return name;
}

// Whether the font system draws `family`, which is not installed, in a
// family it has chosen for that name (its aliases: Helvetica in Nimbus Sans
// where the URW fonts stand in for it), rather than in the default it gives
// every name it does not know. Such a family is what the words were drawn
// in when the name was written, so it reads back as that family. Asked once
// per name.
bool familyTheSystemSubstitutes(const QString& family)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    static std::mutex mutex;
    static QHash<QString, bool> answers;
    {
        std::lock_guard lock(mutex);
        const auto it = answers.constFind(family);
        if (it != answers.constEnd())
            return *it;
    }
    bool substituted = false;
    withOwnFontCache([&] {
        const QString drawn = QFontInfo(QFont(family)).family();
        const QString fallback = QFontInfo(QFont(QStringLiteral("Tavlo Unknown Family"))).family();
        substituted = !drawn.isEmpty() && drawn != fallback;
    });
    std::lock_guard lock(mutex);
    answers.insert(family, substituted);
    return substituted;
}

// Whether `family` is one of the font database's families. Asked for every
// title of a project as it is read and written, on several threads at once:
// each listing takes the database's lock and builds every name again, so the
// names are listed once and again only after the application says its fonts
// changed (a font added or removed).
bool isInstalledFamily(const QString& family)
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return QFontDatabase::families().contains(family);
    static std::mutex mutex;
    static QPointer<QGuiApplication> watched;
    static std::shared_ptr<std::atomic<bool>> stale;
    static std::shared_ptr<const QSet<QString>> families;
    std::shared_ptr<const QSet<QString>> known;
    {
        std::lock_guard lock(mutex);
        if (watched != app) {
            // A new application object: its own changes are watched from now on.
            watched = app;
            stale = std::make_shared<std::atomic<bool>>(true);
            QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app,
                             [flag = stale] { flag->store(true); }, Qt::DirectConnection);
        }
        // Cleared before listing: a change while the list is made lists again next time.
        if (!stale->exchange(false) && families)
            known = families;
    }
    if (!known) {
        const QStringList names = QFontDatabase::families();
        known = std::make_shared<const QSet<QString>>(names.begin(), names.end());
        std::lock_guard lock(mutex);
        if (watched == app)
            families = known;
    }
    return known->contains(family);
}

// PostScript name → (family, style) of every installed face, gathered once.
// The font list does not change while the process runs.
const QHash<QString, std::pair<QString, QString>>& installedFaces()
{
    static std::once_flag once;
    static QHash<QString, std::pair<QString, QString>> faces;
    std::call_once(once, [] {
        withOwnFontCache([] {
            for (const QString& family : QFontDatabase::families()) {
                for (const QString& style : QFontDatabase::styles(family)) {
                    const QString name =
                        postScriptNameOfRawFont(QRawFont::fromFont(QFontDatabase::font(family, style, 12)));
                    if (!name.isEmpty() && !faces.contains(name))
                        faces.insert(name, {family, style});
                }
            }
        });
    });
    return faces;
}

std::optional<QColor> colorOrNone(const QVariant& value)
{
    const QColor color = VAGeneral::colorWithHexString(stringValue(value));
    return color.isValid() ? std::optional<QColor>(color) : std::nullopt;
}

void putColor(foundation::PlistDictWriter& d, const foundation::PlistKey& key, const QColor& color)
{
    if (color.isValid())
        d.insert(key, VAGeneral::hexTextWithAlphaColor(color).view());
}

} // namespace

VETextParameter::VETextParameter()
    : m_textColor(Qt::white)
    , m_fieldColor(Qt::transparent)
    , m_outlineColor(Qt::transparent)
{
    QFont font(kDefaultFontName);
    font.setPointSizeF(kDefaultFontSize);
    m_textFont = font;
}

std::optional<QFont> VETextParameter::fontWithName(const QString& name, double pointSize)
{
    if (name.isEmpty() || !(pointSize > 0))
        return std::nullopt;
    const auto& faces = installedFaces();
    auto it = faces.constFind(name);
    QFont font;
    if (it != faces.constEnd()) {
        font = QFontDatabase::font(it->first, it->second, 12);
    } else if (isInstalledFamily(name) || familyTheSystemSubstitutes(name)) {
        font = QFont(name);
    } else {
        return std::nullopt;
    }
    font.setPointSizeF(pointSize);
    return font;
}

QString VETextParameter::postScriptNameOfFont(const QFont& font)
{
    if (!isInstalledFamily(font.family())) {
        QString name = font.family();
        return name.remove(QLatin1Char(' '));
    }
    const QString name = postScriptNameOfFace(font);
    return name.isEmpty() ? font.family() : name;
}

std::shared_ptr<VETextParameter> VETextParameter::initWithParameterDictionary(
    const std::optional<foundation::PlistDictView>& dictionary)
{
    auto parameter = std::make_shared<VETextParameter>();
    if (!dictionary)
        return parameter;
    const foundation::PlistDictView& d = *dictionary;
    const QString fontName = stringValue(d.value(QStringLiteral("textFontName")));
    const double fontSize = floatAt(d, "textFontSize");
    parameter->m_textFont = fontWithName(fontName, fontSize);
    // The default face is a font wherever the editor runs: a new style holds
    // it whether the machine has it or only substitutes another face for it,
    // so a title made with it draws the same, at its size, once read back.
    if (!parameter->m_textFont && fontName == kDefaultFontName && fontSize > 0) {
        QFont font(kDefaultFontName);
        font.setPointSizeF(fontSize);
        parameter->m_textFont = font;
    }
    if (!parameter->m_textFont && !fontName.isEmpty()) {
        parameter->m_missingFontName = fontName;
        parameter->m_missingFontSize = fontSize;
    }
    parameter->m_textColor = colorOrNone(d.value(QStringLiteral("textColor"))).value_or(QColor());
    parameter->m_fieldColor = colorOrNone(d.value(QStringLiteral("fieldColor"))).value_or(QColor());
    parameter->m_outlineColor = colorOrNone(d.value(QStringLiteral("outlineColor"))).value_or(QColor());
    parameter->m_textAligment = int64At(d, "textAligment");
    parameter->m_textAttributed = int64At(d, "textAttributed");
    parameter->m_lineSpacing = floatAt(d, "lineSpacing");
    parameter->m_kern = floatAt(d, "kern");
    parameter->m_thickness = floatAt(d, "thickness");
    parameter->m_textAttributeEnabled = boolAt(d, "textAttributeEnabled");
    parameter->m_textStrokeEnabled = boolAt(d, "textStrokeEnabled");
    parameter->m_textBackgroundEnabled = boolAt(d, "textBackgroundEnabled");
    return parameter;
}

void VETextParameter::putParameters(foundation::PlistDictWriter& d) const
{
    putColor(d, "fieldColor"_plistKey, m_fieldColor);
    d.insert("kern"_plistKey, m_kern);
    d.insert("lineSpacing"_plistKey, m_lineSpacing);
    putColor(d, "outlineColor"_plistKey, m_outlineColor);
    d.insert("textAligment"_plistKey, static_cast<qlonglong>(m_textAligment));
    d.insert("textAttributeEnabled"_plistKey, m_textAttributeEnabled);
    d.insert("textAttributed"_plistKey, static_cast<qlonglong>(m_textAttributed));
    d.insert("textBackgroundEnabled"_plistKey, m_textBackgroundEnabled);
    putColor(d, "textColor"_plistKey, m_textColor);
    if (m_textFont) {
        d.insert("textFontName"_plistKey, postScriptNameOfFont(*m_textFont));
        d.insert("textFontSize"_plistKey, m_textFont->pointSizeF());
    } else if (!m_missingFontName.isEmpty()) {
        d.insert("textFontName"_plistKey, m_missingFontName);
        d.insert("textFontSize"_plistKey, m_missingFontSize);
    }
    d.insert("textStrokeEnabled"_plistKey, m_textStrokeEnabled);
    d.insert("thickness"_plistKey, m_thickness);
}

QVariantMap VETextParameter::dictionaryOfParameter() const
{
    return foundation::PlistDictWriter::map([this](foundation::PlistDictWriter& d) { putParameters(d); });
}

std::shared_ptr<VETextParameter> VETextParameter::copy() const
{
    auto parameter = std::make_shared<VETextParameter>();
    parameter->replaceParameterInfo(*this);
    return parameter;
}

void VETextParameter::replaceParameterInfo(const VETextParameter& other)
{
    // Fonts and colours are values here, so sharing and copying them is the same.
    const bool keep = m_isSupportAnimationText;
    *this = other;
    m_isSupportAnimationText = keep;
}
