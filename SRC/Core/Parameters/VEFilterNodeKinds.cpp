#include "Core/Parameters/VEFilterNodeKinds.h"

#include "Core/Parameters/VEFilterSource.h"

#include "Core/Metal/VEMetalImageAdjustFilter.h"
#include "Core/Metal/VEMetalImageBeautifyCombineFilter.h"
#include "Core/Metal/VEMetalImageCustomFilter01.h"
#include "Core/Metal/VEMetalImageCustomFilter02.h"
#include "Core/Metal/VEMetalImageCustomFilter03.h"
#include "Core/Metal/VEMetalImageCustomFilter08.h"
#include "Core/Metal/VEMetalImageFishEyeFilter.h"
#include "Core/Metal/VEMetalImageFlipFilter.h"
#include "Core/Metal/VEMetalImageGlitchFilter.h"
#include "Core/Metal/VEMetalImageLinearBlurFilter.h"
#include "Core/Metal/VEMetalImageLookupFilter.h"
#include "Core/Metal/VEMetalImageMirrorFilter.h"
#include "Core/Metal/VEMetalImageMosaicFilter.h"
#include "Core/Metal/VEMetalImageOpening02.h"
#include "Core/Metal/VEMetalImageRadialBlurFilter.h"
#include "Core/Metal/VEMetalImageSwirlFilter.h"
#include "Core/Metal/VEMetalImageTVWallFilter.h"
#include "Core/Metal/VEMetalImageTriangleFilter.h"
#include "Core/Metal/VEMetalImageVerticleOpeningFilter.h"
#include "Core/Metal/VEMetalImageVideoWallFilter.h"
#include "Core/Metal/VEMetalImageWaveFilter.h"
#include "Core/Metal/VEMetalShared.h"
#include "Core/Project/VEVideoGeneral.h"

#include <QImage>

#include <typeinfo>

// The numbers whose nodes the GPU pipeline does not have yet answer no node:
// the looks 4 to 7, 9 and 10, "Relief" (22), "Neon" (30), "Ghost" (31),
// "Whirlpool" (35), the mask (25) and the video effects 47, 49 and 51.

namespace {

template <class Node>
std::shared_ptr<VEMetalImageOutput> make()
{
    return VEMetalImageOutput::create<Node>();
}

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
    return node && typeid(*node) == typeid(Node);
}

std::shared_ptr<VEMetalImageOutput> makeLookupLook(int32_t filterType)
{
    auto node = VEMetalImageOutput::create<VEMetalImageLookupFilter>();
    if (!node)
        return nullptr;
    const QString path = VEFilterSource::lookupImagePathForFilterType(filterType);
    const QImage image = path.isEmpty() ? QImage() : QImage(path);
    if (!image.isNull())
        node->setLoogupImage(image);
    return node;
}

} // namespace

bool VEFilterNodeKinds::isSupportMetal()
{
    return VEVideoGeneral::isSupportMetal();
}

std::shared_ptr<VEMetalImageOutput> VEFilterNodeKinds::makePassThrough()
{
    return make<VEMetalImageOutput>();
}

