#include "Core/Parameters/VEMaskFilter.h"

#include "Core/Project/NSStringGeometry.h"
#include "Core/Render/VEMetalImageMaskFilter.h"
#include "Core/Project/VEPlistValue.h"
#include "Core/Project/VETransformParameter.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/FileUtils.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// The mask node softens through Gaussian passes whose weight tables have a
// fixed size; this is the largest strength the editor offers.
constexpr float kMaxBlurStrength = 10.0f;

QImage defaultMaskImage()
{
    const QString path =
        foundation::Resources::pathForResource(QStringLiteral("VadadIRESource.bundle/Masks/8"), QStringLiteral("png"));
    return path.isEmpty() ? QImage() : QImage(path);
}

} // namespace

VEMaskFilter::VEMaskFilter()
    : m_maskImage(defaultMaskImage())
{
}

void VEMaskFilter::setMaskStoredImagePath(const QString& path)
{
    m_maskStoredImagePath = path;
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        // A project moved to another machine still finds the masks the
        // application ships, by file name.
        const QString name = QFileInfo(path).fileName();
        QString found;
        if (foundation::isSafeFileName(name)) {
            found = name.contains(QLatin1String("png"))
                        ? foundation::Resources::pathForResource(name)
                        : foundation::Resources::pathForResource(name, QStringLiteral("png"));
        }
        m_maskStoredImagePath = found;
    }
    m_maskImage = m_maskStoredImagePath.isEmpty() ? QImage() : QImage(m_maskStoredImagePath);
}

float VEMaskFilter::clampedBlurStrength() const
{
    if (std::isnan(m_blurStrength))
        return 0;
    return std::clamp(m_blurStrength, 0.0f, kMaxBlurStrength);
}

float VEMaskFilter::correctedScaleY(const QSizeF& maskSize, const QSizeF& outputSize, float scaleY)
{
    if (!(maskSize.height() > 0) || !(maskSize.width() > 0))
        return scaleY;
    const double maskAspect = maskSize.width() / maskSize.height();
    if (!(maskAspect > 1))
        return scaleY;
    // Before the first frame the node has no output size and so no aspect to
    // correct to; the clip's own scale stands.
    if (!(outputSize.height() > 0) || !(outputSize.width() > 0))
        return scaleY;
    const double outputAspect = outputSize.width() / outputSize.height();
    if (outputAspect == maskAspect)
        return scaleY;
    return static_cast<float>(outputAspect * (double(scaleY) / maskAspect));
}

QVariantMap VEMaskFilter::filterParameter() const
{
    QVariantMap d = VEFilterSource::filterParameter();
    d.insert(QStringLiteral("x"), double(m_x));
    d.insert(QStringLiteral("y"), double(m_y));
    d.insert(QStringLiteral("scaleX"), double(m_scaleX));
    d.insert(QStringLiteral("scaleY"), double(m_scaleY));
    d.insert(QStringLiteral("blurStrength"), double(m_blurStrength));
    d.insert(QStringLiteral("invertMask"), m_invertMask);
    if (!m_maskStoredImagePath.isEmpty())
        d.insert(QStringLiteral("maskStoredImagePath"), m_maskStoredImagePath);
    d.insert(QStringLiteral("baseFrame"), stringFromRect(baseFrame()));
    d.insert(QStringLiteral("scalePoint"), NSStringFromPoint(transformParameter()->scalePoint()));
    return d;
}

void VEMaskFilter::readParameter(const QVariantMap& d)
{
    VEFilterSource::readParameter(d);
    m_x = veplist::floatAt(d, "x");
    m_y = veplist::floatAt(d, "y");
    m_scaleX = veplist::floatAt(d, "scaleX");
    m_scaleY = veplist::floatAt(d, "scaleY");
    m_blurStrength = veplist::floatAt(d, "blurStrength");
    m_invertMask = veplist::boolAt(d, "invertMask");
    // A clip never given a mask was saved without a path: it keeps the default mask.
    if (d.contains(QStringLiteral("maskStoredImagePath")))
        setMaskStoredImagePath(veplist::stringValue(d.value(QStringLiteral("maskStoredImagePath"))));
    setBaseFrame(rectValue(veplist::stringValue(d.value(QStringLiteral("baseFrame")))));
    transformParameter()->setScalePoint(NSPointFromString(veplist::stringValue(d.value(QStringLiteral("scalePoint")))));
}

QVariantList VEMaskFilter::customParameters() const
{
    return {
        customParameterEntry("x", -1, 1, m_x),
        customParameterEntry("y", -1, 1, m_y),
        customParameterEntry("scaleX", 0, 1, m_scaleX),
        customParameterEntry("scaleY", 0, 1, m_scaleY),
        customParameterEntry("blurStrength", 0, 10, m_blurStrength),
        customParameterEntry("invertMask", 0, 1, m_invertMask ? 1 : 0),
    };
}

std::shared_ptr<VEFilterSource> VEMaskFilter::newInstance() const
{
    return std::make_shared<VEMaskFilter>();
}

void VEMaskFilter::copyFilterFieldsTo(VEFilterSource& target) const
{
    VEFilterSource::copyFilterFieldsTo(target);
    auto& other = static_cast<VEMaskFilter&>(target);
    other.m_maskType = m_maskType;
    other.m_x = m_x;
    other.m_y = m_y;
    other.m_scaleY = m_scaleY;
    other.m_scaleX = m_scaleX;
    other.m_blurStrength = m_blurStrength;
    other.m_invertMask = m_invertMask;
    // The copy shows the very image of its original; no reload from disk.
    other.m_maskStoredImagePath = m_maskStoredImagePath;
    other.m_maskImage = m_maskImage;
    other.setBaseFrame(baseFrame());
}

// ---- Node ----------------------------------------------------------------------
// Fresh and reused nodes are set the same way, with the clip's scaleX
// unchanged in sign: the mask kernel reads a negative scale as a mirrored
// shape on both paths.

std::shared_ptr<VEMetalImageOutput> VEMaskFilter::fetchFilterObject()
{
    if (!m_maskFilter)
        m_maskFilter = VEMetalImageOutput::create<VEMetalImageMaskFilter>();
    if (m_maskFilter) {
        m_maskFilter->setMaskImage(m_maskImage);
        m_maskFilter->setX(m_x);
        m_maskFilter->setY(m_y);
        m_maskFilter->setScaleX(m_scaleX);
        m_maskFilter->setScaleY(m_scaleY);
        m_maskFilter->setBlurStrength(clampedBlurStrength());
        m_maskFilter->setInvertMask(m_invertMask);
    }
    setFilterObj(m_maskFilter);
    return m_maskFilter;
}

void VEMaskFilter::applyTo(const std::shared_ptr<VEMetalImageOutput>& node) const
{
    auto* mask = dynamic_cast<VEMetalImageMaskFilter*>(node.get());
    if (!mask)
        return;
    mask->setMaskImage(m_maskImage);
    mask->setX(m_x);
    mask->setY(m_y);
    mask->setScaleX(m_scaleX);
    mask->setScaleY(trackIndex() == 0 ? correctedScaleY(m_maskImage.size(), mask->outputSize(), m_scaleY) : m_scaleY);
    mask->setBlurStrength(clampedBlurStrength());
    mask->setInvertMask(m_invertMask);
}
