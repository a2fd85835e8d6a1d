#pragma once
// Filter number 46: a look-up table image the user chose.

#include "Core/Parameters/VEFilterSource.h"

class VEMetalImageLookupFilter;

class VECustomLookupFilter : public VEFilterSource {
public:
    VECustomLookupFilter();

    QVariantMap filterParameter() const override;
    void readParameter(const QVariantMap& dictionary) override;
    std::shared_ptr<VEMetalImageOutput> fetchFilterObject() override;
    QVariantList customParameters() const override;
    // A look-up node showing this clip's image takes the clip's intensity and
    // may be kept; any other node may not.
    bool reuseNode(const std::shared_ptr<VEMetalImageOutput>& node) const;

    QString wannaLookUpPath() const { return m_wannaLookUpPath; }
    void setWannaLookUpPath(const QString& value) { m_wannaLookUpPath = value; }
    const std::shared_ptr<VEMetalImageLookupFilter>& metalLookupFilter() const { return m_metalLookupFilter; }

protected:
    std::shared_ptr<VEFilterSource> newInstance() const override;
    void copyFilterFieldsTo(VEFilterSource& target) const override;

private:
    QString m_wannaLookUpPath;
    std::shared_ptr<VEMetalImageLookupFilter> m_metalLookupFilter;
};