std::shared_ptr<VEMetalImageOutput> VEFilterNodeKinds::makeNode(int32_t filterType)
{
    switch (filterType) {
    case 1:
        return make<VEMetalImageCustomFilter01>();
    case 2:
        return make<VEMetalImageCustomFilter02>();
    case 3:
        return make<VEMetalImageCustomFilter03>();
    case 8:
        return make<VEMetalImageCustomFilter08>();
    case 11: case 12: case 13: case 14: case 15: case 16: case 17: case 18: case 19: case 20:
        return makeLookupLook(filterType);
    case VEFilterNumberBeautiful:
        return make<VEMetalImageBeautifyCombineFilter>();
    case VEFilterNumberRadialBlur:
        return make<VEMetalImageRadialBlurFilter>();
    case VEFilterNumberLinearBlur:
        return make<VEMetalImageLinearBlurFilter>();
    case VEFilterNumberFlip:
        return make<VEMetalImageFlipFilter>();
    case VEFilterNumberMirror:
        return make<VEMetalImageMirrorFilter>();
    case VEFilterNumberMosaic:
        return make<VEMetalImageMosaicFilter>();
    case 29:
        return make<VEMetalImageTriangleFilter>();
    case 32:
        return make<VEMetalImageSwirlFilter>();
    case 33:
        return make<VEMetalImageFishEyeFilter>();
    case 34:
        return make<VEMetalImageWaveFilter>();
    case 36:
        return make<VEMetalImageGlitchFilter>();
    case 37:
        return make<VEMetalImageTVWallFilter>();
    case 38:
        return make<VEMetalImageVideoWallFilter>();
    case VEFilterNumberLightness:
        return make<VEMetalImageAdjustFilter>();
    case VEFilterNumberCustomLookUp:
        return make<VEMetalImageLookupFilter>();
    case VEFilterNumberOpening02:
        return make<VEMetalImageOpening02>();
    case VEFilterNumberCrossOpening:
        return make<VEMetalImageVerticleOpeningFilter>();
    default:
        return nullptr;
    }
}

bool VEFilterNodeKinds::isNodeOfFilterType(const std::shared_ptr<VEMetalImageOutput>& node, int32_t filterType)
{
    if (!node)
        return false;
    switch (filterType) {
    case 1:
        return isExactly<VEMetalImageCustomFilter01>(node);
    case 2:
        return isExactly<VEMetalImageCustomFilter02>(node);
    case 3:
        return isExactly<VEMetalImageCustomFilter03>(node);
    case 8:
        return isExactly<VEMetalImageCustomFilter08>(node);
    case 11: case 12: case 13: case 14: case 15: case 16: case 17: case 18: case 19: case 20:
    case VEFilterNumberCustomLookUp:
        return isA<VEMetalImageLookupFilter>(node);
    case VEFilterNumberBeautiful:
        return isA<VEMetalImageBeautifyCombineFilter>(node);
    case VEFilterNumberRadialBlur:
        return isA<VEMetalImageRadialBlurFilter>(node);
    case VEFilterNumberLinearBlur:
        return isA<VEMetalImageLinearBlurFilter>(node);
    case VEFilterNumberFlip:
        return isA<VEMetalImageFlipFilter>(node);
    case VEFilterNumberMirror:
        return isA<VEMetalImageMirrorFilter>(node);
    case VEFilterNumberMosaic:
        return isA<VEMetalImageMosaicFilter>(node);
    case 29:
        return isA<VEMetalImageTriangleFilter>(node);
    case 32:
        return isA<VEMetalImageSwirlFilter>(node);
    case 33:
        return isA<VEMetalImageFishEyeFilter>(node);
    case 34:
        return isA<VEMetalImageWaveFilter>(node);
    case 36:
        return isA<VEMetalImageGlitchFilter>(node);
    case 37:
        return isA<VEMetalImageTVWallFilter>(node);
    case 38:
        return isA<VEMetalImageVideoWallFilter>(node);
    case VEFilterNumberLightness:
        return isA<VEMetalImageAdjustFilter>(node);
    case VEFilterNumberOpening02:
        return isA<VEMetalImageOpening02>(node);
    case VEFilterNumberCrossOpening:
        return isA<VEMetalImageVerticleOpeningFilter>(node);
    default:
        return false;
    }
}

bool VEFilterNodeKinds::setLookIntensity(const std::shared_ptr<VEMetalImageOutput>& node, float intensity)
{
    // Every preset look derives from the first one.
    if (auto* look = dynamic_cast<VEMetalImageCustomFilter01*>(node.get())) {
        look->setIntensity(intensity);
        return true;
    }
    if (auto* lookup = dynamic_cast<VEMetalImageLookupFilter*>(node.get())) {
        lookup->setIntensity(intensity);
        return true;
    }
    return false;
}

bool VEFilterNodeKinds::takesIntensity(int32_t filterType)
{
    return (filterType >= 1 && filterType <= 8) || filterType == 10 || (filterType >= 11 && filterType <= 20);
}
