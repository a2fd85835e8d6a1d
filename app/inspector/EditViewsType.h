#pragma once
// The inspector's tab numbers and the drag state every panel attaches to the
// reports of one gesture.

#include <cstdint>

// 0 is no tab; 10 is never offered.
enum EditViewsType : unsigned {
    EditViewsTypeNone = 0,
    EditViewsTypeText = 1,
    EditViewsTypeTextTransform = 2,
    EditViewsTypeVideoTransform = 3,
    EditViewsTypeAudio = 4,
    EditViewsTypeImageTransform = 5,
    EditViewsTypeRender = 6,
    EditViewsTypeInfo = 7,
    EditViewsTypeBackgroundColor = 8,
    EditViewsTypeStickerColor = 9,
    EditViewsTypeUnused = 10,
    EditViewsTypeFuzzy = 11,
    EditViewsTypeMosaic = 12,
    EditViewsTypeMosaicTransform = 13,
    EditViewsTypeSoundEffectAudio = 14,
    EditViewsTypeSoundEffectInfo = 15,
    EditViewsTypeEffects = 16,
    EditViewsTypeTitledEffects = 17,
    EditViewsTypeTransition = 18,
};

// Where a report stands within one gesture.
enum EditDragState : int {
    EditDragStateNone = 0,
    EditDragStateBegan = 1,
    EditDragStateChanged = 2,
    EditDragStateEnded = 3,
};

// The slider and the numeric field report phases 0 (starts), 1 (changes) and
// 2 (ends); any other phase carries no gesture position.
inline int dragStateFromPhase(int64_t phase)
{
    return phase >= 0 && phase <= 2 ? static_cast<int>(phase) + 1 : EditDragStateNone;
}
