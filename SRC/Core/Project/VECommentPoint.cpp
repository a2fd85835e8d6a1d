/*
 * Loads, saves and copies comment points and the comments they hold. A VECommentPoint owns a list
 * of VEComment records and calls the matching method on them, in list order. For both types
 * putParameters is the single place where keys are written, and dictionaryOfParameter runs it to
 * fill a map.
 */
#include "Core/Project/VECommentPoint.h"

#include "Core/Project/VEPlistValue.h"

#include <QVariantList>

using namespace foundation::plistKeyLiterals;

using namespace veplist;

std::shared_ptr<VEComment> VEComment::initWithParameterDictionary(const std::optional<foundation::PlistDictView>& dictionary)
{
    auto comment = std::make_shared<VEComment>();
    if (!dictionary)
        return comment;
    const foundation::PlistDictView& d = *dictionary;
    comment->userID = stringValue(d.value(QStringLiteral("userID")));
    comment->describe = stringValue(d.value(QStringLiteral("describe")));
    comment->userName = stringValue(d.value(QStringLiteral("userName")));
    comment->imageString = stringValue(d.value(QStringLiteral("imageString")));
    comment->startTime = floatAt(d, "startTime");
    return comment;
}

void VEComment::putParameters(foundation::PlistDictWriter& d) const
{
    // A null text is skipped, so an unset field leaves no key behind; an empty non-null text is
    // kept.
    auto putText = [&d](const foundation::PlistKey& key, const QString& text) {
        if (!text.isNull())
            d.insert(key, text);
    };
    putText("describe"_plistKey, describe);
    putText("imageString"_plistKey, imageString);
    d.insert("startTime"_plistKey, startTime);
    putText("userID"_plistKey, userID);
    putText("userName"_plistKey, userName);
}

QVariantMap VEComment::dictionaryOfParameter() const
{
    return foundation::PlistDictWriter::map([this](foundation::PlistDictWriter& d) { putParameters(d); });
}

std::shared_ptr<VEComment> VEComment::copy() const
{
    // The members are plain values and QStrings, which detach on write, so the copy is
    // independent.
    return std::make_shared<VEComment>(*this);
}

std::shared_ptr<VECommentPoint> VECommentPoint::initWithParameterDictionary(
    const std::optional<foundation::PlistDictView>& dictionary)
{
    auto point = std::make_shared<VECommentPoint>();
    if (!dictionary)
        return point;
    point->m_trimTime = floatValue(dictionary->value(QStringLiteral("trimTime")));
    // The loader returns an object even without a dictionary, so one entry gives one comment and
    // no null gets in. putParameters and copy rely on that: code adding through comments() must
    // not push a null pointer.
    for (const foundation::PlistValueView& entry : dictionary->list(QStringLiteral("comments")))
        point->m_comments.push_back(VEComment::initWithParameterDictionary(entry.dict()));
    return point;
}

void VECommentPoint::putParameters(foundation::PlistDictWriter& d) const
{
    d.insertDictionaries("comments"_plistKey, m_comments.size(),
                         [this](size_t i, foundation::PlistDictWriter& c) { m_comments[i]->putParameters(c); });
    d.insert("trimTime"_plistKey, m_trimTime);
}

QVariantMap VECommentPoint::dictionaryOfParameter() const
{
    return foundation::PlistDictWriter::map([this](foundation::PlistDictWriter& d) { putParameters(d); });
}

std::shared_ptr<VECommentPoint> VECommentPoint::copy() const
{
    auto point = std::make_shared<VECommentPoint>();
    // Start time has to be carried over here; a point loaded from a dictionary has 0 instead.
    point->m_startTime = m_startTime;
    point->m_trimTime = m_trimTime;
    // New comment objects, so editing a remark in the copy leaves this point's remark as it was.
    for (const auto& comment : m_comments)
        point->m_comments.push_back(comment->copy());
    return point;
}
