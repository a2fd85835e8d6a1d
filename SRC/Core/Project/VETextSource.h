#pragma once
// A text clip among the annotations: the text, its style and a
// text-animation number.

#include "Core/Project/VESource.h"

class VETextParameter;

class VETextSource : public VESource {
public:
    // Duration 4 s.
    VETextSource();
    ~VETextSource() override;

    int32_t sourceType() const override { return VESourceTypeText; }
    // The style comes from "textParameter", or from the older per-clip file
    // when the folder still holds it.
    void readParameterDictionary(const QVariantMap& dictionary, const QString& projectPath, bool fetchData) override;
    QVariantMap dictionaryOfParameter() const override;
    std::shared_ptr<VESource> copy() const override;

    QString text() const { return m_text; }
    void setText(const QString& value) { m_text = value; }
    int32_t animationTextType() const { return m_animationTextType; }
    void setAnimationTextType(int32_t value) { m_animationTextType = value; }
    // Never empty.
    std::shared_ptr<VETextParameter> textParameter() const { return m_textParameter; }
    void setTextParameter(std::shared_ptr<VETextParameter> value);

private:
    QString m_text;
    int32_t m_animationTextType = 0;
    std::shared_ptr<VETextParameter> m_textParameter;
};
