#pragma once
// Review remarks at times within a clip.

#include "platform/foundation/PlistDictWriter.h"
#include "platform/foundation/PlistView.h"
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class VEComment {
public:
    VEComment() = default;
    static std::shared_ptr<VEComment> initWithParameterDictionary(const std::optional<foundation::PlistDictView>& dictionary);
    QVariantMap dictionaryOfParameter() const;
    // The same, put as it is made (written straight into a file).
    void putParameters(foundation::PlistDictWriter& d) const;
    std::shared_ptr<VEComment> copy() const;

    float startTime = 0;
    QString userID;
    QString userName;
    QString imageString; // an image reference as text, not interpreted
    QString describe;
};

class VECommentPoint {
public:
    VECommentPoint() = default;
    static std::shared_ptr<VECommentPoint> initWithParameterDictionary(const std::optional<foundation::PlistDictView>& dictionary);
    // "trimTime" and the comments; `startTime` lives in memory and copies only.
    QVariantMap dictionaryOfParameter() const;
    // The same, put as it is made (written straight into a file).
    void putParameters(foundation::PlistDictWriter& d) const;
    std::shared_ptr<VECommentPoint> copy() const;

    float startTime() const { return m_startTime; }
    void setStartTime(float value) { m_startTime = value; }
    float trimTime() const { return m_trimTime; }
    void setTrimTime(float value) { m_trimTime = value; }
    std::vector<std::shared_ptr<VEComment>>& comments() { return m_comments; }
    const std::vector<std::shared_ptr<VEComment>>& comments() const { return m_comments; }

private:
    float m_startTime = 0;
    float m_trimTime = 0;
    std::vector<std::shared_ptr<VEComment>> m_comments;
};
