/*
 * Maps a filter number to the render node class that draws it, and checks whether an existing node
 * belongs to a number. Creation and check are two parallel switches that must agree, or a node
 * just made for a number would not be recognised as its own. Preset looks are compared by exact
 * class because they inherit from one another; the other kinds also accept derived classes.
 * Strength is handled apart from both, by the node's class when it is set and by number when
 * asking whether a filter takes it.
 */
#include "Core/Parameters/VEFilterNodeKinds.h"

#include "Core/Parameters/VEFilterSource.h"

#include "Core/Metal/VEMetalImageAdjustFilter.h"
#include "Core/Metal/VEMetalImageBeautifyCombineFilter.h"
#include "Core/Metal/VEMetalImageCustomFilter01.h"
#include "Core/Metal/VEMetalImageCustomFilter02.h"
#include "Core/Metal/VEMetalImageCustomFilter03.h"
#include "Core/Metal/VEMetalImageCustomFilter04.h"
#include "Core/Metal/VEMetalImageCustomFilter05.h"
#include "Core/Metal/VEMetalImageCustomFilter06.h"
#include "Core/Metal/VEMetalImageCustomFilter07.h"
#include "Core/Metal/VEMetalImageCustomFilter08.h"
#include "Core/Metal/VEMetalImageCustomFilter09.h"
#include "Core/Metal/VEMetalImageCustomFilter10.h"
#include "Core/Metal/VEMetalImageFishEyeFilter.h"
#include "Core/Metal/VEMetalImageFlipFilter.h"
#include "Core/Metal/VEMetalImageGhostFilter.h"
#include "Core/Metal/VEMetalImageGlitchFilter.h"
#include "Core/Metal/VEMetalImageLinearBlurFilter.h"
#include "Core/Metal/VEMetalImageLookupFilter.h"
#include "Core/Metal/VEMetalImageMirrorFilter.h"
#include "Core/Metal/VEMetalImageMosaicFilter.h"
#include "Core/Metal/VEMetalImageNeonFilter.h"
#include "Core/Metal/VEMetalImageOpening01.h"
#include "Core/Metal/VEMetalImageHorizontalClosing.h"
#include "Core/Metal/VEMetalImageShakeFilter.h"
#include "Core/Metal/VEMetalImageOpening02.h"
#include "Core/Metal/VEMetalImageRadialBlurFilter.h"
#include "Core/Metal/VEMetalImageReliefFilter.h"
#include "Core/Metal/VEMetalImageSwirlFilter.h"
#include "Core/Metal/VEMetalImageTVWallFilter.h"
#include "Core/Metal/VEMetalImageTriangleFilter.h"
#include "Core/Metal/VEMetalImageVerticleOpeningFilter.h"
#include "Core/Metal/VEMetalImageVideoWallFilter.h"
#include "Core/Metal/VEMetalImageWaveFilter.h"
#include "Core/Metal/VEMetalImageWhirlpoolFilter.h"
#include "Core/Metal/VEMetalShared.h"
#include "Core/Render/VEMetalImageMaskFilter.h"
#include "Core/Project/VEVideoGeneral.h"

#include <QImage>

#include <typeinfo>

namespace {

// Returns the base pointer type, so every case of makeNode can hand back its own class in the same
// form.
template <class Node>
std::shared_ptr<VEMetalImageOutput> make()
{
    return VEMetalImageOutput::create<Node>();
}

// True for the class itself and anything derived from it; a null node gives false.
template <class Node>
bool isA(const std::shared_ptr<VEMetalImageOutput>& node)
{
    return dynamic_cast<Node*>(node.get()) != nullptr;
}

// The preset looks derive from one another, so a look is only ever the same
// look when its class is exactly the number's.
template <class Node>
bool isExactly(const std::shared_ptr<VEMetalImageOutput>& node)
{
    // The null test must come first, since typeid on a dereferenced null pointer throws. On a live
    // node typeid yields the actual class, not the declared base.
    return node && typeid(*node) == typeid(Node);
}

// Builds a look whose effect comes from a table image found by filter number. Null means that the
// node itself could not be made.
std::shared_ptr<VEMetalImageOutput> makeLookupLook(int32_t filterType)
{
    auto node = VEMetalImageOutput::create<VEMetalImageLookupFilter>();
    if (!node)
        return nullptr;
    const QString path = VEFilterSource::lookupImagePathForFilterType(filterType);
    const QImage image = path.isEmpty() ? QImage() : QImage(path);
    // A missing or unreadable image doesn't fail the call: the node is still returned, just
    // without a table set.
    if (!image.isNull())
        node->setLoogupImage(image);
    return node;
}

} // namespace

