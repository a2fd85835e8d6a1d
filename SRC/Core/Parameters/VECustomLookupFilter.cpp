/*
 * Keeps the path and strength of a look-up table image, moves them through the saved dictionary,
 * and feeds them to one render node that is made on first demand and then kept. The path is stored
 * with the home folder shortened and is resolved again on reading.
 */
#include "Core/Parameters/VECustomLookupFilter.h"

#include "Core/Project/VEPlistValue.h"
#include "Core/Metal/VEMetalImageLookupFilter.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/FileUtils.h"

#include <QDir>
#include <QFileInfo>

namespace {

// With home "/home/u", "/home/u/a.png" becomes "~/a.png"; "/home/u2/a.png" stays as it is, because
// the prefix must end at a slash.
QString abbreviatedHome(const QString& path)
{
    const QString home = QDir::homePath();
    if (!home.isEmpty() && home != QLatin1String("/")
        && (path == home || path.startsWith(home + QLatin1Char('/'))))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

// Reverses abbreviatedHome; a form such as "~name/a.png" is left alone.
QString expandedHome(const QString& path)
{
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

} // namespace

VECustomLookupFilter::VECustomLookupFilter()
    : m_wannaLookUpPath(foundation::Resources::pathForResource(QStringLiteral("VadadIRESource.bundle/lookup_Basalt"),
                                                               QStringLiteral("png")))
{
}

QVariantMap VECustomLookupFilter::filterParameter() const
{
    QVariantMap d = VEFilterSource::filterParameter();
    d.insert(QStringLiteral("wannaLookUpPath"), abbreviatedHome(m_wannaLookUpPath));
    return d;
}

void VECustomLookupFilter::readParameter(const QVariantMap& d)
{
    VEFilterSource::readParameter(d);
    // A zero strength after the base read becomes full strength.
    if (intensity() == 0)
        setIntensity(1.0f);
    // The path was written with the home folder abbreviated; without
    // expanding it a table under the home folder would be lost on reopening.
    QString path = expandedHome(veplist::stringValue(d.value(QStringLiteral("wannaLookUpPath"))));
    // When the stored file is gone, its bare name is looked up among the application's resources:
    // a missing "/x/a.png" is sought as "a.png". A name that fails the check leaves the path
    // empty.
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        const QString name = QFileInfo(path).fileName();
        path = foundation::isSafeFileName(name) ? foundation::Resources::pathForResource(name) : QString();
    }
    m_wannaLookUpPath = path;
}

QVariantList VECustomLookupFilter::customParameters() const
{
    return {customParameterEntry("lightness", -1, 1, 0)};
}

std::shared_ptr<VEFilterSource> VECustomLookupFilter::newInstance() const
{
    return std::make_shared<VECustomLookupFilter>();
}

void VECustomLookupFilter::copyFilterFieldsTo(VEFilterSource& target) const
{
    VEFilterSource::copyFilterFieldsTo(target);
    auto& other = static_cast<VECustomLookupFilter&>(target);
    other.m_wannaLookUpPath = m_wannaLookUpPath;
    other.setIntensity(intensity());
}

// ---- Node ----------------------------------------------------------------------

std::shared_ptr<VEMetalImageOutput> VECustomLookupFilter::fetchFilterObject()
{
    // Later calls refresh the same node, so changed settings reach it without a new one being
    // built.
    if (!m_metalLookupFilter)
        m_metalLookupFilter = VEMetalImageOutput::create<VEMetalImageLookupFilter>();
    if (m_metalLookupFilter) {
        m_metalLookupFilter->setLoogupImagePath(m_wannaLookUpPath);
        m_metalLookupFilter->setIntensity(intensity());
    }
    setFilterObj(m_metalLookupFilter);
    return m_metalLookupFilter;
}

bool VECustomLookupFilter::reuseNode(const std::shared_ptr<VEMetalImageOutput>& node) const
{
    auto* lookup = dynamic_cast<VEMetalImageLookupFilter*>(node.get());
    // Only the strength is updated below, so a node with another table has to be refused; a null
    // node fails the cast and is refused too.
    if (!lookup || lookup->loogupImagePath() != m_wannaLookUpPath)
        return false;
    lookup->setIntensity(intensity());
    return true;
}
