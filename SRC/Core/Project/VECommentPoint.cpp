#include "Core/Project/VECommentPoint.h"

#include "Core/Project/VEPlistValue.h"

#include <QVariantList>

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
    comment->startTime = floatValue(d.value(QStringLiteral("startTime")));
    return comment;
}

foundation::PlistDictBuilder VEComment::parameterDictionary() const
{
    foundation::PlistDictBuilder d{{QStringLiteral("startTime"), startTime}};
    auto putText = [&d](const char* key, const QString& text) {
        if (!text.isNull())
            d.insert(QLatin1String(key), text);
    };
    putText("userID", userID);
    putText("describe", describe);
    putText("userName", userName);
    putText("imageString", imageString);
    return d;
}

QVariantMap VEComment::dictionaryOfParameter() const
{
    const foundation::PlistDictBuilder::AsMap asMap;
    return parameterDictionary().toMap();
}

std::shared_ptr<VEComment> VEComment::copy() const
{
    return std::make_shared<VEComment>(*this);
}

std::shared_ptr<VECommentPoint> VECommentPoint::initWithParameterDictionary(
    const std::optional<foundation::PlistDictView>& dictionary)
{
    auto point = std::make_shared<VECommentPoint>();
    if (!dictionary)
        return point;
    point->m_trimTime = floatValue(dictionary->value(QStringLiteral("trimTime")));
    for (const foundation::PlistValueView& entry : dictionary->list(QStringLiteral("comments")))
        point->m_comments.push_back(VEComment::initWithParameterDictionary(entry.dict()));
    return point;
}

foundation::PlistDictBuilder VECommentPoint::parameterDictionary() const
{
    std::vector<foundation::PlistDictBuilder> comments;
    comments.reserve(m_comments.size());
    for (const auto& comment : m_comments)
        comments.push_back(comment->parameterDictionary());
    foundation::PlistDictBuilder d{{QStringLiteral("trimTime"), m_trimTime}};
    d.insert(QStringLiteral("comments"), std::move(comments));
    return d;
}

QVariantMap VECommentPoint::dictionaryOfParameter() const
{
    const foundation::PlistDictBuilder::AsMap asMap;
    return parameterDictionary().toMap();
}

std::shared_ptr<VECommentPoint> VECommentPoint::copy() const
{
    auto point = std::make_shared<VECommentPoint>();
    point->m_startTime = m_startTime;
    point->m_trimTime = m_trimTime;
    for (const auto& comment : m_comments)
        point->m_comments.push_back(comment->copy());
    return point;
}