bool VEFilterNodeKinds::isSupportMetal()
{
    return VEVideoGeneral::isSupportMetal();
}

// Creates the base output class itself, with none of the effect classes of makeNode.
std::shared_ptr<VEMetalImageOutput> VEFilterNodeKinds::makePassThrough()
{
    return make<VEMetalImageOutput>();
}

// Builds a new node on every call and keeps no reference to it, so the caller owns the result. A
// number without a case, such as 0, gives null, and callers have to allow for that.
std::shared_ptr<VEMetalImageOutput> VEFilterNodeKinds::makeNode(int32_t filterType)
{
    switch (filterType) {
    case 1:
        return make<VEMetalImageCustomFilter01>();
    case 2:
        return make<VEMetalImageCustomFilter02>();
    case 3:
        return make<VEMetalImageCustomFilter03>();
    case 4:
        return make<VEMetalImageCustomFilter04>();
    case 5:
        return make<VEMetalImageCustomFilter05>();
    case 6:
        return make<VEMetalImageCustomFilter06>();
    case 7:
        return make<VEMetalImageCustomFilter07>();
    case 8:
        return make<VEMetalImageCustomFilter08>();
    case VEFilterNumberBlur:
        return make<VEMetalImageCustomFilter09>();
    case 10:
        return make<VEMetalImageCustomFilter10>();
    // These ten looks share one node class and differ only in the table image, so the number is
    // passed on to choose it.
    case 11: case 12: case 13: case 14: case 15: case 16: case 17: case 18: case 19: case 20:
        return makeLookupLook(filterType);
    case VEFilterNumberBeautiful:
        return make<VEMetalImageBeautifyCombineFilter>();
    case 22:
        return make<VEMetalImageReliefFilter>();
    case VEFilterNumberRadialBlur:
        return make<VEMetalImageRadialBlurFilter>();
    case VEFilterNumberLinearBlur:
        return make<VEMetalImageLinearBlurFilter>();
    case VEFilterNumberMask:
        return make<VEMetalImageMaskFilter>();
    case VEFilterNumberFlip:
        return make<VEMetalImageFlipFilter>();
    case VEFilterNumberMirror:
        return make<VEMetalImageMirrorFilter>();
    case VEFilterNumberMosaic:
        return make<VEMetalImageMosaicFilter>();
    case 29:
        return make<VEMetalImageTriangleFilter>();
    case 30:
        return make<VEMetalImageNeonFilter>();
    case 31:
        return make<VEMetalImageGhostFilter>();
    case 32:
        return make<VEMetalImageSwirlFilter>();
    case 33:
        return make<VEMetalImageFishEyeFilter>();
    case 34:
        return make<VEMetalImageWaveFilter>();
    case 35:
        return make<VEMetalImageWhirlpoolFilter>();
    case 36:
        return make<VEMetalImageGlitchFilter>();
    case 37:
        return make<VEMetalImageTVWallFilter>();
    case 38:
        return make<VEMetalImageVideoWallFilter>();
    case VEFilterNumberLightness:
        return make<VEMetalImageAdjustFilter>();
    // Same class as looks 11 to 20, but no image is set here.
    // VECustomLookupFilter::fetchFilterObject makes its own node and gives it the user's path.
    case VEFilterNumberCustomLookUp:
        return make<VEMetalImageLookupFilter>();
    case VEFilterNumberOpening01:
        return make<VEMetalImageOpening01>();
    case VEFilterNumberOpening02:
        return make<VEMetalImageOpening02>();
    case VEFilterNumberClosing:
        return make<VEMetalImageHorizontalClosing>();
    case VEFilterNumberCrossOpening:
        return make<VEMetalImageVerticleOpeningFilter>();
    case VEFilterNumberShaking:
        return make<VEMetalImageShakeFilter>();
    default:
        return nullptr;
    }
}

