/*
 * Checks filter clips as plain data: which class stands for a number, what a clip writes to its
 * dictionary, what is read back, and what a copy takes along. The usual path goes from
 * filterWithType through setters to filterParameter, then through filterWithParameter and a cast
 * to the expected class. Saving and copying follow different rules for some values, such as
 * lightness and mask type, so both ways are tested. Some tests write real PNG files, and one sets
 * an environment variable for the process that it has to remove again.
 */
#include "Core/Parameters/VEBackgroundFilter.h"
#include "Core/Parameters/VECropFilter.h"
#include "Core/Parameters/VECustomLookupFilter.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VELightNessFilter.h"
#include "Core/Parameters/VELinearBlurFilter.h"
#include "Core/Parameters/VEMaskFilter.h"
#include "Core/Parameters/VEMosaicFilter.h"
#include "Core/Parameters/VERadialBlurFilter.h"
#include "Core/Parameters/VERemoveBackgroundFilter.h"
#include "Core/Parameters/VEVideoEffectFilterClosing.h"
#include "Core/Parameters/VEVideoEffectFilterCrossOpening.h"
#include "Core/Parameters/VEVideoEffectFilterOpening01.h"
#include "Core/Parameters/VEVideoEffectFilterOpening02.h"
#include "Core/Parameters/VEVideoEffectFilterShaking.h"
#include "Core/Project/VETransformParameter.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <typeindex>

