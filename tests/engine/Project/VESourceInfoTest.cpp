/*
 * Checks that a clip's media facts survive being written to a dictionary and read back, and that
 * keys missing from a dictionary read as zero or empty while having no dictionary at all keeps the
 * defaults.
 */
#include "Core/Project/VESourceInfo.h"

#include <gtest/gtest.h>

TEST(VESourceInfo, NewFactsSurviveARoundTrip)
{
    VESourceInfo info;
    info.setAssetName("clip.mp4");
    info.setOriginalSize(QSizeF(1920, 1080));
    // 12.5 is exact in a float, so the comparison after the round trip can be exact too.
    info.setOriginalDuration(12.5f);
    const auto read = VESourceInfo::initWithParameterDictionary(info.dictionaryOfParameter());
    EXPECT_EQ(read->videoCodec(), "H264");
    EXPECT_EQ(read->audioCodec(), "AAC");
    EXPECT_EQ(read->fps(), 25.0f);
    EXPECT_EQ(read->audioSampleRate(), 48000);
    EXPECT_EQ(read->audioChannel(), 2);
    EXPECT_EQ(read->videoBitRate(), 12500);
    EXPECT_EQ(read->audioBitRate(), 12800);
    EXPECT_EQ(read->volume(), 1.0f);
    EXPECT_TRUE(read->isContainAudio());
    EXPECT_EQ(read->assetName(), "clip.mp4");
    EXPECT_TRUE(read->tempTagName().isEmpty());
    EXPECT_EQ(read->originalSize(), QSizeF(1920, 1080));
    EXPECT_EQ(read->originalDuration(), 12.5f);
}

TEST(VESourceInfo, AbsentKeysReadAsZeroNotAsDefaults)
{
    // Only the volume is stored, so the frame rate reads as 0, not the 25 a new object has.
    const auto read = VESourceInfo::initWithParameterDictionary(QVariantMap{{"volume", 0.5}});
    EXPECT_EQ(read->fps(), 0);
    EXPECT_FALSE(read->isContainAudio());
    EXPECT_TRUE(read->videoCodec().isEmpty());
    EXPECT_EQ(read->audioSampleRate(), 0);
    // An empty codec is left out on writing, so it does not become a stored empty string.
    EXPECT_FALSE(read->dictionaryOfParameter().contains("videoCodec"));

    // No dictionary at all keeps the defaults.
    EXPECT_EQ(VESourceInfo::initWithParameterDictionary(std::nullopt)->fps(), 25.0f);

    VESourceInfo info;
    info.setVolume(0.3f);
    EXPECT_EQ(info.copy()->volume(), 0.3f);
}