// Mirrors makeNode case by case: a number added there needs its check here too, or its nodes will
// be reported as foreign. It looks at the class alone, not at the node's settings.
bool VEFilterNodeKinds::isNodeOfFilterType(const std::shared_ptr<VEMetalImageOutput>& node, int32_t filterType)
{
    if (!node)
        return false;
    switch (filterType) {
    case 1:
        // A node for look 2 also passes a dynamic_cast to the class of look 1, since it derives
        // from it. The exact comparison keeps 1 and 2 apart, and does the same for the numbers up
        // to 8.
        return isExactly<VEMetalImageCustomFilter01>(node);
    case 2:
        return isExactly<VEMetalImageCustomFilter02>(node);
    case 3:
        return isExactly<VEMetalImageCustomFilter03>(node);
    case 4:
        return isExactly<VEMetalImageCustomFilter04>(node);
    case 5:
        return isExactly<VEMetalImageCustomFilter05>(node);
    case 6:
        return isExactly<VEMetalImageCustomFilter06>(node);
    case 7:
        return isExactly<VEMetalImageCustomFilter07>(node);
    case 8:
        return isExactly<VEMetalImageCustomFilter08>(node);
    case VEFilterNumberBlur:
        // Look 9 stands outside the family derived from the first look, so this cast doesn't match
        // nodes of looks 1 to 8.
        return isA<VEMetalImageCustomFilter09>(node);
    case 10:
        return isExactly<VEMetalImageCustomFilter10>(node);
    case 11: case 12: case 13: case 14: case 15: case 16: case 17: case 18: case 19: case 20:
    // Eleven numbers share this answer: a node made for 12 also passes for 11. True therefore
    // doesn't prove that the right table is loaded; a caller keeping the node must compare or
    // replace the image, as VECustomLookupFilter::reuseNode does with the path.
    case VEFilterNumberCustomLookUp:
        return isA<VEMetalImageLookupFilter>(node);
    case VEFilterNumberBeautiful:
        return isA<VEMetalImageBeautifyCombineFilter>(node);
    case 22:
        return isA<VEMetalImageReliefFilter>(node);
    case VEFilterNumberRadialBlur:
        return isA<VEMetalImageRadialBlurFilter>(node);
    case VEFilterNumberLinearBlur:
        return isA<VEMetalImageLinearBlurFilter>(node);
    case VEFilterNumberMask:
        return isA<VEMetalImageMaskFilter>(node);
    case VEFilterNumberFlip:
        return isA<VEMetalImageFlipFilter>(node);
    case VEFilterNumberMirror:
        return isA<VEMetalImageMirrorFilter>(node);
    case VEFilterNumberMosaic:
        return isA<VEMetalImageMosaicFilter>(node);
    case 29:
        return isA<VEMetalImageTriangleFilter>(node);
    case 30:
        return isA<VEMetalImageNeonFilter>(node);
    case 31:
        return isA<VEMetalImageGhostFilter>(node);
    case 32:
        return isA<VEMetalImageSwirlFilter>(node);
    case 33:
        return isA<VEMetalImageFishEyeFilter>(node);
    case 34:
        return isA<VEMetalImageWaveFilter>(node);
    case 35:
        return isA<VEMetalImageWhirlpoolFilter>(node);
    case 36:
        return isA<VEMetalImageGlitchFilter>(node);
    case 37:
        return isA<VEMetalImageTVWallFilter>(node);
    case 38:
        return isA<VEMetalImageVideoWallFilter>(node);
    case VEFilterNumberLightness:
        return isA<VEMetalImageAdjustFilter>(node);
    case VEFilterNumberOpening01:
        return isA<VEMetalImageOpening01>(node);
    case VEFilterNumberOpening02:
        return isA<VEMetalImageOpening02>(node);
    case VEFilterNumberClosing:
        return isA<VEMetalImageHorizontalClosing>(node);
    case VEFilterNumberCrossOpening:
        return isA<VEMetalImageVerticleOpeningFilter>(node);
    case VEFilterNumberShaking:
        return isA<VEMetalImageShakeFilter>(node);
    // Numbers for which makeNode returns null match no node at all.
    default:
        return false;
    }
}

// Picks the setter by the node's class, so no filter number is needed. The result tells whether
// the strength was taken; a null node or any other class gives false and nothing is changed.
bool VEFilterNodeKinds::setLookIntensity(const std::shared_ptr<VEMetalImageOutput>& node, float intensity)
{
    // Every preset look but 09 and 10 derives from the first one.
    if (auto* look = dynamic_cast<VEMetalImageCustomFilter01*>(node.get())) {
        look->setIntensity(intensity);
        return true;
    }
    // Look 10 is not part of the first look's family, so the cast above misses it and it needs its
    // own branch.
    if (auto* grass = dynamic_cast<VEMetalImageCustomFilter10*>(node.get())) {
        grass->setIntensity(intensity);
        return true;
    }
    // Covers the table looks 11 to 20 and the user's own table alike, as they share this class.
    if (auto* lookup = dynamic_cast<VEMetalImageLookupFilter*>(node.get())) {
        lookup->setIntensity(intensity);
        return true;
    }
    return false;
}

// Answers from the number alone, before any node exists. Blur (9) is left out, in line with
// setLookIntensity, which has no branch for its class. Number 46 gives false although its node
// would accept a strength; VECustomLookupFilter sets that one itself.
bool VEFilterNodeKinds::takesIntensity(int32_t filterType)
{
    return (filterType >= 1 && filterType <= 8) || filterType == 10 || (filterType >= 11 && filterType <= 20);
}
