#pragma once
// The GPU node kinds that the filter numbers stand for: which class a number
// builds, whether a node is of that class, and the intensity of the looks.
// The one place where filter numbers meet node classes.

#include <cstdint>
#include <memory>

class VEMetalImageOutput;

class VEFilterNodeKinds {
public:
    // The system has a usable GPU device for the pipeline.
    static bool isSupportMetal();
    // A node that passes its picture through unchanged.
    static std::shared_ptr<VEMetalImageOutput> makePassThrough();
    // A new node of the class the number builds, with that node's own
    // defaults (the look-up looks 11 to 20 with their image); none for a
    // number without a node or a node kind the engine does not have.
    static std::shared_ptr<VEMetalImageOutput> makeNode(int32_t filterType);
    // The node is of the class the number builds (or derived from it).
    static bool isNodeOfFilterType(const std::shared_ptr<VEMetalImageOutput>& node, int32_t filterType);
    // Sets the strength of a preset-look or look-up node; false for any other node.
    static bool setLookIntensity(const std::shared_ptr<VEMetalImageOutput>& node, float intensity);
    // The numbers whose node takes the clip's intensity when built.
    static bool takesIntensity(int32_t filterType);
};
