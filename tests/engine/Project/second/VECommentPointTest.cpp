/*
 * Checks what comment points, containers and transitions keep when written to a dictionary and
 * read back. Fields that are not saved return to their defaults, texts that were not set leave no
 * key, and a transition's duration loses precision on the way.
 */
#include "Core/Project/VECommentPoint.h"
#include "Core/Project/VEContainer.h"
#include "Core/Project/VETransitionParameter.h"

#include <gtest/gtest.h>

TEST(VECommentPoint, OnlyTheMediaTimeIsSaved)
{
    VECommentPoint point;
    point.setStartTime(3);
    point.setTrimTime(1.5f);
    auto remark = std::make_shared<VEComment>();
    remark->userID = QStringLiteral("u1");
    remark->describe = QStringLiteral("too dark");
    remark->startTime = 2.25f;
    point.comments().push_back(remark);

    const QVariantMap d = point.dictionaryOfParameter();
    // The keys of a QVariantMap come sorted, so the list can be compared directly. The start time
    // of 3 set above has no key.
    EXPECT_EQ(d.keys(), (QStringList{"comments", "trimTime"}));
    const QVariantMap remarkDictionary = d.value("comments").toList().value(0).toMap();
    EXPECT_FALSE(remarkDictionary.contains("userName"));
    EXPECT_FALSE(remarkDictionary.contains("imageString"));

    const auto back = VECommentPoint::initWithParameterDictionary(d);
    EXPECT_EQ(back->startTime(), 0);
    // 1.5 and 2.25 are exact in binary, so plain equality is enough after the round trip.
    EXPECT_EQ(back->trimTime(), 1.5f);
    ASSERT_EQ(back->comments().size(), 1u);
    EXPECT_EQ(back->comments()[0]->describe, "too dark");
    EXPECT_EQ(back->comments()[0]->startTime, 2.25f);

    const auto copy = point.copy();
    // Unlike the dictionary, a copy keeps the start time. It also has its own remarks, so editing
    // one must not change the object that the point still holds.
    EXPECT_EQ(copy->startTime(), 3);
    copy->comments()[0]->describe = QStringLiteral("fine");
    EXPECT_EQ(remark->describe, "too dark");
}

TEST(VEContainer, AbsentTextsAreLeftOut)
{
    VEContainer container;
    container.setIndex(7);
    EXPECT_EQ(container.dictionaryOfParameter(), (QVariantMap{{"index", 7}}));
    // Reading from no dictionary still yields a container, with index 0, and not a null pointer.
    EXPECT_EQ(VEContainer::initWithParameterDictionary(std::nullopt)->index(), 0);
}

TEST(VETransition, DurationsReadInSinglePrecision)
{
    VETransition transition;
    transition.setDuration(0.3);
    transition.setTransitionType(58);
    const auto back = VETransition::initWithParameterDictionary(transition.dictionaryOfParameter());
    // 0.3 comes back as the float nearest to it, about 0.30000001, so comparing with the double
    // 0.3 would fail.
    EXPECT_EQ(back->duration(), static_cast<double>(0.3f));
    EXPECT_EQ(back->transitionType(), 58);
    EXPECT_EQ(back->sourceLocationType(), 0);
}
