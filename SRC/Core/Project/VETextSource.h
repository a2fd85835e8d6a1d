#pragma once
// A text clip among the annotations: the text, its style and a
// text-animation number.

#include "Core/Project/VESource.h"

class VETextSource : public VESource {
public:
    // Duration 4 s.
    VETextSource();
    ~VETextSource() override;

    int32_t sourceType() const override { return VESourceTypeText; }
    void readParameterDictionary(const QVariantMap& dictionary, const QString& projectPath, bool fetchData) override;
    QVariantMap dictionaryOfParameter() const override;
    std::shared_ptr<VESource> copy() const override;

    QString text() const { return m_text; }
    void setText(const QString& value) { m_text = value; }
    int32_t animationTextType() const { return m_animationTextType; }
    void setAnimationTextType(int32_t value) { m_animationTextType = value; }
    // The style's stored form, kept as read until the style record reads it.
    QVariantMap textParameterDictionary() const { return m_textParameterDictionary; }
    void setTextParameterDictionary(const QVariantMap& value) { m_textParameterDictionary = value; }

private:
    QString m_text;
    int32_t m_animationTextType = 0;
    QVariantMap m_textParameterDictionary;
};
