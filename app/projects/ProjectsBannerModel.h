#pragma once
// The banner's entries: of the items the start window kept, those for this
// application type, as picture and link entries.
#include <QVariantList>
#include <QVariantMap>

class ProjectsBannerModel {
public:
    QVariantList allInfoDicts;

    // {"imageURL": the item's "image_url" (an empty list when absent),
    //  "linkURL": its "link_url" (the empty text when absent)} for each item
    // whose "app_type_cate" is 1 or 3.
    QVariantList validInfoDicts() const;
};
