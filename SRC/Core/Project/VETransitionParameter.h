#pragma once
// A clip's head and tail transitions. A transition is the clip's own or one
// half of a transition shared with the touching neighbour on the same track.

#include "platform/foundation/PlistDictWriter.h"
#include "platform/foundation/PlistView.h"
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <optional>

class VETransition {
public:
    // Location of a transition half.
    enum SourceLocationType : int64_t { kOwn = 0, kSharedTail = 1, kSharedHead = 2 };

    VETransition() = default;
    static std::shared_ptr<VETransition> initWithParameterDictionary(const std::optional<foundation::PlistDictView>& dictionary);
    QVariantMap dictionaryOfParameter() const;
    // The same, put as it is made (written straight into a file).
    void putParameters(foundation::PlistDictWriter& d) const;
    std::shared_ptr<VETransition> copy() const;

    // The transition number of the effect catalogue; 0 is none.
    int32_t transitionType() const { return m_transitionType; }
    void setTransitionType(int32_t value) { m_transitionType = value; }
    double duration() const { return m_duration; }
    void setDuration(double value) { m_duration = value; }
    int64_t sourceLocationType() const { return m_sourceLocationType; }
    void setSourceLocationType(int64_t value) { m_sourceLocationType = value; }
    bool isHidden() const { return m_hidden; }
    void setHidden(bool value) { m_hidden = value; }

private:
    int32_t m_transitionType = 0;
    double m_duration = 0;
    int64_t m_sourceLocationType = 0;
    bool m_hidden = false;
};

class VETransitionParameter {
public:
    // Transitions supported, none set.
    VETransitionParameter() = default;
    // Starts from nothing: support off and no transitions; with a dictionary a
    // missing half reads as a transition of type 0, not as none.
    static std::shared_ptr<VETransitionParameter> initWithParameterDictionary(
        const std::optional<foundation::PlistDictView>& dictionary);
    QVariantMap dictionaryOfParameter() const;
    // The same, put as it is made (written straight into a file).
    void putParameters(foundation::PlistDictWriter& d) const;
    std::shared_ptr<VETransitionParameter> copy() const;

    bool isSupportTransition() const { return m_supportTransition; }
    void setSupportTransition(bool value) { m_supportTransition = value; }
    std::shared_ptr<VETransition> headTransition() const { return m_headTransition; }
    void setHeadTransition(std::shared_ptr<VETransition> value) { m_headTransition = std::move(value); }
    std::shared_ptr<VETransition> tailTransition() const { return m_tailTransition; }
    void setTailTransition(std::shared_ptr<VETransition> value) { m_tailTransition = std::move(value); }

private:
    bool m_supportTransition = true;
    std::shared_ptr<VETransition> m_headTransition;
    std::shared_ptr<VETransition> m_tailTransition;
};