namespace {

// Wraps the type in std::type_index because that, unlike std::type_info, can be stored by value in
// the table of expected classes.
template <class T>
std::type_index kind()
{
    return std::type_index(typeid(T));
}

// Reads the class of the object behind the base pointer, so a derived clip is not taken for a
// plain one. The filter must not be null, since it is dereferenced.
std::type_index kindOf(const std::shared_ptr<VEFilterSource>& filter)
{
    return std::type_index(typeid(*filter));
}

// Creates the parent folders first, because QImage::save does not make them. A failed save is
// recorded as a test failure, yet the path is still returned and the test goes on.
QString writeImage(const QString& path, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

// Keeps the order of the list, so a comparison covers the order of the descriptions as well as
// their names. An entry without a name adds an empty string, which makes the comparison fail too.
QStringList parameterNames(const QVariantList& list)
{
    QStringList names;
    for (const QVariant& entry : list)
        names << entry.toMap().value("parameter").toString();
    return names;
}

} // namespace

TEST(VEFilterSource, FactoryPicksTheClassPerNumber)
{
    // Numbers without a class of their own, and numbers outside the range such as 52 and -3, give
    // a plain clip that still keeps the number it was asked for.
    const std::pair<int, std::type_index> classes[] = {
        {0, kind<VEFilterSource>()},
        {5, kind<VEFilterSource>()},
        {23, kind<VERadialBlurFilter>()},
        {24, kind<VELinearBlurFilter>()},
        {25, kind<VEMaskFilter>()},
        {26, kind<VEFilterSource>()},
        {28, kind<VEMosaicFilter>()},
        {39, kind<VELightNessFilter>()},
        {42, kind<VEFilterSource>()},
        {46, kind<VECustomLookupFilter>()},
        {47, kind<VEVideoEffectFilterOpening01>()},
        {48, kind<VEVideoEffectFilterOpening02>()},
        {49, kind<VEVideoEffectFilterClosing>()},
        {50, kind<VEVideoEffectFilterCrossOpening>()},
        {51, kind<VEVideoEffectFilterShaking>()},
        {52, kind<VEFilterSource>()},
        {-3, kind<VEFilterSource>()},
    };
    for (const auto& [number, expected] : classes) {
        const auto made = VEFilterSource::filterWithType(number);
        EXPECT_EQ(kindOf(made), expected) << number;
        EXPECT_EQ(made->filterType(), number);
        EXPECT_EQ(made->sourceType(), VESourceTypeFilter);
        // The reader picks the class from the saved filterType, so writing and reading again has
        // to end at the same class as creation by number.
        const auto read = VEFilterSource::filterWithParameter(made->filterParameter());
        EXPECT_EQ(kindOf(read), expected) << number;
    }
    EXPECT_EQ(VEFilterSource::filterWithType(25)->subType(), VESourceSubTypeMask);
    // The mosaic's subtype depends on how the clip came about: created by number it stays 0, read
    // from a dictionary it becomes VESourceSubTypeMosaic. A mask has its subtype both ways.
    EXPECT_EQ(VEFilterSource::filterWithType(28)->subType(), 0);
    EXPECT_EQ(VEFilterSource::filterWithParameter({{"filterType", 25}})->subType(), VESourceSubTypeMask);
    EXPECT_EQ(VEFilterSource::filterWithParameter({{"filterType", 28}})->subType(), VESourceSubTypeMosaic);
}

TEST(VEFilterSource, BaseDictionaryAndItsPrecision)
{
    auto filter = VEFilterSource::filterWithType(7);
    EXPECT_EQ(filter->intensity(), 1.0f);
    EXPECT_EQ(filter->aspectRatio(), 1.0f);
    // More digits than a float can hold, which makes the loss of precision in the dictionary
    // visible below.
    filter->setStartTime(123.456789);
    filter->setDuration(4);
    filter->setTrackIndex(2);
    filter->setIntensity(0.4f);
    filter->setFilterHidden(true);
    const QVariantMap d = filter->filterParameter();
    // Comparing whole sets fails on an extra key as well as on a missing one, so a derived clip's
    // key cannot slip into the base dictionary.
    EXPECT_EQ(QSet<QString>(d.keyBegin(), d.keyEnd()),
              QSet<QString>({"filterType", "startTime", "duration", "trackIndex", "intensity", "aspectRatio",
                             "filterHidden"}));
    EXPECT_EQ(filter->dictionaryOfParameter(), d);

    const auto read = VEFilterSource::filterWithParameter(d);
    // The time is narrowed to float on its way through the dictionary: 123.456789 comes back as
    // about 123.456787. Comparing with the original double would fail.
    EXPECT_EQ(read->startTime(), double(123.456789f));
    EXPECT_EQ(read->duration(), 4);
    EXPECT_EQ(read->trackIndex(), 2);
    EXPECT_EQ(read->intensity(), 0.4f);
    EXPECT_TRUE(read->isFilterHidden());

    // Missing keys read as zero, not as the defaults.
    const auto bare = VEFilterSource::filterWithParameter({{"filterType", 3}});
    EXPECT_EQ(bare->intensity(), 0);
    EXPECT_EQ(bare->aspectRatio(), 0);
}

TEST(VEFilterSource, CopiesTakeValuesButNeverTheNodeOrDescriptions)
{
    auto filter = VEFilterSource::filterWithType(12);
    filter->setIntensity(0.3f);
    filter->setAspectRatio(0.6f);
    filter->setStartTime(2);
    // Filled with something on purpose, so that the empty list on the copy shows the descriptions
    // were left behind.
    filter->setCustomParameters({QVariantMap{{"parameter", "x"}}});
    const auto copy = filter->copyFilter();
    EXPECT_EQ(kindOf(copy), kind<VEFilterSource>());
    // A copy is a clip in its own right and gets a new ID, although its values are the same.
    EXPECT_NE(copy->sourceID(), filter->sourceID());
    EXPECT_EQ(copy->filterType(), 12);
    EXPECT_EQ(copy->intensity(), 0.3f);
    EXPECT_EQ(copy->aspectRatio(), 0.6f);
    EXPECT_EQ(copy->startTime(), 2);
    EXPECT_TRUE(copy->customParameters().isEmpty());
    EXPECT_FALSE(copy->filterObj());
    EXPECT_EQ(std::dynamic_pointer_cast<VEFilterSource>(filter->copy())->filterType(), 12);
}

TEST(VEFilterSource, BlurKinds)
{
    VELinearBlurFilter linear;
    EXPECT_EQ(linear.center(), QPointF(0.5, 0.5));
    EXPECT_EQ(linear.strength(), 60);
    // The number decides which class the reader builds, so it is set before the dictionary is
    // written; otherwise the cast below could end in null.
    linear.setFilterType(24);
    linear.setCenter({0.25, 0.75});
    linear.setAngle(45);
    linear.setWidth(0.3f);
    linear.setStrength(80);
    const QVariantMap d = linear.filterParameter();
    // The point is saved as one text of the form {x, y}. Writer and reader have to agree on this
    // form, so a change to one needs the other.
    EXPECT_EQ(d.value("center").toString(), QStringLiteral("{0.25, 0.75}"));
    auto read = std::dynamic_pointer_cast<VELinearBlurFilter>(VEFilterSource::filterWithParameter(d));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->center(), QPointF(0.25, 0.75));
    EXPECT_EQ(read->angle(), 45);
    EXPECT_EQ(read->width(), 0.3f);
    EXPECT_EQ(read->strength(), 80);
    // The center is saved as a single entry but described as two separate values, CenterX and
    // CenterY.
    EXPECT_EQ(parameterNames(read->customParameters()),
              QStringList({"CenterX", "CenterY", "Width", "Angle", "Strength"}));
    auto copy = std::dynamic_pointer_cast<VELinearBlurFilter>(read->copyFilter());
    EXPECT_EQ(copy->angle(), 45);
    EXPECT_EQ(copy->center(), QPointF(0.25, 0.75));

