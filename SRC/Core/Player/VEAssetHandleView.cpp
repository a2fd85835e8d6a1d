/*
 * Adds no behaviour here to VESourceView beyond passing on the parent item.
 */
#include "Core/Player/VEAssetHandleView.h"

VEAssetHandleView::VEAssetHandleView(QGraphicsItem* parent) : VESourceView(parent) {}

VEAssetHandleView::~VEAssetHandleView() = default;
