/*
 * Holds a canvas background as three plain values plus one picture on disk, and moves the values
 * to and from a parameter dictionary. The picture is not kept in memory: image() reads the file
 * each time and saveImage() replaces it, both through imagePath(). That path stays empty until a
 * project path is set, so before then reading gives a null image and saving returns false.
 */
#include "Core/Project/VEProjectBackground.h"

#include "Core/Project/VAGeneral.h"
#include "Core/Project/VETIFFData.h"
#include "Core/Project/VEPlistValue.h"

#include "platform/foundation/FileUtils.h"
#include "platform/foundation/Log.h"

#include <QDir>
#include <QFile>

using namespace veplist;

const QString VEProjectBackground::kBackgroundImageName = QStringLiteral("kPreviewBackgroundImage");

std::shared_ptr<VEProjectBackground> VEProjectBackground::initWithParameterDictionary(
    const std::optional<QVariantMap>& dictionary)
{
    auto background = std::make_shared<VEProjectBackground>();
    // Replaces the member default, a transparent but valid colour, with an invalid one. Without a
    // dictionary the result therefore has no colour, and dictionaryOfParameter() writes no "color"
    // key for it.
    background->m_color = QColor();
    if (!dictionary)
        return background;
    const QVariantMap& d = *dictionary;
    background->m_backgroundType = int64At(d, "backgroundType");
    background->m_color = VAGeneral::colorWithHexString(stringValue(d.value(QStringLiteral("color"))));
    background->m_blur = floatAt(d, "blur");
    return background;
}

QVariantMap VEProjectBackground::dictionaryOfParameter() const
{
    QVariantMap d{
        {QStringLiteral("backgroundType"), static_cast<qlonglong>(m_backgroundType)},
        {QStringLiteral("backgroundImageName"), kBackgroundImageName},
        {QStringLiteral("blur"), m_blur},
    };
    // An invalid colour has no hex form to store, so the key is left out.
    if (m_color.isValid())
        d.insert(QStringLiteral("color"), VAGeneral::hexStringWithColor(m_color));
    return d;
}

std::shared_ptr<VEProjectBackground> VEProjectBackground::copy() const
{
    auto background = std::make_shared<VEProjectBackground>();
    background->m_backgroundType = m_backgroundType;
    background->m_color = m_color;
    background->m_blur = m_blur;
    // The copy has no folder yet, so its image setter has nowhere to write.
    background->setImage(image());
    return background;
}

QString VEProjectBackground::imagePath() const
{
    if (m_projectPath.isEmpty())
        return {};
    return QDir(m_projectPath).filePath(kBackgroundImageName);
}

QImage VEProjectBackground::image() const
{
    const QString path = imagePath();
    if (path.isEmpty())
        return {};
    // Stored as TIFF whatever the name says: read by content.
    return imageWithContentsOfFile(path);
}

bool VEProjectBackground::saveImage(const QImage& image)
{
    const QString path = imagePath();
    if (path.isEmpty())
        return false;
    if (QFile::exists(path))
        QFile::remove(path);
    // A null image means "no picture": the old file is already gone, so this counts as success.
    if (image.isNull())
        return true;
    const QByteArray data = tiffRepresentation(image);
    if (!foundation::writeFileAtomically(path, data))
        return false;
    foundation::log("VEProjectBackground", QStringLiteral("保存背景图片成功"));
    return true;
}
