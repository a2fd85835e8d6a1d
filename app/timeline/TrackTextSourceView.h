#pragma once
// The clip view of a text clip: the base view in the text colours, its title the clip's text.

#include "timeline/TrackSourceView.h"

class TrackTextSourceView : public TrackSourceView {
public:
    using TrackSourceView::TrackSourceView;
};