    VERadialBlurFilter radial;
    radial.setFilterType(23);
    radial.setRadius(1.5f);
    auto radialRead = std::dynamic_pointer_cast<VERadialBlurFilter>(
        VEFilterSource::filterWithParameter(radial.filterParameter()));
    EXPECT_EQ(radialRead->radius(), 1.5f);
    // The strength was not touched, so this is the radial blur's starting value surviving the
    // round trip.
    EXPECT_EQ(radialRead->strength(), 60);
    EXPECT_EQ(parameterNames(radialRead->customParameters()),
              QStringList({"CenterX", "CenterY", "Radius", "Strength"}));
}

TEST(VEFilterSource, MosaicRegionRoundTripsAndRotationStaysZero)
{
    VEMosaicFilter mosaic;
    // A mosaic built directly already carries its number, so it can be saved and read back as a
    // mosaic without a call to setFilterType.
    EXPECT_EQ(mosaic.filterType(), 28);
    EXPECT_EQ(mosaic.mosaicType(), 2);
    EXPECT_EQ(mosaic.strength(), 32);
    mosaic.setStartX(0.25f);
    mosaic.setStartY(0.5f);
    mosaic.setWidth(0.3f);
    mosaic.setHeight(0.2f);
    mosaic.setStrength(12.5f);
    // A value other than zero, so that the 0 found in both the read clip and the copy shows that
    // neither takes the rotation over. The name is still listed among the descriptions.
    mosaic.setRotation(30);
    mosaic.setBaseFrame(QRectF(10, 20, 300, 200));
    mosaic.transformParameter()->setScalePoint({1.5, 2});

    auto read = std::dynamic_pointer_cast<VEMosaicFilter>(VEFilterSource::filterWithParameter(mosaic.filterParameter()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->startX(), 0.25f);
    EXPECT_EQ(read->startY(), 0.5f);
    EXPECT_EQ(read->width(), 0.3f);
    EXPECT_EQ(read->height(), 0.2f);
    EXPECT_EQ(read->strength(), 12.5f);
    EXPECT_EQ(read->rotation(), 0);
    EXPECT_EQ(read->baseFrame(), QRectF(10, 20, 300, 200));
    // The transform is a nested object with values of its own, and the mosaic's dictionary has to
    // include it for the scale to survive.
    EXPECT_EQ(read->transformParameter()->scalePoint(), QPointF(1.5, 2));

    auto copy = std::dynamic_pointer_cast<VEMosaicFilter>(mosaic.copyFilter());
    EXPECT_EQ(copy->rotation(), 0);
    EXPECT_EQ(copy->strength(), 12.5f);
    EXPECT_EQ(copy->transformParameter()->scalePoint(), QPointF(1.5, 2));
    // The copy needs its own transform object. If just the pointer were copied, this call would
    // also move the original from (1.5, 2) to (1, 1).
    copy->transformParameter()->setScalePoint({1, 1});
    EXPECT_EQ(mosaic.transformParameter()->scalePoint(), QPointF(1.5, 2));
    EXPECT_EQ(parameterNames(mosaic.customParameters()),
              QStringList({"rotation", "alpha", "strength", "startX", "startY", "width", "height"}));
}

TEST(VEFilterSource, LightnessIsCopiedButNotSaved)
{
    auto lightness = std::dynamic_pointer_cast<VELightNessFilter>(VEFilterSource::filterWithType(39));
    lightness->setLightness(0.25f);
    const QVariantMap d = lightness->filterParameter();
    EXPECT_FALSE(d.contains("lightness"));
    // The same 0.25 takes two ways here: read from the dictionary it turns into 1.0, while the
    // copy keeps it.
    EXPECT_EQ(std::dynamic_pointer_cast<VELightNessFilter>(VEFilterSource::filterWithParameter(d))->lightness(), 1.0f);
    EXPECT_EQ(std::dynamic_pointer_cast<VELightNessFilter>(lightness->copyFilter())->lightness(), 0.25f);
    EXPECT_EQ(lightness->customParameters().size(), 1);
}

TEST(VEFilterSource, CustomLookupPathsUnderTheHomeFolder)
{
    // The table lies under the home folder so that its path gets shortened, and it has to exist
    // because the reader empties a path whose file it cannot find.
    const QString table = writeImage(QDir::homePath() + QStringLiteral("/tables/film.png"), 64, 64);
    auto lookup = std::dynamic_pointer_cast<VECustomLookupFilter>(VEFilterSource::filterWithType(46));
    lookup->setWannaLookUpPath(table);
    // Zero is the value that does not survive: the reader takes a stored 0 for a missing intensity
    // and answers 1.0.
    lookup->setIntensity(0);
    const QVariantMap d = lookup->filterParameter();
    EXPECT_EQ(d.value("wannaLookUpPath").toString(), QStringLiteral("~/tables/film.png"));

    // The abbreviated path finds the table again, and a stored 0 reads as full strength.
    auto read = std::dynamic_pointer_cast<VECustomLookupFilter>(VEFilterSource::filterWithParameter(d));
    EXPECT_EQ(read->wannaLookUpPath(), table);
    EXPECT_EQ(read->intensity(), 1.0f);

    // Outside the home folder a path is saved unchanged. No file is needed for this, because the
    // existence check belongs to reading, not to setting or saving.
    lookup->setWannaLookUpPath(QStringLiteral("/opt/Editor.app/lut.png"));
    EXPECT_EQ(lookup->filterParameter().value("wannaLookUpPath").toString(), QStringLiteral("/opt/Editor.app/lut.png"));
    // A table that cannot be found gives a clip with an empty path instead of no clip, so users of
    // the path have to expect an empty one.
    auto gone = std::dynamic_pointer_cast<VECustomLookupFilter>(
        VEFilterSource::filterWithParameter({{"filterType", 46}, {"wannaLookUpPath", "/nowhere/none-such.png"}}));
    EXPECT_TRUE(gone->wannaLookUpPath().isEmpty());

    auto copy = std::dynamic_pointer_cast<VECustomLookupFilter>(read->copyFilter());
    EXPECT_EQ(copy->wannaLookUpPath(), table);
    EXPECT_EQ(copy->customParameters().front().toMap().value("currentValue").toDouble(), 0);
}

TEST(VEFilterSource, MaskPathFallsBackToTheBundledFileOfThatName)
{
    const QString resources = testsupport::makeTempFolder(QStringLiteral("resources"));
    const QString bundled = writeImage(resources + QStringLiteral("/mask3.png"), 40, 20);
    // Points the lookup of bundled files at the temporary folder. It has to be set before the mask
    // path is looked up.
    qputenv("TAVLO_RESOURCE_DIR", resources.toUtf8());

    auto mask = std::dynamic_pointer_cast<VEMaskFilter>(VEFilterSource::filterWithType(25));
    // The folder does not exist, so just the file name mask3.png is used to search the resources.
    // The path kept afterwards is the one found there, not the one passed in.
    mask->setMaskStoredImagePath(QStringLiteral("/removed/folder/mask3.png"));
    EXPECT_EQ(mask->maskStoredImagePath(), QFileInfo(bundled).absoluteFilePath());
    // The image comes from the replaced path: 40 by 20 is the size written above.
    EXPECT_EQ(mask->maskImage().size(), QSize(40, 20));

    // When the file name is not bundled either, path and image are both emptied, so the earlier 40
    // by 20 mask does not stay in use.
    mask->setMaskStoredImagePath(QStringLiteral("/removed/folder/unknown.png"));
    EXPECT_TRUE(mask->maskStoredImagePath().isEmpty());
    EXPECT_TRUE(mask->maskImage().isNull());
    // The environment belongs to the whole process, and later tests would otherwise search this
    // folder. The checks above are EXPECT, which do not end the test, so this line is reached even
    // when one of them fails.
    qunsetenv("TAVLO_RESOURCE_DIR");
}

TEST(VEFilterSource, MaskValuesRoundTrip)
{
    // The mask image has to exist on disk, because a path without a file would be replaced or
    // emptied before it could be saved.
    const QString image = writeImage(testsupport::makeTempFolder() + QStringLiteral("/heart.png"), 30, 30);
    auto mask = std::dynamic_pointer_cast<VEMaskFilter>(VEFilterSource::filterWithType(25));
    EXPECT_EQ(mask->scaleX(), 1);
    mask->setX(0.1f);
    mask->setY(-0.2f);
    mask->setScaleX(0.5f);
    mask->setScaleY(0.25f);
    mask->setBlurStrength(3);
    mask->setInvertMask(true);
    mask->setMaskType(4);
    mask->setMaskStoredImagePath(image);
    mask->setBaseFrame(QRectF(0, 0, 640, 360));
    const auto read = std::dynamic_pointer_cast<VEMaskFilter>(VEFilterSource::filterWithParameter(mask->filterParameter()));
    EXPECT_EQ(read->x(), 0.1f);
    EXPECT_EQ(read->y(), -0.2f);
    EXPECT_EQ(read->scaleY(), 0.25f);
    EXPECT_EQ(read->blurStrength(), 3);
    EXPECT_TRUE(read->invertMask());
    // The mask type is lost on saving, 4 reads back as 0, while the copy made below keeps the 4.
    EXPECT_EQ(read->maskType(), 0);
    EXPECT_EQ(read->maskStoredImagePath(), image);
    EXPECT_EQ(read->maskImage().size(), QSize(30, 30));
    EXPECT_EQ(read->baseFrame(), QRectF(0, 0, 640, 360));

    const auto copy = std::dynamic_pointer_cast<VEMaskFilter>(mask->copyFilter());
    EXPECT_EQ(copy->maskType(), 4);
    EXPECT_EQ(copy->scaleX(), 0.5f);
    // QImage compares content here, so the check holds whether or not the two masks share their
    // pixel data.
    EXPECT_EQ(copy->maskImage(), mask->maskImage());
    EXPECT_EQ(parameterNames(copy->customParameters()),
              QStringList({"x", "y", "scaleX", "scaleY", "blurStrength", "invertMask"}));

    // Strengths outside 0 to 10 are brought to the nearer limit by clampedBlurStrength: 1e9 gives
    // 10 and -4 gives 0.
    mask->setBlurStrength(1e9f);
    EXPECT_EQ(mask->clampedBlurStrength(), 10);
    mask->setBlurStrength(-4);
    EXPECT_EQ(mask->clampedBlurStrength(), 0);
}

TEST(VEFilterSource, MaskAspectCorrection)
{
    // One row holds the mask size, the output size, the vertical scale going in and the scale
    // expected back.
    struct Case {
        QSizeF mask;
        QSizeF output;
        float scaleY;
        float expected;
    };
    // A wide mask has its scale divided by its own aspect and multiplied by that of the output:
    // 200 by 100 is 2, 1920 by 1080 is 16/9, so 0.5 becomes 0.5 / 2 * 16/9, about 0.444. With an
    // output of aspect 2 the factors cancel and 0.5 stays. The rows with a size of zero have no
    // usable aspect and must return the scale untouched instead of dividing by zero.
    const Case cases[] = {
        {{200, 100}, {1920, 1080}, 0.5f, float((16.0 / 9.0) * (0.5 / 2))},
        {{100, 200}, {1920, 1080}, 0.5f, 0.5f},  // a tall mask is left alone
        {{200, 100}, {400, 200}, 0.5f, 0.5f},    // same aspect
        {{200, 100}, {0, 0}, 0.5f, 0.5f},        // no output yet: nothing to correct to
        {{0, 0}, {1920, 1080}, 0.5f, 0.5f},      // no mask image
    };
    // The float comparison tolerates the last digits, because the expected value is computed in
    // double and then narrowed.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(VEMaskFilter::correctedScaleY(c.mask, c.output, c.scaleY), c.expected);
}

TEST(VEFilterSource, VideoEffectsStoreTheirProgress)
{
    const auto effect = VEFilterSource::filterWithType(48);
    // For these effects the aspect ratio field holds the progress, so it starts at 0 and not at
    // the 1.0 of a plain clip.
    EXPECT_EQ(effect->aspectRatio(), 0);
    effect->updateVideoEffectAspectRatio(0.5f);
    EXPECT_EQ(effect->aspectRatio(), 0.5f);
    EXPECT_TRUE(effect->customParameters().isEmpty());

    const auto plain = VEFilterSource::filterWithType(5);
    // A plain clip ignores the progress update; its aspect ratio is a real setting and has to stay
    // at 1.0.
    plain->updateVideoEffectAspectRatio(0.5f);
    EXPECT_EQ(plain->aspectRatio(), 1.0f);
}

TEST(VEFilterSource, Holders)
{
    VECropFilter crop;
    // A new crop covers the whole unit square, as its rectangle is given in fractions of the frame
    // and not in pixels.
    EXPECT_EQ(crop.cropRect(), QRectF(0, 0, 1, 1));
    crop.setCropType(3);
    crop.setCropRect(QRectF(0.1, 0.3, 0.2, 0.4));
    // The copy has to be made as the crop class itself. A plain clip in its place would make the
    // cast null and lose both type and rectangle.
    const auto cropCopy = std::dynamic_pointer_cast<VECropFilter>(crop.copyFilter());
    EXPECT_EQ(cropCopy->cropType(), 3);
    EXPECT_EQ(cropCopy->cropRect(), QRectF(0.1, 0.3, 0.2, 0.4));

    VERemoveBackgroundFilter remove;
    remove.setOffset(0.2f);
    remove.setAlphaChannel(true);
    const auto removeCopy = std::dynamic_pointer_cast<VERemoveBackgroundFilter>(remove.copyFilter());
    EXPECT_EQ(removeCopy->offset(), 0.2f);
    EXPECT_TRUE(removeCopy->alphaChannel());
    // This clip has no render node, so fetchFilterObject can answer null and callers have to test
    // for it.
    EXPECT_FALSE(remove.fetchFilterObject());
    EXPECT_EQ(parameterNames(remove.customParameters()),
              QStringList({"offset", "tolerance", "edgeThickNess", "edgeFeather", "alphaChannel"}));

    VEBackgroundFilter background;
    // Black with alpha 0, so an untouched background is fully transparent.
    EXPECT_EQ(background.color(), QColor(0, 0, 0, 0));
    EXPECT_EQ(background.filterType(), 0);
}
